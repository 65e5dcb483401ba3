/*
 * Shows launcher icons cut from one tall picture that a renderer process draws, one square per
 * icon, stacked in the order of TIcon. A request becomes an argument list and an input buffer;
 * both are kept, so that a repeated request can be skipped and another preview can follow this one
 * by drawing the same request at its own size. The process answers by signal with a picture or a
 * status line, and painting uses whatever came last. Clicks and keys only announce the chosen
 * mask. The dialog at the end holds a larger preview that follows a given one.
 */
#include "LauncherPreview.h"

#include <quillmere/drawing/LauncherIcon.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include <utility>

namespace quillmere {

namespace {

using preview::TIcon;

constexpr int Columns = 3;
constexpr int ColumnGap = 12;
constexpr int RowGap = 6;

// The masks are the first values of TIcon and the themed icons come after them; IsMask depends on
// that order.
constexpr int MaskCount = 4;

QList<TIcon> AllIcons()
{
    QList<TIcon> Icons;
    for (int Index = 0; Index < preview::IconCount; ++Index)
        Icons << static_cast<TIcon>(Index);
    return Icons;
}

// The Index-th place of a grid of three columns of icons Side pixels across, captions below.
QRect GridRect(int Index, int Side)
{
    // For index 4 and a side of 64, the column is 1 and the row is 1, so the icon starts at x = 64
    // + 12 = 76 and y = 64 + 15 + 6 = 85.
    return QRect(Index % Columns * (Side + ColumnGap), Index / Columns * (Side + TLauncherPreview::CaptionHeight + RowGap),
                 Side, Side);
}

bool IsMask(TIcon Icon)
{
    return static_cast<int>(Icon) < MaskCount;
}

const QString DrawingText = QStringLiteral("Drawing\u2026");
const QString NoIconText = QStringLiteral("No icon: the drawables cannot be made or drawn");

// The wallpapers the themed icons are shown on, beside the colours their themes give them.
QColor Wallpaper(TIcon Icon)
{
    return Icon == TIcon::ThemedLight ? QColor(0xF1, 0xF3, 0xF8) : QColor(0x1B, 0x1C, 0x1F);
}

} // namespace

TLauncherPreview::TLauncherPreview(QWidget* Parent) : TLauncherPreview(IconSide, AllIcons(), Parent) {}

TLauncherPreview::TLauncherPreview(int Side, QList<TIcon> Shown, QWidget* Parent)
    : QWidget(Parent), FRendering(new TRendererProcess(this)), FSide(Side), FShown(std::move(Shown))
{
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(QStringLiteral("Launcher icons"));
    if (!FShown.isEmpty())
        FCurrent = FShown.front();
    // Start leaves the previous picture on screen. It gives way to the waiting line only when the
    // process reports that it is slow, so a quick redraw swaps one picture for the next.
    connect(FRendering, &TRendererProcess::Slow, this, [this] { Show(QImage(), DrawingText); });
    connect(FRendering, &TRendererProcess::Finished, this, [this](QImage Picture, QString Status) {
        // Neither a picture nor a reason came back, so a general line stands in for the blank.
        if (Picture.isNull() && Status.isEmpty())
            Status = NoIconText;
        // Worked out before Show, which takes the picture away. The trailer counts only at its
        // full size.
        const bool Scaled = !Picture.isNull() && FRendering->Trailer().size() == qsizetype(preview::ScaleTrailerSize);
        Show(std::move(Picture), std::move(Status));
        // The trailer holds the scale in thousandths, so 720 is announced as 0.72. It is sent
        // after Show, when this preview already has the new picture.
        if (Scaled)
            Q_EMIT ScaleDrawn(preview::ReadScale(reinterpret_cast<const unsigned char*>(FRendering->Trailer().constData())) /
                              1000.0);
    });
}

QRect TLauncherPreview::IconRect(TIcon Icon)
{
    return GridRect(static_cast<int>(Icon), IconSide);
}

// The place follows the icon's position in FShown, not its number. In a view of a mask and both
// themed icons at 256 pixels, the light one is second and starts at x = 256 + 12 = 268.
QRect TLauncherPreview::Area(TIcon Icon) const
{
    const qsizetype Index = FShown.indexOf(Icon);
    return Index < 0 ? QRect() : GridRect(static_cast<int>(Index), FSide);
}

QSize TLauncherPreview::Extent() const
{
    QRect All;
    for (const TIcon Icon : FShown)
        All |= Area(Icon);
    // QRect's right and bottom are the last pixels inside, hence the added 1. Three icons at 256
    // pixels give 3 * 256 + 2 * 12 = 792 by 256 + 15 = 271.
    return QSize(All.right() + 1, All.bottom() + 1 + CaptionHeight);
}

// The copied arguments carry the source's pixel size, which Start replaces with this preview's
// own. Setting the safe zone emits Changed even when nothing differs, so two previews must not
// follow each other: they would signal in an endless circle.
void TLauncherPreview::Follow(TLauncherPreview& Source)
{
    const auto Copy = [this, &Source] {
        SetSafeZoneShown(Source.SafeZoneShown());
        if (Source.FArguments.isEmpty())
            Clear();
        else
            Start(Source.FArguments, Source.FInput);
    };
    connect(&Source, &TLauncherPreview::Changed, this, Copy);
    Copy();
}

QString TLauncherPreview::Caption(TIcon Icon)
{
    // Indexed by the icon's number, so the order must be that of TIcon.
    static const char* const Captions[] = {"Circle", "Squircle", "Rounded", "Teardrop", "Light theme", "Dark theme"};
    return QString::fromLatin1(Captions[static_cast<int>(Icon)]);
}

QSize TLauncherPreview::SizeHint()
{
    // The dark themed icon is the last in the grid: it starts at 152, 85, which makes the whole
    // 216 by 164.
    const QRect Last = IconRect(TIcon::ThemedDark);
    return QSize(Last.right() + 1, Last.bottom() + 1 + CaptionHeight);
}

void TLauncherPreview::SetSvg(std::string SvgBytes, TColor FillColor, TReading Reading, TArtworkSize Size,
                              std::optional<TMonochrome> Monochrome)
{
    // The arguments are told apart by position. The second is left empty for Start to fill with
    // the side in pixels, and 17 digits carry a double without loss.
    QStringList Arguments{QLatin1String(preview::IconsOption), QString(), QString::number(FillColor),
                          QLatin1String(preview::ReadingNames[static_cast<int>(Reading)]),
                          Size.FitSafeZone ? QLatin1String(preview::FitScaleName) : QString::number(Size.Scale, 'g', 17)};
    if (Monochrome)
        Arguments << QLatin1String(preview::MonochromeNames[static_cast<int>(*Monochrome)]);
    Start(std::move(Arguments), std::move(SvgBytes));
}

void TLauncherPreview::SetDrawables(const std::string& Foreground, const std::string& Monochrome, const std::string& Background)
{
    // Each layer ends with a zero byte, which XML text cannot contain, so the three can be told
    // apart again. The order is foreground, monochrome, background.
    std::string Input;
    Input.reserve(Foreground.size() + Monochrome.size() + Background.size() + 3);
    for (const std::string* Layer : {&Foreground, &Monochrome, &Background})
        Input.append(*Layer).push_back('\0');
    Start({QLatin1String(preview::IconsOption), QString()}, std::move(Input));
}

void TLauncherPreview::Clear()
{
    // The process must be stopped before FInput is cleared, because it reads that buffer in place.
    // The emptied arguments tell followers to clear as well.
    FRendering->Stop();
    FArguments.clear();
    FInput.clear();
    Show(QImage(), QString());
    Q_EMIT Changed();
}

void TLauncherPreview::SetSafeZoneShown(bool Shown)
{
    FSafeZoneShown = Shown;
    update();
    Q_EMIT Changed();
}

void TLauncherPreview::Start(QStringList Arguments, std::string Input)
{
    const qreal Dpr = devicePixelRatioF();
    // The renderer works in physical pixels: a side of 64 on a screen with a ratio of 1.5 is drawn
    // at 96.
    const int Side = qRound(FSide * Dpr);
    Arguments[1] = QString::number(Side);
    // The same request is skipped only while its picture is shown or being drawn. After a failure
    // neither holds, so asking again tries again.
    if (Arguments == FArguments && Input == FInput && (HasPicture() || IsDrawing()))
        return;
    FRendering->Stop();
    FArguments = std::move(Arguments);
    FInput = std::move(Input);
    // The icons of an SVG come with the scale they were drawn at.
    const std::size_t Trailer = FArguments.size() >= 5 ? preview::ScaleTrailerSize : 0;
    FRendering->Start(FArguments, FInput.data(), FInput.size(), QSize(Side, preview::IconCount * Side), Dpr, Trailer);
    Q_EMIT Changed();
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
    // The frame marks the mask that Enter would choose; a themed icon gets none, as it cannot be
    // chosen.
    if (hasFocus() && IsMask(FCurrent)) {
        Painter.setPen(QPen(palette().color(QPalette::Highlight), 1, Qt::DotLine));
        Painter.drawRect(QRectF(Area(FCurrent)).adjusted(-2.5, -2.5, 2.5, 2.5));
    }
    if (FPicture.isNull()) {
        Painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        Painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, FStatus);
        return;
    }
    // The side of one icon in the picture's own pixels, not in the widget's. At 96 pixels the icon
    // with number 5 starts at row 480.
    const int Side = FPicture.width();
    const qreal SafeZone = drawing::SafeZoneDiameter(FSide);
    for (const TIcon Icon : FShown) {
        // The picture holds every icon, even when only some are shown, so the source square is
        // found by the icon's number and its place by Area.
        const int Index = static_cast<int>(Icon);
        const QRect Place = Area(Icon);
        if (Icon == TIcon::ThemedLight || Icon == TIcon::ThemedDark)
            Painter.fillRect(Place, Wallpaper(Icon));
        Painter.drawImage(Place, FPicture, QRect(0, Index * Side, Side, Side));
        if (FSafeZoneShown) {
            Painter.setPen(QPen(QColor(0xFF, 0x40, 0x81, 0x90), 1, Qt::DashLine));
            Painter.setBrush(Qt::NoBrush);
            Painter.drawEllipse(QRectF(Place).center(), SafeZone / 2, SafeZone / 2);
        }
        Painter.setPen(palette().color(QPalette::WindowText));
        // The caption is wider than its icon by half a gap on either side: 64 + 12 = 76 pixels, so
        // neighbouring captions meet without overlapping.
        Painter.drawText(QRect(Place.left() - ColumnGap / 2, Place.bottom() + 1, FSide + ColumnGap, CaptionHeight),
                         Qt::AlignHCenter | Qt::AlignBottom, Caption(Icon));
    }
}

void TLauncherPreview::mousePressEvent(QMouseEvent* Event)
{
    for (const TIcon Icon : FShown)
        if (IsMask(Icon) && Area(Icon).contains(Event->position().toPoint())) {
            FCurrent = Icon;
            update();
            Q_EMIT MaskChosen(Icon);
            return;
        }
    QWidget::mousePressEvent(Event);
}

void TLauncherPreview::keyPressEvent(QKeyEvent* Event)
{
    QList<TIcon> Masks;
    for (const TIcon Icon : FShown)
        if (IsMask(Icon))
            Masks << Icon;
    // Gives -1 when the current icon is not a mask; the arrows then move nothing and Enter goes to
    // the base class. The arrows step through the masks as one line, stopping at both ends, so Up
    // from the fourth goes to the third.
    const qsizetype Index = Masks.indexOf(FCurrent);
    switch (Event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        if (Index > 0)
            FCurrent = Masks[Index - 1];
        update();
        return;
    case Qt::Key_Right:
    case Qt::Key_Down:
        if (Index >= 0 && Index + 1 < Masks.size())
            FCurrent = Masks[Index + 1];
        update();
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        if (Index >= 0) {
            Q_EMIT MaskChosen(FCurrent);
            return;
        }
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(Event);
}

TLauncherView::TLauncherView(TLauncherPreview& Source, TIcon Mask, QWidget* Parent) : QDialog(Parent)
{
    setObjectName(QStringLiteral("LauncherView"));
    setWindowTitle(QStringLiteral("%1 and themed icons").arg(TLauncherPreview::Caption(Mask)));
    imgLauncherLarge = new TLauncherPreview(LargeSide, {Mask, TIcon::ThemedLight, TIcon::ThemedDark}, this);
    imgLauncherLarge->setObjectName(QStringLiteral("imgLauncherLarge"));
    // The preview gets its exact size first, and the layout then fixes the dialog around it, so
    // the user cannot resize it.
    imgLauncherLarge->setFixedSize(imgLauncherLarge->Extent());
    // The icons here only display; without focus, no frame is drawn and no key is taken from the
    // dialog.
    imgLauncherLarge->setFocusPolicy(Qt::NoFocus);
    auto* Layout = new QVBoxLayout(this);
    Layout->addWidget(imgLauncherLarge);
    Layout->setSizeConstraint(QLayout::SetFixedSize);
    imgLauncherLarge->Follow(Source);
}

} // namespace quillmere
