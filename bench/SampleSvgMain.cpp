// quillmere-sample-svg MEGABYTES FILE: writes a generated SVG of about that size.
#include "SampleSvg.h"

#include <cstdio>
#include <cstdlib>

int main(int Argc, char** Argv)
{
    if (Argc != 3) {
        std::fprintf(stderr, "usage: quillmere-sample-svg MEGABYTES FILE\n");
        return 2;
    }
    // Fractions work: 0.5 asks for 500,000 bytes. Text that is no number counts as 0.
    const double Megabytes = std::atof(Argv[1]);
    const std::string Svg = quillmere::bench::MakeSampleSvg(static_cast<std::size_t>(Megabytes * 1e6));
    std::FILE* File = std::fopen(Argv[2], "wb");
    // Buffered bytes may reach the disk only at fclose, so its result decides success too.
    if (!File || std::fwrite(Svg.data(), 1, Svg.size(), File) != Svg.size() || std::fclose(File) != 0) {
        std::perror(Argv[2]);
        return 1;
    }
    return 0;
}
