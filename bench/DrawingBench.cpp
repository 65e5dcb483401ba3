// What the Android export draws for one icon: the legacy launcher PNGs at five densities, square
// and round, and the 512-pixel store icon, each composed from the layers and PNG-encoded.
#include <quillmere/drawing/LauncherIcon.h>
#include <quillmere/drawing/Png.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <benchmark/benchmark.h>

#include <string>

namespace {

using namespace quillmere::drawing;

// Leaves the vector element open, so each drawable below appends its own content and the closing
// tag. The viewport equals the size in dp, so one path unit is one dp.
const std::string Header = "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" "
                           "xmlns:aapt=\"http://schemas.android.com/aapt\" android:width=\"108dp\" "
                           "android:height=\"108dp\" android:viewportWidth=\"108\" android:viewportHeight=\"108\">";

const TVectorDrawable& Background()
{
    // A function-local static is built on the first call, so later iterations time drawing alone
    // and not the making of the drawable.
    static const TVectorDrawable Drawable(Header + "<path android:fillColor=\"#FFFFFFFF\" "
                                                   "android:pathData=\"M0,0h108v108h-108z\"/></vector>");
    return Drawable;
}

// A 24-unit icon mapped onto the canvas, with a gradient fill, an even-odd ring and round strokes.
const TVectorDrawable& Foreground()
{
    // The group maps 24 units to 24 * 2.75 = 66, and the shift of 21 on either side centres that
    // in 108. Both circles of the ring, radius 7 and 3 about (12, 12), run the same way, so it is
    // the even-odd rule that keeps the hole open.
    static const TVectorDrawable Drawable(
        Header +
        "<group android:scaleX=\"2.75\" android:scaleY=\"2.75\" android:translateX=\"21\" android:translateY=\"21\">"
        "<path android:pathData=\"M6,2h12a4,4 0 0,1 4,4v12a4,4 0 0,1 -4,4h-12a4,4 0 0,1 -4,-4v-12a4,4 0 0,1 4,-4z\">"
        "<aapt:attr name=\"android:fillColor\"><gradient android:startX=\"2\" android:startY=\"2\" android:endX=\"22\" "
        "android:endY=\"22\" android:startColor=\"#F44336\" android:centerColor=\"#FFEB3B\" "
        "android:endColor=\"#2196F3\"/></aapt:attr></path>"
        "<path android:fillColor=\"#3F51B5\" android:fillType=\"evenOdd\" android:pathData=\"M12 5a7 7 0 1 1 0 14a7 7 "
        "0 1 1 0-14zm0 4a3 3 0 1 1 0 6a3 3 0 1 1 0-6z\"/>"
        "<path android:strokeColor=\"#FFFFFF\" android:strokeWidth=\"1.5\" android:strokeLineCap=\"round\" "
        "android:strokeLineJoin=\"round\" android:pathData=\"M7 12l3 3l7 -7\"/></group></vector>");
    return Drawable;
}

// One iteration makes eleven PNGs: five sizes under two masks, then the store icon, each composed
// anew from both layers.
void BM_LegacyAndStoreIcons(benchmark::State& State)
{
    for (auto _ : State) {
        std::size_t Bytes = 0;
        for (const int Size : {48, 72, 96, 144, 192})
            for (const TMask Mask : {TMask::RoundedSquare, TMask::Circle})
                Bytes += EncodePng(ComposeIcon(Background(), Foreground(), Mask, Size)).size();
        Bytes += EncodePng(ComposeIcon(Background(), Foreground(), TMask::RoundedSquare, 512)).size();
        // The summed sizes depend on every encoded PNG, so the compiler cannot drop the work as
        // unused.
        benchmark::DoNotOptimize(Bytes);
    }
}

// Times the foreground layer alone, without mask, background or PNG encoding. From side 108 to 768
// the pixel count grows about 51 times, which separates cost per pixel from cost per path.
void BM_DrawForeground(benchmark::State& State)
{
    const int Size = static_cast<int>(State.range(0));
    for (auto _ : State)
        benchmark::DoNotOptimize(Foreground().Draw(Size, Size).Pixels.data());
}

BENCHMARK(BM_LegacyAndStoreIcons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawForeground)->Arg(108)->Arg(768)->Unit(benchmark::kMillisecond);

} // namespace
