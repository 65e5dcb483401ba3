// quillmere-draw: draws an Android vector drawable or an SVG into a PNG, as Android and librsvg
// draw them, or an adaptive icon's layers as a launcher shows them; for looking at what the
// converter wrote.
#include <quillmere/drawing/LauncherIcon.h>
#include <quillmere/drawing/Png.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace quillmere::drawing;

// Printed after the message for a bad command line only; a file that fails to read or draw gets
// its message alone.
constexpr std::string_view Usage =
    "usage: quillmere-draw [--size PIXELS] INPUT.xml|INPUT.svg OUTPUT.png\n"
    "       quillmere-draw [--size PIXELS] --icon MASK BACKGROUND.xml FOREGROUND.xml OUTPUT.png\n"
    "       quillmere-draw [--size PIXELS] --themed light|dark MASK MONOCHROME.xml OUTPUT.png\n"
    "MASK: circle, squircle, rounded-square or teardrop. PIXELS: 1 to 8192, default 108.\n";

// Marks a mistake in the arguments. It derives from std::exception through std::runtime_error, so
// main has to catch it first to add the usage text and return 2 instead of 1.
class EUsage : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
        throw std::runtime_error("Cannot open file \"" + Path + "\"");
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

TVectorDrawable ReadDrawable(const std::string& Path)
{
    // Only parse errors gain the path here. The error ReadFile throws already names the file and
    // passes through unchanged.
    try {
        return TVectorDrawable(ReadFile(Path));
    } catch (const EDrawableError& Error) {
        throw std::runtime_error(Path + ": " + Error.what());
    }
}

int ReadSize(std::string_view Text)
{
    const std::string Value(Text);
    char* End = nullptr;
    // strtol reports overflow through errno but never clears it, so a value left by an earlier
    // call would reject a good number.
    errno = 0;
    const long Size = std::strtol(Value.c_str(), &End, 10);
    // "px" leaves End at the start and "12px" leaves it at 'p', so both are refused. The range is
    // tested on the long, which keeps the cast to int lossless.
    if (errno != 0 || End == Value.c_str() || *End != '\0' || Size < 1 || Size > 8192)
        throw EUsage("--size takes a whole number of pixels from 1 to 8192");
    return static_cast<int>(Size);
}

TMask ReadMask(std::string_view Text)
{
    if (Text == "circle")
        return TMask::Circle;
    if (Text == "squircle")
        return TMask::Squircle;
    if (Text == "rounded-square")
        return TMask::RoundedSquare;
    if (Text == "teardrop")
        return TMask::Teardrop;
    throw EUsage("no mask \"" + std::string(Text) + "\"");
}

bool IsSvg(std::string_view Path)
{
    // The length test comes first because Size() - 4 would wrap around on a shorter path and make
    // substr throw. Mixed case such as "a.Svg" does not match and is read as a vector drawable.
    return Path.size() >= 4 && (Path.substr(Path.size() - 4) == ".svg" || Path.substr(Path.size() - 4) == ".SVG");
}

TImage DrawOne(const std::string& Path, int Size)
{
    if (!IsSvg(Path))
        return ReadDrawable(Path).Draw(Size, Size);
    const TSvgDrawing Svg(ReadFile(Path));
    // Throwing here keeps main from reaching WritePng, so no PNG is written for an empty drawing.
    if (Svg.IsEmpty())
        throw std::runtime_error(Path + ": librsvg cannot draw it");
    return Svg.Draw(Size, Size);
}

// The picture the arguments ask for, and where it goes.
std::pair<TImage, std::string> Run(const std::vector<std::string_view>& Args)
{
    int Size = 108;
    // Index of the first argument after the optional size pair: "--size 48 a.svg b.png" gives Next
    // = 2 and Rest = {a.svg, b.png}. The option is recognised only in first place.
    std::size_t Next = 0;
    if (Next < Args.size() && Args[Next] == "--size") {
        if (Next + 1 >= Args.size())
            throw EUsage("--size needs a value");
        Size = ReadSize(Args[Next + 1]);
        Next += 2;
    }
    const std::vector<std::string> Rest(Args.begin() + static_cast<std::ptrdiff_t>(Next), Args.end());
    if (!Rest.empty() && Rest[0] == "--icon") {
        // The count includes the flag itself: flag, mask, background, foreground, output.
        if (Rest.size() != 5)
            throw EUsage("--icon takes a mask, two drawables and the output");
        return {ComposeIcon(ReadDrawable(Rest[2]), ReadDrawable(Rest[3]), ReadMask(Rest[1]), Size), Rest[4]};
    }
    if (!Rest.empty() && Rest[0] == "--themed") {
        // The count is tested first, so Rest[1] exists when it is compared; past this check,
        // anything but light means dark.
        if (Rest.size() != 5 || (Rest[1] != "light" && Rest[1] != "dark"))
            throw EUsage("--themed takes light or dark, a mask, a drawable and the output");
        const TThemeColors Colors = Rest[1] == "light" ? LightTheme : DarkTheme;
        return {ComposeThemedIcon(ReadDrawable(Rest[3]), ReadMask(Rest[2]), Size, Colors), Rest[4]};
    }
    // Refusing a leading "--" keeps a mistyped option or a misplaced --size from being opened as
    // an input file.
    if (Rest.size() != 2 || Rest[0].starts_with("--"))
        throw EUsage("an input and an output, please");
    return {DrawOne(Rest[0], Size), Rest[1]};
}

} // namespace

int main(int argc, char* argv[])
{
    const std::vector<std::string_view> Args(argv + 1, argv + argc);
    try {
        const auto [Image, Output] = Run(Args);
        WritePng(Image, Output);
    } catch (const EUsage& Error) {
        std::cerr << "quillmere-draw: " << Error.what() << '\n' << Usage;
        return 2;
    } catch (const std::exception& Error) {
        std::cerr << "quillmere-draw: " << Error.what() << '\n';
        return 1;
    }
    return 0;
}
