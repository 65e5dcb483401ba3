/*
 * Builds one list of named colours at compile time, the fixed entries first and the web colours
 * after them, and finds colours in it by name. Web colours that match a standard or extended
 * colour take over its entry, so the same entry can stand in the list more than once. The fixed
 * table is sliced by position, so its leading entries and the constants that count them must
 * change together.
 */
#include "quillmere/Colors.h"

#include "colors/WebColors.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

namespace quillmere {
namespace {

using ascii::EqualsIgnoringCase;
using detail::TWebColor;
using detail::WebColors;

// The high byte makes the value negative, by which ResolveSystemColor tells it from an RGB value
// before it takes the index from the low byte: index 15 gives 0xFF00000F.
constexpr TColor SystemColor(std::uint8_t Index)
{
    return static_cast<TColor>(0xFF000000u | Index);
}

// The custom entry, the standard colours, the extended colours, then the system colours with
// "Default" and "None" in alphabetical order.
constexpr std::size_t StandardBegin = 1;
// Black to White are entries 1 to 16, Money Green to Medium Gray entries 17 to 20.
constexpr std::size_t StandardCount = 16;
constexpr std::size_t ExtendedCount = 4;

constexpr auto NamedColorsBeforeWeb = std::to_array<TNamedColor>({
    {CustomColorName, clBlack},
    {"Black", clBlack},
    {"Maroon", 0x000080},
    {"Green", 0x008000},
    {"Olive", 0x008080},
    {"Navy", 0x800000},
    {"Purple", 0x800080},
    {"Teal", 0x808000},
    {"Gray", 0x808080},
    {"Silver", 0xC0C0C0},
    {"Red", 0x0000FF},
    {"Lime", 0x00FF00},
    {"Yellow", 0x00FFFF},
    {"Blue", 0xFF0000},
    {"Fuchsia", 0xFF00FF},
    {"Aqua", 0xFFFF00},
    {"White", clWhite},
    {"Money Green", 0xC0DCC0},
    {"Sky Blue", 0xF0CAA6},
    {"Cream", 0xF0FBFF},
    {"Medium Gray", 0xA4A0A0},
    {"Active Border", SystemColor(10)},
    {"Active Caption", SystemColor(2)},
    {"Application Workspace", SystemColor(12)},
    {"Background", SystemColor(1)},
    {"Button Face", SystemColor(15)},
    {"Button Highlight", SystemColor(20)},
    {"Button Shadow", SystemColor(16)},
    {"Button Text", SystemColor(18)},
    {"Caption Text", SystemColor(9)},
    {"Default", clDefault},
    {"Gradient Active Caption", SystemColor(27)},
    {"Gradient Inactive Caption", SystemColor(28)},
    {"Gray Text", SystemColor(17)},
    {"Highlight Background", SystemColor(13)},
    {"Highlight Text", SystemColor(14)},
    {"Hot Light", SystemColor(26)},
    {"Inactive Border", SystemColor(11)},
    {"Inactive Caption", SystemColor(3)},
    {"Inactive Caption Text", SystemColor(19)},
    {"Info Background", SystemColor(24)},
    {"Info Text", SystemColor(23)},
    {"Menu Background", SystemColor(4)},
    {"Menu Bar", SystemColor(30)},
    {"Menu Highlight", SystemColor(29)},
    {"Menu Text", SystemColor(7)},
    {"None", clNone},
    {"Scroll Bar", SystemColor(0)},
    {"3D Dark Shadow", SystemColor(21)},
    {"3D Light", SystemColor(22)},
    {"Window Background", SystemColor(5)},
    {"Window Frame", SystemColor(6)},
    {"Window Text", SystemColor(8)},
});

constexpr auto StandardColors = std::span(NamedColorsBeforeWeb).subspan(StandardBegin, StandardCount);
// The slice has to start past the custom entry: that one is clBlack too and, coming first, would
// put its name on the web list's black in WebEntry.
constexpr auto StandardAndExtended =
    std::span(NamedColorsBeforeWeb).subspan(StandardBegin, StandardCount + ExtendedCount);

// Standard colours the web part lists again in their alphabetical place; the others it leaves
// out, and Black it moves to the very end.
constexpr std::array<std::string_view, 2> RepeatedStandardNames{"Gray", "Silver"};
constexpr std::string_view LastWebName = "Black";

constexpr bool EqualsIgnoringSpacesAndCase(std::string_view A, std::string_view B)
{
    std::size_t I = 0;
    std::size_t J = 0;
    for (;; ++I, ++J) {
        while (I < A.size() && A[I] == ' ')
            ++I;
        while (J < B.size() && B[J] == ' ')
            ++J;
        // Spaces are skipped before this test, so trailing ones do not count. Both texts must end
        // together, or "Sky" would match "Sky Blue".
        if (I == A.size() || J == B.size())
            return I == A.size() && J == B.size();
        if (ascii::ToLower(A[I]) != ascii::ToLower(B[J]))
            return false;
    }
}

constexpr bool IsListedInPlace(const TWebColor& Color)
{
    // Names are compared exactly here, case and spaces included, unlike in WebEntry: a web name
    // that spells a standard colour differently stays in its place.
    const bool Standard = std::ranges::find(StandardColors, Color.Name, &TNamedColor::Name) != StandardColors.end();
    const bool Repeated = std::ranges::find(RepeatedStandardNames, Color.Name) != RepeatedStandardNames.end();
    return Color.Name != LastWebName && (!Standard || Repeated);
}

constexpr TColor FromRgb(std::uint32_t Rgb)
{
    // Swaps red and blue: 0x87CEEB becomes 0xEBCE87. Rgb must have nothing above its low 24 bits,
    // as the last shift is not masked.
    return static_cast<TColor>((Rgb & 0xFF) << 16 | (Rgb & 0xFF00) | Rgb >> 16);
}

// A web name that spells a colour named above is that colour, so "Skyblue" takes the value of
// Sky Blue; an entry equal in value to a colour named above shows that colour's name.
constexpr TNamedColor WebEntry(const TWebColor& Web)
{
    const auto SameName = std::ranges::find_if(StandardAndExtended, [&Web](const TNamedColor& Named) {
        return EqualsIgnoringSpacesAndCase(Named.Name, Web.Name);
    });
    const TColor Value = SameName != StandardAndExtended.end() ? SameName->Value : FromRgb(Web.Rgb);
    // Searching by value after the name has settled it covers both cases: "Skyblue" has become
    // 0xF0CAA6 and turns into the Sky Blue entry, while a web colour of RGB 0x00FFFF becomes
    // 0xFFFF00 and turns into Aqua.
    const auto SameValue = std::ranges::find(StandardAndExtended, Value, &TNamedColor::Value);
    return SameValue != StandardAndExtended.end() ? *SameValue : TNamedColor{Web.Name, Value};
}

// The extra one is LastWebName, which BuildNamedColors appends after the loop. The count must use
// the same test as that loop, or the array would be too short or end in blank entries.
constexpr auto WebEntryCount = static_cast<std::size_t>(std::ranges::count_if(WebColors, IsListedInPlace)) + 1;

// The last web colour is looked up without a check that it was found: this runs in a constant
// expression, where reading past the end of WebColors does not compile.
constexpr auto BuildNamedColors()
{
    std::array<TNamedColor, NamedColorsBeforeWeb.size() + WebEntryCount> Result{};
    auto Out = std::ranges::copy(NamedColorsBeforeWeb, Result.begin()).out;
    for (const TWebColor& Web : WebColors)
        if (IsListedInPlace(Web))
            *Out++ = WebEntry(Web);
    *Out = WebEntry(*std::ranges::find(WebColors, LastWebName, &TWebColor::Name));
    return Result;
}

constexpr auto AllNamedColors = BuildNamedColors();
// The 53 fixed entries and 134 web ones. A change in how many colours are listed stops the build
// here until the number is adapted.
static_assert(AllNamedColors.size() == 187);

} // namespace

std::span<const TNamedColor> NamedColors()
{
    return AllNamedColors;
}

// Case is ignored but spaces count: "sky blue" is found, "skyblue" is not, because WebEntry lists
// that web colour as "Sky Blue".
std::optional<TColor> FindNamedColor(std::string_view Name)
{
    // Leaves out the custom entry, so that its name does not yield the clBlack stored with it.
    const auto Colors = std::span(AllNamedColors).subspan(StandardBegin);
    const auto Found = std::ranges::find_if(
        Colors, [Name](const TNamedColor& Color) { return EqualsIgnoringCase(Color.Name, Name); });
    if (Found == Colors.end())
        return std::nullopt;
    return Found->Value;
}

} // namespace quillmere
