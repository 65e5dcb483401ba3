// quillmere-draw: draws an Android vector drawable, or an SVG, into a PNG, as Android and a
// browser would draw them; for looking at what the converter wrote.
#include <quillmere/drawing/Png.h>
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/drawing/VectorDrawable.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using namespace quillmere::drawing;

constexpr std::string_view Usage = "usage: quillmere-draw [--size PIXELS] INPUT.xml|INPUT.svg OUTPUT.png\n";

std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
        throw std::runtime_error("Cannot open file \"" + Path + "\"");
    std::ostringstream Text;
    Text << File.rdbuf();
    return Text.str();
}

bool ReadSize(const char* Text, int& Size)
{
    char* End = nullptr;
    errno = 0;
    const long Value = std::strtol(Text, &End, 10);
    if (errno != 0 || End == Text || *End != '\0' || Value < 1 || Value > 8192)
        return false;
    Size = static_cast<int>(Value);
    return true;
}

bool IsSvg(std::string_view Path)
{
    return Path.size() >= 4 && (Path.substr(Path.size() - 4) == ".svg" || Path.substr(Path.size() - 4) == ".SVG");
}

TImage Draw(const std::string& Path, int Size)
{
    const std::string Text = ReadFile(Path);
    if (!IsSvg(Path))
        return TVectorDrawable(Text).Draw(Size, Size);
    const TSvgDrawing Svg(Text);
    if (Svg.IsEmpty())
        throw std::runtime_error("librsvg cannot draw it");
    TImage Image(Size, Size);
    Svg.Draw(Image.Bytes(), Size, Size, Image.Stride());
    return Image;
}

} // namespace

int main(int argc, char* argv[])
{
    int Size = 108;
    int Arg = 1;
    if (Arg + 1 < argc && std::string_view(argv[Arg]) == "--size") {
        if (!ReadSize(argv[Arg + 1], Size)) {
            std::cerr << "quillmere-draw: --size takes a whole number of pixels from 1 to 8192\n" << Usage;
            return 2;
        }
        Arg += 2;
    }
    if (argc - Arg != 2) {
        std::cerr << Usage;
        return 2;
    }
    const std::string Input = argv[Arg];
    try {
        WritePng(Draw(Input, Size), argv[Arg + 1]);
    } catch (const std::exception& Error) {
        std::cerr << "quillmere-draw: " << Input << ": " << Error.what() << '\n';
        return 1;
    }
    return 0;
}
