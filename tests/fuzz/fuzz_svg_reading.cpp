// Each input is an SVG file's bytes, read as SVG into the foreground and monochrome
// drawables. Whatever the bytes, the reading either throws EConvertError or writes two
// well-formed "vector" documents with the same paths and clip paths in the same order,
// Android colours throughout, white ones in the monochrome layer, numbers
// without exponents, path data Android reads, and no more paths than the input's size allows.

#include "FuzzCheck.h"

#include "output/LayerSink.h"
#include "svg/SvgReading.h"

#include <quillmere/drawing/PathData.h>

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using quillmere::fuzz::Fail;
using quillmere::fuzz::IsAndroidColor;

constexpr std::string_view AndroidNamespace = "http://schemas.android.com/apk/res/android";

// The options vary with the input's last byte, which the fuzzer mutates like any other.
quillmere::TConvertOptions OptionsFor(std::string_view Bytes)
{
    quillmere::TConvertOptions Options;
    const unsigned Choice = Bytes.empty() ? 0 : static_cast<unsigned char>(Bytes.back());
    Options.Precision = static_cast<int>(Choice % 17) + 1;
    Options.Scale = (Choice & 0x10) ? 0.75 : 1.0;
    Options.FillColor = (Choice & 0x20) ? static_cast<quillmere::TColor>(0x80000005) : 0x00123456;
    Options.Monochrome = (Choice & 0x40) ? quillmere::TMonochrome::Tones : quillmere::TMonochrome::Silhouette;
    return Options;
}

bool IsNumber(std::string_view Text)
{
    const std::size_t Start = Text.starts_with('-') ? 1 : 0;
    return Text.size() > Start && Text.find_first_not_of("0123456789.", Start) == std::string_view::npos &&
           std::count(Text.begin(), Text.end(), '.') <= 1 && Text != "." && Text != "-.";
}

// Checks every element, and gathers the path data of its paths and clip paths, one a line.
// pugixml walks the tree without recursion: a drawable's groups may nest deeply.
class TGeometryWalker : public pugi::xml_tree_walker {
public:
    explicit TGeometryWalker(bool Monochrome) : Monochrome(Monochrome) {}

    bool for_each(pugi::xml_node& Node) override
    {
        if (Node.type() != pugi::node_element)
            return true;
        const std::string_view Name = Node.name();
        Paths += Name == "path";
        if (Name == "path" || Name == "clip-path")
            Result += std::string(Name) + " " + Node.attribute("android:pathData").value() + "\n";
        for (const pugi::xml_attribute Attribute : Node.attributes()) {
            const std::string_view Key = Attribute.name();
            const std::string_view Value = Attribute.value();
            if (Key == "android:fillColor" || Key == "android:strokeColor" || Key == "android:color") {
                if (!IsAndroidColor(Value))
                    Fail("not an Android colour", std::string(Key) + "=\"" + std::string(Value) + "\"");
                // #RRGGBB or #AARRGGBB: alpha, then white in the monochrome layer.
                if (Monochrome && Value.size() >= 7 && Value.substr(Value.size() - 6) != "FFFFFF")
                    Fail("a monochrome colour is not white", Value);
            } else if (Key == "android:pathData") {
                try {
                    quillmere::drawing::ReadPathData(Value);
                } catch (const std::exception& Error) {
                    Fail("path data Android would misread", std::string(Value.substr(0, 200)) + ": " + Error.what());
                }
                if (Value.find_first_of("eE") != std::string_view::npos)
                    Fail("an exponent in path data", Value.substr(0, 200));
            } else if (Key.starts_with("android:") && Key != "android:type" && Key != "android:tileMode" &&
                       Key != "android:fillType" && Key != "android:strokeLineCap" && Key != "android:strokeLineJoin") {
                if (!IsNumber(Value))
                    Fail("not a plain number", std::string(Key) + "=\"" + std::string(Value) + "\"");
            }
        }
        return true;
    }

    std::string Result;
    std::size_t Paths = 0;

private:
    bool Monochrome;
};

std::string Geometry(pugi::xml_node Root, bool Monochrome, std::size_t& Paths)
{
    TGeometryWalker Walker(Monochrome);
    Root.traverse(Walker);
    Paths += Walker.Paths;
    return Walker.Result;
}

pugi::xml_node Parse(pugi::xml_document& Document, const std::string& Text)
{
    const pugi::xml_parse_result Parsed = Document.load_buffer(Text.data(), Text.size(), pugi::parse_default,
                                                               pugi::encoding_utf8);
    if (!Parsed)
        Fail("not well-formed", std::string(Parsed.description()) + " at byte " + std::to_string(Parsed.offset));
    const pugi::xml_node Root = Document.document_element();
    if (std::string_view(Root.name()) != "vector" || Root.attribute("xmlns:android").value() != AndroidNamespace)
        Fail("the document is not a \"vector\" bound to Android's namespace");
    return Root;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    quillmere::detail::TStringSink Foreground, Monochrome;
    try {
        quillmere::detail::WriteFullSvgLayers(Bytes, "fuzz.svg", OptionsFor(Bytes), {Foreground, Monochrome});
    } catch (const quillmere::EConvertError&) {
        if (!Foreground.Text.empty() || !Monochrome.Text.empty())
            Fail("a failed reading wrote a layer");
        return 0;
    }
    pugi::xml_document ForegroundDocument, MonochromeDocument;
    std::size_t ForegroundPaths = 0, MonochromePaths = 0;
    const auto ForegroundGeometry = Geometry(Parse(ForegroundDocument, Foreground.Text), false, ForegroundPaths);
    const auto MonochromeGeometry = Geometry(Parse(MonochromeDocument, Monochrome.Text), true, MonochromePaths);
    // In tones the monochrome is made of the regions the paths paint, not of the paths.
    if (OptionsFor(Bytes).Monochrome == quillmere::TMonochrome::Silhouette && ForegroundGeometry != MonochromeGeometry)
        Fail("the layers hold different paths");
    // Each path comes from an element of the input or from a <use> copy, and copies are bounded.
    if (ForegroundPaths > std::max<std::size_t>(50000, 4 * Size))
        Fail("more paths than the input's size allows", std::to_string(ForegroundPaths));
    return 0;
}
