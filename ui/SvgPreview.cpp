/*
 * Keeps one SVG text, has the renderer process draw it at the widget's size in device pixels, and
 * paints the result. The renderer's picture lands in FPlain, and paintEvent derives FPicture from
 * it, tinted if a colour is set, so colour, scale and background change without a new drawing. The
 * renderer reads FSource in place, so StopRendering must come before any change to that text.
 * SetSource waits in a local event loop, which StopRendering ends.
 */
#include "SvgPreview.h"

#include <QActionGroup>
#include <QContextMenuEvent>
#include <QEventLoop>
#include <QMenu>
#include <QPainter>
#include <QPointer>

#include <algorithm>
#include <utility>

namespace quillmere {

namespace {

const QString DrawingText = QStringLiteral("Drawing\u2026");
const QString NothingText = QStringLiteral("No picture: the file is no SVG that can be drawn");

constexpr int CheckerSide = 8;

} // namespace

TSvgDocument::TSvgDocument(const std::string& Svg) : FDrawing(Svg) {}

QImage TSvgDocument::Render(QSize Size, qreal Dpr, TAlphaColor OverrideColor) const
{
    QImage Image(DevicePixels(Size, Dpr), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds uninitialised memory, so whatever the drawing leaves untouched would
    // otherwise show as noise.
    Image.fill(Qt::transparent);
    if (!Image.isNull())
        FDrawing.Draw(Image.bits(), Image.width(), Image.height(), static_cast<int>(Image.bytesPerLine()));
    Image.setDevicePixelRatio(Dpr);
    return OverrideColor != 0 ? Silhouette(std::move(Image), OverrideColor) : Image;
}

void PaintPreviewBackground(QPainter& Painter, const QRect& Area, TPreviewBackground Background)
{
    if (Background == TPreviewBackground::Light) {
        Painter.fillRect(Area, QColor(0xEB, 0xEB, 0xEB));
        return;
    }
    Painter.fillRect(Area, QColor(0xFF, 0xFF, 0xFF));
    // Odd rows start one square in: at Y = 0 the grey squares begin at X = 0, 16, 32, at Y = 8 at
    // X = 8, 24, 40. Clipping to Area trims the last ones, so in a width of 20 the square at 16 is
    // 4 wide.
    for (int Y = 0; Y < Area.height(); Y += CheckerSide)
        for (int X = (Y / CheckerSide % 2) * CheckerSide; X < Area.width(); X += 2 * CheckerSide)
            Painter.fillRect(QRect(Area.left() + X, Area.top() + Y, CheckerSide, CheckerSide).intersected(Area),
                             QColor(0xCC, 0xCC, 0xCC));
}

QImage Silhouette(QImage Picture, TAlphaColor Color)
{
    QPainter Painter(&Picture);
    // SourceIn multiplies the fill by the alpha already there: a half-covered pixel filled with an
    // opaque colour stays half-covered.
    Painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    Painter.fillRect(QRectF(QPointF(0, 0), Picture.deviceIndependentSize()), QColor::fromRgba(Color));
    Painter.end();
    return Picture;
}

TSvgPreview::TSvgPreview(QWidget* Parent) : QWidget(Parent), FRendering(new TRendererProcess(this))
{
    // A quick drawing replaces the picture without a flicker; a slow one says so, and the
    // earlier picture, which belongs to another source or size, goes.
    connect(FRendering, &TRendererProcess::Slow, this, [this] { ShowPlain(QImage(), DrawingText); });
    connect(FRendering, &TRendererProcess::Finished, this, [this](QImage Picture, QString Status) {
        // Quitting the loop only asks it to return, so the picture or status below is set before
        // SetSource goes on.
        StopRendering();
        // An empty preview always says why, once there is a file to show.
        if (Picture.isNull() && Status.isEmpty())
            Status = NothingText;
        ShowPlain(std::move(Picture), std::move(Status));
    });
}

TSvgPreview::~TSvgPreview()
{
    // FSource is destroyed before the QObject base deletes the child FRendering, so the renderer
    // must let go of the text here.
    StopRendering();
}

void TSvgPreview::SetSource(std::string Svg)
{
    if (Svg == FSource)
        return;
    // The renderer at work may still be reading the old text, which it was handed without a copy.
    StopRendering();
    FSource = std::move(Svg);
    const qreal Dpr = devicePixelRatioF();
    StartRendering(DevicePixels(size(), Dpr), Dpr);
    if (!FRendering->IsBusy())
        return;
    // Waiting in an event loop keeps the window drawn and usable; a new source set meanwhile
    // stops this drawing and ends the wait.
    QEventLoop Waiting;
    // An event handled during the wait may call SetSource again. The inner call then puts its own
    // loop here and restores the outer one afterwards.
    QEventLoop* const Outer = std::exchange(FWaiting, &Waiting);
    // Handling events may also destroy this widget, after which FWaiting must not be touched.
    const QPointer<TSvgPreview> Alive(this);
    Waiting.exec();
    if (Alive)
        FWaiting = Outer;
}

void TSvgPreview::Clear(QString Status)
{
    StopRendering();
    FSource.clear();
    ShowPlain(QImage(), std::move(Status));
}

void TSvgPreview::SetOverrideColor(TAlphaColor Color)
{
    if (Color == FOverrideColor)
        return;
    FOverrideColor = Color;
    // Dropping only the tinted copy makes paintEvent build it again from FPlain.
    FPicture = QImage();
    update();
}

void TSvgPreview::SetScale(double Scale)
{
    if (Scale == FScale)
        return;
    FScale = Scale;
    update();
}

void TSvgPreview::SetBackground(TPreviewBackground Background)
{
    FBackground = Background;
    update();
}

void TSvgPreview::StartRendering(QSize Pixels, qreal Dpr)
{
    StopRendering();
    // Noted before the outcome is known, so that a failed drawing is not started again by every
    // repaint at the same size.
    FPixels = Pixels;
    FDpr = Dpr;
    if (FSource.empty() || Pixels.isEmpty()) {
        ShowPlain(QImage());
        return;
    }
    ++FParseCount;
    // The text is not copied: FSource changes only after StopRendering.
    FRendering->Start({QString::number(Pixels.width()), QString::number(Pixels.height())}, FSource.data(),
                      FSource.size(), Pixels, Dpr);
}

void TSvgPreview::StopRendering()
{
    FRendering->Stop();
    if (FWaiting)
        FWaiting->quit();
}

void TSvgPreview::ShowPlain(QImage Plain, QString Status)
{
    FPlain = std::move(Plain);
    // paintEvent rebuilds FPicture only when it is null, so a leftover would hide the new picture.
    FPicture = QImage();
    FStatus = std::move(Status);
    update();
}

void TSvgPreview::paintEvent(QPaintEvent*)
{
    const qreal Dpr = devicePixelRatioF();
    const QSize Pixels = DevicePixels(size(), Dpr);
    // Drawn anew for a new size or screen; the earlier picture stands in until then.
    if (!FSource.empty() && (Pixels != FPixels || Dpr != FDpr))
        StartRendering(Pixels, Dpr);
    QPainter Painter(this);
    if (FPlain.isNull()) {
        Painter.setPen(palette().color(QPalette::Disabled, QPalette::WindowText));
        Painter.drawText(rect().adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap, FStatus);
        return;
    }
    if (FPicture.isNull())
        FPicture = FOverrideColor != 0 ? Silhouette(FPlain, FOverrideColor) : FPlain;
    PaintPreviewBackground(Painter, rect(), FBackground);
    if (FScale != 1.0) {
        // QRectF gives the true middle, 50 for a width of 100, where QRect's integer centre gives
        // 49.
        const QPointF Centre = QRectF(rect()).center();
        Painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // The last transform applies first: at scale 2 and centre 50, x = 75 becomes 25, then 50,
        // then 100, while 50 stays put.
        Painter.translate(Centre);
        Painter.scale(FScale, FScale);
        Painter.translate(-Centre);
    }
    Painter.drawImage(QPoint(0, 0), FPicture);
}

void TSvgPreview::contextMenuEvent(QContextMenuEvent* Event)
{
    QMenu Menu(this);
    QActionGroup Choice(&Menu);
    const std::pair<TPreviewBackground, QString> Backgrounds[] = {
        {TPreviewBackground::Checkerboard, QStringLiteral("Checkerboard background")},
        {TPreviewBackground::Light, QStringLiteral("Light background")},
    };
    for (const auto& [Background, Text] : Backgrounds) {
        QAction* Action = Menu.addAction(Text);
        Action->setCheckable(true);
        Action->setChecked(Background == FBackground);
        Choice.addAction(Action);
        connect(Action, &QAction::triggered, this, [this, Background] {
            // Set before the signal, so a receiver that asks for Background() gets the new one.
            SetBackground(Background);
            Q_EMIT BackgroundPicked(Background);
        });
    }
    Menu.exec(Event->globalPos());
}

} // namespace quillmere
