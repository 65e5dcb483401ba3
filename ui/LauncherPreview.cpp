#include "LauncherPreview.h"

#include <quillmere/drawing/LauncherIcon.h>

#include <QPainter>

#include <utility>

namespace quillmere {

namespace {

using preview::TIcon;

constexpr int Columns = 3;
constexpr int ColumnGap = 12;
constexpr int RowGap = 6;

const QString DrawingText = QStringLiteral("Drawing\u2026");
const QString NoIconText = QStringLiteral("No icon: the drawables cannot be made or drawn");

// The wallpapers the themed icons are shown on, beside the colours their themes give them.
QColor Wallpaper(TIcon Icon)
{
    return Icon == TIcon::ThemedLight ? QColor(0xF1, 0xF3, 0xF8) : QColor(0x1B, 0x1C, 0x1F);
}

} // namespace

TLauncherPreview::TLauncherPreview(QWidget* Parent) : QWidget(Parent), FRendering(new TRendererProcess(this))
{
    connect(FRendering, &TRendererProcess::Slow, this, [this] { Show(QImage(), DrawingText); });
    connect(FRendering, &TRendererProcess::Finished, this, [this](QImage Picture, QString Status) {
        if (Picture.isNull() && Status.isEmpty())
            Status = NoIconText;
        Show(std::move(Picture), std::move(Status));
    });
}

QRect TLauncherPreview::IconRect(TIcon Icon)
{
    const int Index = static_cast<int>(Icon);
    return QRect(Index % Columns * (IconSide + ColumnGap), Index / Columns * (IconSide + CaptionHeight + RowGap),
                 IconSide, IconSide);
}

QString TLauncherPreview::Caption(TIcon Icon)
{
    static const char* const Captions[] = {"Circle", "Squircle", "Rounded", "Teardrop", "Light theme", "Dark theme"};
    return QString::fromLatin1(Captions[static_cast<int>(Icon)]);
}

QSize TLauncherPreview::SizeHint()
{
    const QRect Last = IconRect(TIcon::ThemedDark);
    return QSize(Last.right() + 1, Last.bottom() + 1 + CaptionHeight);
}

void TLauncherPreview::SetSvg(std::string SvgBytes, TColor FillColor, TReading Reading)
{
    Start({QLatin1String(preview::IconsOption), QString(), QString::number(FillColor),
           QLatin1String(preview::ReadingNames[static_cast<int>(Reading)])},
          std::move(SvgBytes));
}

void TLauncherPreview::SetDrawables(const std::string& Foreground, const std::string& Monochrome, const std::string& Background)
{
    std::string Input;
    Input.reserve(Foreground.size() + Monochrome.size() + Background.size() + 3);
    for (const std::string* Layer : {&Foreground, &Monochrome, &Background})
        Input.append(*Layer).push_back('\0');
    Start({QLatin1String(preview::IconsOption), QString()}, std::move(Input));
}

void TLauncherPreview::Clear()
{
    FRendering->Stop();
    FArguments.clear();
    FInput.clear();
    Show(QImage(), QString());
}

void TLauncherPreview::SetSafeZoneShown(bool Shown)
{
    FSafeZoneShown = Shown;
    update();
}

void TLauncherPreview::Start(QStringList Arguments, std::string Input)
{
    const qreal Dpr = devicePixelRatioF();
    const int Side = qRound(IconSide * Dpr);
    Arguments[1] = QString::number(Side);
    if (Arguments == FArguments && Input == FInput && (HasPicture() || IsDrawing()))
        return;
    FRendering->Stop();
    FArguments = std::move(Arguments);
    FInput = std::move(Input);
    FRendering->Start(FArguments, FInput.data(), FInput.size(), QSize(Side, preview::IconCount * Side), Dpr);
}

void TLauncherPreview::Show(QImage Picture, QString Status)
{
    FPicture = std::move(Picture);
    FStatus = std::move(Status);
    update();
}

void TLauncherPreview::paintEvent(QPaintEvent*)
{
    QPainter Painter(this);
    Painter.setRenderHint(QPainter::Antialiasing);
    if (FPicture.isNull()) {
        Painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        Painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, FStatus);
        return;
    }
    const int Side = FPicture.width();
    const qreal SafeZone = drawing::SafeZoneDiameter(IconSide);
    for (int Index = 0; Index < preview::IconCount; ++Index) {
        const auto Icon = static_cast<TIcon>(Index);
        const QRect Area = IconRect(Icon);
        if (Icon == TIcon::ThemedLight || Icon == TIcon::ThemedDark)
            Painter.fillRect(Area, Wallpaper(Icon));
        Painter.drawImage(Area, FPicture, QRect(0, Index * Side, Side, Side));
        if (FSafeZoneShown) {
            Painter.setPen(QPen(QColor(0xFF, 0x40, 0x81, 0x90), 1, Qt::DashLine));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawEllipse(QRectF(Area).center(), SafeZone / 2, SafeZone / 2);
        }
        Painter.setPen(palette().color(QPalette::WindowText));
        Painter.drawText(QRect(Area.left() - ColumnGap / 2, Area.bottom() + 1, IconSide + ColumnGap, CaptionHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, Caption(Icon));
    }
}

} // namespace quillmere
