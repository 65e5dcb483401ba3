// Each input is UTF-16 text in little-endian byte pairs, read as an SVG fill value; an
// odd last byte picks the colour that fills naming none get. Whatever the text, the
// colour reader gives an Android colour or nothing, and fill resolution always gives one.

#include "FuzzCheck.h"

#include "colors/AndroidColor.h"
#include "text/SvgScanner.h"
#include "text/XmlText.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <string_view>

namespace {

using quillmere::TColor;
using quillmere::fuzz::Fail;
using quillmere::fuzz::IsAndroidColor;

constexpr std::u16string_view ReferencePrefix = u"url(#";

// Bytes below 0x80 make a plain colour, the others a system colour, in or past the table.
TColor FillColorFrom(std::uint8_t Byte)
{
    return Byte < 0x80 ? static_cast<TColor>(Byte * 0x010203u) : static_cast<TColor>(0x80000000u | (Byte & 0x7Fu));
}

char16_t AsciiUpper(char16_t C)
{
    return C >= u'a' && C <= u'z' ? static_cast<char16_t>(C - u'a' + u'A') : C;
}

char AsciiUpper(char C)
{
    return C >= 'a' && C <= 'z' ? static_cast<char>(C - 'a' + 'A') : C;
}

std::string Upper(std::string Text)
{
    for (char& C : Text)
        C = AsciiUpper(C);
    return Text;
}

std::string Printable(std::u16string_view Text)
{
    std::string Result;
    for (const char16_t C : Text) {
        if (C >= 0x20 && C < 0x7F) {
            Result += static_cast<char>(C);
        } else {
            char Escape[8];
            std::snprintf(Escape, sizeof Escape, "\\u%04X", static_cast<unsigned>(C));
            Result += Escape;
        }
    }
    return Result;
}

void Expect(bool Holds, std::string_view What, std::u16string_view Value, const std::string& Got)
{
    if (!Holds)
        Fail(What, "value \"" + Printable(Value) + "\" gave \"" + Got + "\"");
}

std::string Shown(const std::optional<std::string>& Color)
{
    return Color ? *Color : "no colour";
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    std::u16string Value(Size / 2, u'\0');
    for (std::size_t I = 0; I < Value.size(); ++I)
        Value[I] = static_cast<char16_t>(Data[2 * I] | Data[2 * I + 1] << 8);
    const TColor FillColor = Size % 2 ? FillColorFrom(Data[Size - 1]) : quillmere::clBlack;

    const std::optional<std::string> Android = quillmere::detail::ToAndroidColor(Value);
    Expect(!Android || IsAndroidColor(*Android), "not an Android colour", Value, Shown(Android));

    const auto Padded = quillmere::detail::ToAndroidColor(u" \t" + Value + u"\r\n\f");
    Expect(Padded == Android, "white space around the value changed its colour", Value, Shown(Padded));

    std::u16string UpperValue = Value;
    for (char16_t& C : UpperValue)
        C = AsciiUpper(C);
    const auto UpperAndroid = quillmere::detail::ToAndroidColor(UpperValue);
    // CSS colours ignore ASCII letter case; hex digits are passed on as written.
    Expect(UpperAndroid.has_value() == Android.has_value() &&
               (!Android || Upper(*UpperAndroid) == Upper(*Android)),
           "upper case changed the colour", Value, Shown(Android) + "\" but in upper case \"" + Shown(UpperAndroid));

    const quillmere::detail::GradientColorMap Map{
        {u"f", Value},
        {u"g", u"#0f0"},
        {u"h", u"currentColor"},
    };
    const std::string Fallback = quillmere::ColorToHex(FillColor);
    // A fill comes as the SVG writes it and is read as XML (references, white space) first.
    const std::u16string Read = quillmere::detail::DecodeAttributeValue(Value);
    const std::string Resolved = quillmere::detail::ResolveFillColor(Value, Map, FillColor);
    Expect(IsAndroidColor(Resolved), "a resolved fill is not an Android colour", Value, Resolved);
    if (!Read.starts_with(ReferencePrefix))
        Expect(Resolved == quillmere::detail::ToAndroidColor(Read).value_or(Fallback),
               "a fill resolved unlike its colour", Value, Resolved);

    const std::string ThroughGradient = quillmere::detail::ResolveFillColor(u"url(#f)", Map, FillColor);
    Expect(ThroughGradient == Android.value_or(Fallback), "a gradient's colour resolved unlike the colour itself",
           Value, ThroughGradient);

    const auto Found = Map.find(Read);
    const std::string ById =
        quillmere::detail::ResolveFillColor(std::u16string(ReferencePrefix) + Value + u")", Map, FillColor);
    const std::string Expected = Found == Map.end()                        ? std::string("#FF000000")
                                 : quillmere::detail::ToAndroidColor(Found->second).value_or(Fallback);
    Expect(ById == Expected, "a gradient reference resolved wrongly", Value, ById);
    return 0;
}
