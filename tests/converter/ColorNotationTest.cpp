/*
 * Checks how a colour becomes hex text or an alpha colour. A TColor has red in its low byte and
 * blue in its third, so both conversions swap the two. ColorToHex first resolves a system colour
 * to the real one, while ColorToAlphaColor swaps the bytes of the unresolved value.
 */
#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>

namespace quillmere {
namespace {

constexpr TColor SystemColor(int Index) { return static_cast<TColor>(0xFF000000u | static_cast<unsigned>(Index)); }

TEST(ColorNotation, ColorToHexWritesRedGreenBlueInUpperCase)
{
    const struct {
        TColor Color;
        const char* Hex;
    } Cases[] = {
        {0x00FFFFFF, "#FFFFFF"}, {0x000000FF, "#FF0000"}, {0x00FF0000, "#0000FF"},
        {0x00123456, "#563412"}, {0x000C0B0A, "#0A0B0C"}, {clNone, "#FFFFFF"},
        {clDefault, "#000000"},  {0x7F00FF00, "#00FF00"},
        // System colours are resolved to the colour they stand for.
        {SystemColor(15), "#D4D0C8"}, {SystemColor(24), "#FFFFE1"}, {SystemColor(5), "#FFFFFF"},
        // Index 25 and indices past the table have no colour.
        {SystemColor(25), "#000000"}, {SystemColor(200), "#000000"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ColorToHex(Case.Color), Case.Hex) << std::hex << Case.Color;
}

TEST(ColorNotation, ColorToAlphaColorSwapsRedAndBlueAndKeepsSystemIndex)
{
    // The index of a system colour sits where red does and moves with it: 15 turns 0xFF00000F into
    // 0xFF0F0000.
    const struct {
        TColor Color;
        std::uint8_t Alpha;
        TAlphaColor Expected;
    } Cases[] = {
        {0x000000FF, 255, 0xFFFF0000}, {0x00FFFFFF, 255, 0xFFFFFFFF}, {clNone, 255, 0xFFFFFFFF},
        {clDefault, 255, 0xFF000000},  {SystemColor(15), 255, 0xFF0F0000}, {0x00123456, 0, 0x00563412},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ColorToAlphaColor(Case.Color, Case.Alpha), Case.Expected) << std::hex << Case.Color;
}

TEST(ColorNotation, ResolveSystemColorLeavesOrdinaryValues)
{
    EXPECT_EQ(ResolveSystemColor(0x00123456), 0x00123456);
    EXPECT_EQ(ResolveSystemColor(clNone), clNone);
    // Still blue, green, red: the same colour that ColorToHex writes as #D4D0C8.
    EXPECT_EQ(ResolveSystemColor(SystemColor(15)), 0x00C8D0D4);
}

} // namespace
} // namespace quillmere
