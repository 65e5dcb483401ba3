/*
 * Checks the table of named colours and the search in it by name. The position of an entry is part
 * of what is tested: a custom entry comes first, then twenty standard and extended colours, then
 * system colours with Default and None among them, and web colours from entry 53 on. Colours occur
 * in more than one group, so further tests fix which names may repeat and that equal colours share
 * a name.
 */
#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace quillmere {
namespace {

// A top byte of FF marks a system colour and the low byte holds its index. That index is not the
// position in the table: Active Border is entry 21 but system colour 10.
constexpr TColor SystemColor(std::uint8_t Index)
{
    return static_cast<TColor>(0xFF000000u | Index);
}

constexpr std::size_t FirstWebEntry = 53;

TEST(ColorListTest, GroupsInDisplayOrder)
{
    struct TCase {
        std::size_t Index;
        std::string_view Name;
        TColor Value;
    };
    // Values hold blue in the high byte and red in the low one, so Aliceblue, #F0F8FF on the web,
    // is 0xFFF8F0.
    const TCase Cases[] = {
        {0, "Custom...", clBlack},
        {1, "Black", clBlack},
        {2, "Maroon", 0x000080},
        {11, "Lime", 0x00FF00},
        {16, "White", 0xFFFFFF},
        {17, "Money Green", 0xC0DCC0},
        {18, "Sky Blue", 0xF0CAA6},
        {20, "Medium Gray", 0xA4A0A0},
        {21, "Active Border", SystemColor(10)},
        {24, "Background", SystemColor(1)},
        {30, "Default", clDefault},
        {46, "None", clNone},
        {47, "Scroll Bar", SystemColor(0)},
        {48, "3D Dark Shadow", SystemColor(21)},
        {52, "Window Text", SystemColor(8)},
        {FirstWebEntry, "Aliceblue", 0xFFF8F0},
        {54, "Antiquewhite", 0xD7EBFA},
        {55, "Aquamarine", 0xD4FF7F},
        {70, "Aqua", 0xFFFF00},
        {171, "Sky Blue", 0xF0CAA6},
        {185, "Yellowgreen", 0x32CD9A},
        {186, "Black", clBlack},
    };
    const auto Colors = NamedColors();
    // The cases index up to entry 186, which a shorter table would not have.
    ASSERT_EQ(Colors.size(), 187u);
    for (const auto& [Index, Name, Value] : Cases) {
        SCOPED_TRACE(Index);
        EXPECT_EQ(Colors[Index].Name, Name);
        EXPECT_EQ(Colors[Index].Value, Value);
    }
}

TEST(ColorListTest, OnlyTheExpectedNamesRepeat)
{
    std::map<std::string_view, int> Counts;
    for (const TNamedColor& Color : NamedColors())
        ++Counts[Color.Name];
    std::map<std::string_view, int> Repeated;
    for (const auto& [Name, Count] : Counts)
        if (Count > 1)
            Repeated[Name] = Count;
    const std::map<std::string_view, int> Expected{
        {"Aqua", 2}, {"Black", 2}, {"Fuchsia", 2}, {"Gray", 3}, {"Silver", 2}, {"Sky Blue", 2},
    };
    EXPECT_EQ(Repeated, Expected);
}

TEST(ColorListTest, LaterEntriesEqualToAStandardOrExtendedColourShowItsName)
{
    const auto Colors = NamedColors();
    // Entries 1 to 20. Custom... at 0 is left out because it is black as well, and would be found
    // as the name for the Black at the end.
    const auto Named = Colors.subspan(1, 20);
    for (std::size_t I = 21; I < Colors.size(); ++I) {
        const auto Same = std::ranges::find(Named, Colors[I].Value, &TNamedColor::Value);
        // Entry 171 has the value of entry 18, so it must be called Sky Blue, and "Skyblue" is no
        // name the search knows. Colours without a match keep their own names.
        if (Same != Named.end()) {
            EXPECT_EQ(Colors[I].Name, Same->Name) << "entry " << I;
        }
    }
}

TEST(ColorListTest, FindNamedColorIgnoresLetterCaseOnly)
{
    struct TCase {
        std::string_view Name;
        std::optional<TColor> Expected;
    };
    // Spaces count, so "MoneyGreen" and "Red " are not found. Custom... is in the table with a
    // value, yet the search must pass over it.
    const TCase Cases[] = {
        {"Red", 0x0000FF},
        {"rED", 0x0000FF},
        {"MONEY GREEN", 0xC0DCC0},
        {"sky blue", 0xF0CAA6},
        {"button face", SystemColor(15)},
        {"Default", clDefault},
        {"none", clNone},
        {"CornflowerBlue", 0xED9564},
        {"darkgrey", 0xA9A9A9},
        {"Black", clBlack},
        {"Custom...", std::nullopt},
        {"custom...", std::nullopt},
        {"Skyblue", std::nullopt},
        {"Cyan", std::nullopt},
        {"MoneyGreen", std::nullopt},
        {"Red ", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [Name, Expected] : Cases) {
        SCOPED_TRACE(Name);
        EXPECT_EQ(FindNamedColor(Name), Expected);
    }
}

} // namespace
} // namespace quillmere
