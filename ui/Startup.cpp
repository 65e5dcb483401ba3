#include "Startup.h"

#include "Dialogs.h"
#include "MainFormU.h"
#include "SvgPreview.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMetaEnum>
#include <QPalette>
#include <QSettings>
#include <QStyleFactory>

#include <optional>

namespace quillmere {

namespace {

// The palette file names roles and colour groups as QPalette does; entries outside a
// section colour every group, a section's entries then override them for its group.
QPalette ReadPalette(const QString& Path)
{
    const QMetaEnum Roles = QMetaEnum::fromType<QPalette::ColorRole>();
    const QMetaEnum Groups = QMetaEnum::fromType<QPalette::ColorGroup>();
    QSettings Settings(Path, QSettings::IniFormat);
    QPalette Palette;
    const auto SetColors = [&](std::optional<QPalette::ColorGroup> Group) {
        for (const QString& Key : Settings.childKeys()) {
            bool Known = false;
            const auto Role = static_cast<QPalette::ColorRole>(Roles.keyToValue(Key.toLatin1().constData(), &Known));
            if (!Known)
                continue;
            const QColor Color(Settings.value(Key).toString());
            if (Group)
                Palette.setColor(*Group, Role, Color);
            else
                Palette.setColor(Role, Color);
        }
    };
    SetColors(std::nullopt);
    for (const QString& Section : Settings.childGroups()) {
        bool Known = false;
        const auto Group = static_cast<QPalette::ColorGroup>(Groups.keyToValue(Section.toLatin1().constData(), &Known));
        if (!Known)
            continue;
        Settings.beginGroup(Section);
        SetColors(Group);
        Settings.endGroup();
    }
    return Palette;
}

} // namespace

QString ApplicationTitle(const QString& ExecutablePath)
{
    const QString Name = QFileInfo(ExecutablePath).fileName();
    const QString Stem = Name.left(Name.indexOf(QLatin1Char('.')));
    return Stem.left(1).toUpper() + Stem.mid(1).toLower();
}

bool ApplyStyle(const QString& Name, TDialogs& Dialogs)
{
    const QString Folder = QStringLiteral(":/styles/") + Name.toLower().replace(QLatin1Char(' '), QLatin1Char('-'));
    QFile Sheet(Folder + QStringLiteral("/style.qss"));
    if (!QFileInfo::exists(Folder + QStringLiteral("/palette.ini")) || !Sheet.open(QIODevice::ReadOnly)) {
        Dialogs.ShowError(nullptr, ErrorBoxText(QStringLiteral("Style '%1' not found").arg(Name)));
        return false;
    }
    // Fusion takes every colour from the palette, whereas a desktop's own style may ignore it.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(ReadPalette(Folder + QStringLiteral("/palette.ini")));
    qApp->setStyleSheet(QString::fromUtf8(Sheet.readAll()));
    return true;
}

void OpenFileArgument(TMainForm& Window, const QStringList& Arguments)
{
    if (Arguments.size() < 2 || Arguments.at(1).isEmpty())
        return;
    // Shown as the open dialog would give it, and opened after the window is up, so that it
    // appears at once and an error box has it as its parent.
    const QString Path = QFileInfo(Arguments.at(1)).absoluteFilePath();
    QMetaObject::invokeMethod(&Window, [&Window, Path] { Window.OpenSvg(Path); }, Qt::QueuedConnection);
}

QIcon ApplicationIcon()
{
    QFile File(QStringLiteral(":/icons/quillmere.svg"));
    if (!File.open(QIODevice::ReadOnly))
        return QIcon();
    const TSvgDocument Document(File.readAll().toStdString());
    QIcon Icon;
    for (const int Size : {16, 24, 32, 48, 64, 128, 256})
        Icon.addPixmap(QPixmap::fromImage(Document.Render(QSize(Size, Size), 1, 0)));
    return Icon;
}

} // namespace quillmere
