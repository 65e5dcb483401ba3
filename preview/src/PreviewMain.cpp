// quillmere-preview: the window's preview renderer, for the SVG and for its launcher icons. It runs
// in a process of its own because librsvg may abort on a malformed SVG, or take longer on a huge
// one than a window may wait; the window stops it or outlives it. PreviewProtocol.h tells what goes
// in and out.
#include <quillmere/AndroidExport.h>
#include <quillmere/SvgXmlConverter.h>
#include <quillmere/drawing/LauncherIcon.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>
#include <quillmere/preview/PreviewProtocol.h>
#include <quillmere/preview/RendererLimits.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <unistd.h>

namespace {

// cairo draws no larger image.
constexpr long MaxSide = 32767;


bool ReadSide(const char* Text, int& Side)
{
    char* End = nullptr;
    errno = 0;
    const long Value = std::strtol(Text, &End, 10);
    if (errno != 0 || End == Text || *End != '\0' || Value < 1 || Value > MaxSide)
        return false;
    Side = static_cast<int>(Value);
    return true;
}

bool ReadAll(int Fd, std::string& Text)
{
    constexpr std::size_t Chunk = 1 << 16;
    std::size_t Size = 0;
    for (;;) {
        if (Text.size() - Size < Chunk)
            Text.resize(std::max(2 * Text.size(), std::size_t(1) << 20));
        const ssize_t Got = ::read(Fd, Text.data() + Size, Text.size() - Size);
        if (Got == 0)
            break;
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Size += static_cast<std::size_t>(Got);
    }
    Text.resize(Size);
    return true;
}

bool WriteAll(int Fd, const unsigned char* Data, std::size_t Size)
{
    while (Size > 0) {
        const ssize_t Put = ::write(Fd, Data, Size);
        if (Put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += Put;
        Size -= static_cast<std::size_t>(Put);
    }
    return true;
}

// Zeroed, so transparent wherever nothing is drawn; the header and the trailer share the buffer so
// that one write hands everything over.
std::vector<unsigned char> NewOutput(int Width, int Height, std::size_t Trailer = 0)
{
    std::vector<unsigned char> Output(quillmere::preview::HeaderSize +
                                      4 * static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height) + Trailer);
    quillmere::preview::PutHeader(Output.data(), static_cast<std::uint32_t>(Width), static_cast<std::uint32_t>(Height));
    return Output;
}

[[noreturn]] void Answer(const std::vector<unsigned char>& Output)
{
    const bool Written = WriteAll(STDOUT_FILENO, Output.data(), Output.size());
    // The window waits for this process to end, and freeing a large document piece by piece
    // takes a fifth as long as drawing it: the process ends with it in place.
    _exit(Written ? quillmere::preview::Drawn : quillmere::preview::Failed);
}

int DrawSvg(const std::string& Svg, int Width, int Height)
{
    const quillmere::drawing::TSvgDrawing Drawing(Svg);
    if (Drawing.IsEmpty())
        return quillmere::preview::NothingToDraw;
    std::vector<unsigned char> Output = NewOutput(Width, Height);
    Drawing.Draw(Output.data() + quillmere::preview::HeaderSize, Width, Height, 4 * Width);
    Answer(Output);
}

// The three drawables, each ended by a NUL byte.
std::optional<quillmere::TDrawables> SplitDrawables(std::string_view Input)
{
    quillmere::TDrawables Drawables;
    for (std::string* Layer : {&Drawables.Foreground, &Drawables.Monochrome, &Drawables.Background}) {
        const std::size_t End = Input.find('\0');
        if (End == std::string_view::npos)
            return std::nullopt;
        Layer->assign(Input.substr(0, End));
        Input.remove_prefix(End + 1);
    }
    if (!Input.empty())
        return std::nullopt;
    return Drawables;
}

// The value of the enumeration T whose name in Names is Name.
template <typename T, std::size_t Count>
std::optional<T> ReadName(std::string_view Name, const char* const (&Names)[Count])
{
    for (std::size_t Index = 0; Index < Count; ++Index)
        if (Name == Names[Index])
            return static_cast<T>(Index);
    return std::nullopt;
}

// The icons of Drawables; a Scale, when given, follows the picture.
int DrawIcons(const quillmere::TDrawables& Drawables, int Size, std::optional<double> Scale = std::nullopt)
{
    using namespace quillmere::drawing;
    using quillmere::preview::TIcon;
    const TVectorDrawable Foreground(Drawables.Foreground);
    const TVectorDrawable Monochrome(Drawables.Monochrome);
    const TVectorDrawable Background(Drawables.Background);
    std::vector<unsigned char> Output =
        NewOutput(Size, quillmere::preview::IconCount * Size, Scale ? quillmere::preview::ScaleTrailerSize : 0);
    const std::size_t IconBytes = 4 * static_cast<std::size_t>(Size) * static_cast<std::size_t>(Size);
    for (int Index = 0; Index < quillmere::preview::IconCount; ++Index) {
        const auto Icon = static_cast<TIcon>(Index);
        const TImage Image = Icon == TIcon::ThemedLight ? ComposeThemedIcon(Monochrome, TMask::Circle, Size, LightTheme)
                             : Icon == TIcon::ThemedDark ? ComposeThemedIcon(Monochrome, TMask::Circle, Size, DarkTheme)
                                                         : ComposeIcon(Background, Foreground, static_cast<TMask>(Index), Size);
        std::memcpy(Output.data() + quillmere::preview::HeaderSize + Index * IconBytes, Image.Bytes(), IconBytes);
    }
    if (Scale)
        quillmere::preview::PutScale(Output.data() + Output.size() - quillmere::preview::ScaleTrailerSize,
                                     static_cast<std::uint32_t>(std::lround(*Scale * 1000)));
    Answer(Output);
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace quillmere;
    // An SVG may make librsvg take memory without bound (an entity used thousands of times) or
    // spin; the window stops a drawing after its time limit, but the machine must not be driven
    // into swap meanwhile, nor a renderer whose window is gone spin on. AddressSanitizer reserves
    // terabytes of address space, so its builds go without the memory cap.
    quillmere::preview::LimitRendererResources(!QUILLMERE_SANITIZED);
    const bool Icons = argc >= 3 && std::strcmp(argv[1], preview::IconsOption) == 0;
    int Width = 0;
    int Height = 0;
    std::string Input;
    if (Icons ? (argc < 3 || argc > 7 || argc == 4) || !ReadSide(argv[2], Width) || Width > MaxSide / preview::IconCount
              : argc != 3 || !ReadSide(argv[1], Width) || !ReadSide(argv[2], Height))
        return preview::Failed;
    if (!ReadAll(STDIN_FILENO, Input))
        return preview::Failed;
    if (!Icons)
        return DrawSvg(Input, Width, Height);

    try {
        if (argc == 3) {
            const std::optional<TDrawables> Drawables = SplitDrawables(Input);
            return Drawables ? DrawIcons(*Drawables, Width) : preview::Failed;
        }
        TConvertOptions Options;
        char* End = nullptr;
        errno = 0;
        const long Fill = std::strtol(argv[3], &End, 10);
        const auto Reading = ReadName<TReading>(argv[4], preview::ReadingNames);
        if (errno != 0 || End == argv[3] || *End != '\0' || Fill < INT32_MIN || Fill > INT32_MAX || !Reading)
            return preview::Failed;
        Options.FillColor = static_cast<TColor>(Fill);
        Options.Reading = *Reading;
        if (argc == 5)
            return DrawIcons(ConvertSvgBytes(Input, "SVG", Options), Width);
        Options.FitSafeZone = std::strcmp(argv[5], preview::FitScaleName) == 0;
        if (!Options.FitSafeZone) {
            errno = 0;
            Options.Scale = std::strtod(argv[5], &End);
            if (errno != 0 || End == argv[5] || *End != '\0' || !std::isfinite(Options.Scale) || Options.Scale <= 0)
                return preview::Failed;
        }
        if (argc == 7) {
            Options.Monochrome = ReadName<TMonochrome>(argv[6], preview::MonochromeNames);
            if (!Options.Monochrome)
                return preview::Failed;
        }
        const TDrawables Drawables = ConvertSvgBytes(Input, "SVG", Options);
        return DrawIcons(Drawables, Width, Drawables.Scale);
    } catch (const std::exception&) {
        // What the conversion or the drawing library refuses; the window says so itself.
        return preview::NothingToDraw;
    }
}
