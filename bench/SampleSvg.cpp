/*
 * Generates a repeatable SVG: 64 gradients first, then paths until the requested size is reached.
 * Coordinates and fills come from a small generator with a fixed seed, and the fill style cycles
 * with the path's index.
 */
#include "SampleSvg.h"

#include <cstdio>

namespace quillmere::bench {

std::string MakeSampleSvg(std::size_t MinBytes)
{
    std::string Svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"108\" height=\"108\" viewBox=\"0 0 108 108\">\n"
                      "  <defs>\n";
    constexpr int Gradients = 64;
    char Line[512];
    for (int I = 0; I < Gradients; ++I) {
        // Unsigned wrap-around scatters the colours: index 1 gives 2654435761 = 0x9E3779B1, whose
        // low 24 bits make #3779b1.
        std::snprintf(Line, sizeof Line,
                      "    <linearGradient id=\"grad%d\" x1=\"0\" y1=\"0\" x2=\"1\" y2=\"1\"><stop offset=\"0\" "
                      "stop-color=\"#%06x\"/><stop offset=\"1\" stop-color=\"#ffffff\"/></linearGradient>\n",
                      I, (I * 2654435761u) & 0xFFFFFF);
        Svg += Line;
    }
    Svg += "  </defs>\n";
    unsigned Seed = 12345;
    // A linear congruential step; the result comes from the upper bits because the low ones repeat
    // after short periods.
    const auto Next = [&Seed](unsigned Range) {
        Seed = Seed * 1103515245u + 12345u;
        return (Seed >> 16) % Range;
    };
    // The size is tested between whole paths, so the text overshoots rather than ending inside a
    // tag.
    for (int I = 0; Svg.size() < MinBytes; ++I) {
        const unsigned X = Next(100), Y = Next(100);
        std::snprintf(Line, sizeof Line,
                      "  <path id=\"shape%d\"\n"
                      "     d=\"M%u %u c 1.5 -2.25 4.75 -2.25 6.25 0 s 1.5 4.5 -1.25 6.75 l -3.5 2.5 z\n"
                      "        m 2 2 h 1.25 v 1.25 h -1.25 z\"\n",
                      I, X, Y);
        Svg += Line;
        switch (I % 4) {
        case 0:
            std::snprintf(Line, sizeof Line, "     fill=\"url(#grad%u)\"\n", Next(Gradients));
            break;
        case 1:
            std::snprintf(Line, sizeof Line, "     fill=\"#%06x\"\n", Next(0xFFFFFF));
            break;
        case 2:
            std::snprintf(Line, sizeof Line, "     fill=\"rgb(%u, %u, %u)\"\n", Next(256), Next(256), Next(256));
            break;
        default:
            // Line still holds the path's opening text, which would otherwise be appended a second
            // time.
            Line[0] = '\0';
        }
        Svg += Line;
        Svg += "     stroke=\"none\"/>\n";
    }
    Svg += "</svg>\n";
    return Svg;
}

} // namespace quillmere::bench
