/*
 * Builds SVG texts in memory whose cost lies in how many pieces they hold and how those interact.
 * A fixed head and tail enclose a run of numbered units, with openers and closers around the run
 * for shapes that need them. The size estimate builds the same text twice with different counts,
 * so it follows changes to the units by itself. Output depends only on shape and count, so
 * repeated runs measure identical input.
 */
#include "HostileSvg.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace quillmere::bench {

namespace {

constexpr const char* Head = "<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 108 108\">\n";
constexpr const char* Tail = "</svg>\n";

std::string Unit(THostileShape Shape, std::size_t I)
{
    const std::string N = std::to_string(I);
    switch (Shape) {
    case THostileShape::GradientsStyledOnOneLine:
        return "<linearGradient id=\"g" + N + "\" style=\"stop-color:#3ddc84\"/>";
    case THostileShape::PathTagsClosedAtTheEnd:
        return "<path d=\"M" + N + " 0h1\" ";
    case THostileShape::OneHugePathData:
        return "l1 " + N + " ";
    case THostileShape::FillsNamingMissingGradients:
        return "<path d=\"M0 0h1v1\" fill=\"url(#missing" + N + ")\"/>\n";
    case THostileShape::Utf16WithUnpairedSurrogates:
        // The \x01 is a placeholder that ToUtf16WithSurrogates replaces, so this unit relies on
        // that last step.
        return "<path d=\"M0 0h1v" + N + "\" fill=\"#3ddc84\"/>\n<!-- \x01 -->\n";
    case THostileShape::TypeRulesOverManyPaths:
        // Pads or cuts the number to six digits: 42 gives #000042, 1234567 gives #123456.
        return "path{fill:#" + std::string(6 - std::min<std::size_t>(6, N.size()), '0') + N.substr(0, 6) + "}";
    case THostileShape::MarkerAtEveryVertex:
        return I % 2 == 0 ? "l1 1 " : "l1 -1 ";
    case THostileShape::CurvesOfTinyDashes:
        // Each curve spans 100 units and a dash with its gap takes 0.11, hence over 900 dashes a
        // path.
        return "<path d=\"M0 " + std::to_string(I % 100) + "c30-40 70 40 100 0\" fill=\"none\" stroke=\"#3ddc84\" "
               "stroke-dasharray=\".06 .05\"/>\n";
    case THostileShape::StarsOverEachOther: {
        const double X = static_cast<double>(I * 37 % 100) + 4, Y = static_cast<double>(I * 53 % 100) + 4;
        const double R = static_cast<double>(3 + I % 7);
        char Color[8];
        // The odd multiplier keeps colours distinct for the first 16,777,216 stars; "#", six
        // digits and the terminator fill Color exactly.
        std::snprintf(Color, sizeof Color, "#%06zx", I * 2654435761u % 0x1000000);
        std::string Star = "<path fill=\"" + std::string(Color) + "\" d=\"M";
        for (int K = 0; K < 40; ++K) {
            const double Angle = K * 3.14159265358979 / 20, Reach = K % 2 == 0 ? R : R * 0.6;
            Star += std::to_string(X + Reach * std::cos(Angle)) + " " + std::to_string(Y + Reach * std::sin(Angle)) + " ";
        }
        return Star + "z\"/>\n";
    }
    case THostileShape::AttributesOfOneTag:
        // Halving the index gives neighbours one name with different values: 0 and 1 both write
        // a0, holding &e0; and &e1;.
        return "a" + std::to_string(I / 2) + "=\"&e" + N + ";\" ";
    }
    return {};
}

// UTF-16 little-endian with a byte-order mark; each \x01 becomes an unpaired high surrogate.
std::string ToUtf16WithSurrogates(const std::string& Text)
{
    std::string Bytes = "\xFF\xFE";
    Bytes.reserve(2 + 2 * Text.size());
    for (const char C : Text) {
        if (C == '\x01') {
            Bytes += '\x00';
            Bytes += '\xD8';
        } else {
            // A zero high byte is correct only for ASCII, so units of this shape must stay ASCII.
            Bytes += C;
            Bytes += '\0';
        }
    }
    return Bytes;
}

} // namespace

std::string MakeHostileSvg(THostileShape Shape, std::size_t Count)
{
    std::string Svg = Head;
    if (Shape == THostileShape::OneHugePathData)
        Svg += "<path fill=\"#3ddc84\" d=\"M0 0 ";
    if (Shape == THostileShape::TypeRulesOverManyPaths)
        Svg += "<style>";
    if (Shape == THostileShape::AttributesOfOneTag)
        Svg += "<path d=\"M0 0h9v9z\" ";
    if (Shape == THostileShape::MarkerAtEveryVertex) {
        Svg += "<marker id=\"m\"><path fill=\"#3ddc84\" d=\"M0 0";
        for (int I = 0; I < 50; ++I)
            Svg += "h.02v.02";
        Svg += "z\"/></marker>\n<path fill=\"none\" stroke=\"#073042\" marker-mid=\"url(#m)\" d=\"M0 0 ";
    }
    for (std::size_t I = 0; I < Count; ++I)
        Svg += Unit(Shape, I);
    if (Shape == THostileShape::OneHugePathData)
        Svg += "z\"/>";
    if (Shape == THostileShape::MarkerAtEveryVertex)
        Svg += "\"/>";
    if (Shape == THostileShape::GradientsStyledOnOneLine)
        Svg += "<path d=\"M0 0h1\" fill=\"url(#g0)\"/>";
    if (Shape == THostileShape::PathTagsClosedAtTheEnd)
        Svg += ">";
    if (Shape == THostileShape::AttributesOfOneTag)
        Svg += "/>";
    if (Shape == THostileShape::TypeRulesOverManyPaths) {
        Svg += "</style>\n";
        for (int I = 0; I < 3000; ++I)
            Svg += "<path d=\"M" + std::to_string(I % 100) + " " + std::to_string(I / 100) + "h1v1z\"/>";
    }
    Svg += "\n";
    Svg += Tail;
    return Shape == THostileShape::Utf16WithUnpairedSurrogates ? ToUtf16WithSurrogates(Svg) : Svg;
}

std::size_t HostileCountFor(THostileShape Shape, std::size_t MinBytes)
{
    // Subtracting cancels the fixed parts and leaves the bytes of units 1 to 1000. For
    // MarkerAtEveryVertex that is 500 * 5 + 500 * 6 = 5500, so 1,000,000 bytes need 181,819 units.
    const std::size_t UnitBytes = MakeHostileSvg(Shape, 1001).size() - MakeHostileSvg(Shape, 1).size();
    return MinBytes * 1000 / UnitBytes + 1;
}

} // namespace quillmere::bench
