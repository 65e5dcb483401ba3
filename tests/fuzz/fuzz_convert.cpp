// Each input is an SVG file's bytes, converted to the foreground and the monochrome
// drawable. Whatever the bytes, a conversion either writes a well-formed UTF-8 XML 1.0
// "vector" with Android colours, the two drawables carrying the same path data, or it
// throws and leaves the drawable that was there untouched. The text reading gives the
// same drawables, report or error whether it searches the bytes or their UTF-16.

#include "FuzzCheck.h"

#include "output/LayerSink.h"
#include "quillmere/SvgXmlConverter.h"
#include "text/TextReading.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

namespace {

using quillmere::TColor;
using quillmere::fuzz::Fail;
using quillmere::fuzz::IsAndroidColor;

constexpr std::string_view AndroidNamespace = "http://schemas.android.com/apk/res/android";
constexpr std::string_view White = "#FFFFFF";
constexpr std::string_view Invisible = "#00000000";

// Plain colours, system colours in and past the table, and the window's two special values.
constexpr TColor FillColors[] = {
    quillmere::clBlack, 0x00563412, static_cast<TColor>(0x8000000F), static_cast<TColor>(0x800000FF),
    quillmere::clNone,  quillmere::clDefault,
};

// A folder of this process's own in tmpfs, where the library's fsync costs nothing.
class TScratch {
public:
    TScratch()
    {
        std::string Template = (std::filesystem::is_directory("/dev/shm") ? std::filesystem::path("/dev/shm")
                                                                           : std::filesystem::temp_directory_path())
                                   .string() +
                               "/quillmere-fuzz-XXXXXX";
        if (!::mkdtemp(Template.data()))
            Fail("cannot create the scratch folder", Template);
        Dir = Template;
        Svg = Dir + "/icon.svg";
        Outputs = quillmere::DeriveOutputPaths(Svg);
    }
    ~TScratch() { std::filesystem::remove_all(Dir); }
    TScratch(const TScratch&) = delete;
    TScratch& operator=(const TScratch&) = delete;

    std::string Dir;
    std::string Svg;
    quillmere::TOutputPaths Outputs;
};

TScratch& Scratch()
{
    static TScratch Instance;
    return Instance;
}

void WriteFile(const std::string& Path, std::string_view Bytes)
{
    std::ofstream File(Path, std::ios::binary | std::ios::trunc);
    File.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!File.flush())
        Fail("cannot write", Path);
}

std::string ReadFile(const std::string& Path)
{
    std::ifstream File(Path, std::ios::binary);
    if (!File)
        Fail("cannot read", Path);
    return std::string(std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>());
}

std::string Sentinel(const std::string& Path)
{
    return "sentinel of " + Path + "\n";
}

bool IsXmlChar(char32_t C)
{
    return C == 0x9 || C == 0xA || C == 0xD || (C >= 0x20 && C <= 0xD7FF) || (C >= 0xE000 && C <= 0xFFFD) ||
           (C >= 0x10000 && C <= 0x10FFFF);
}

// Offset of the first byte that does not start the shortest UTF-8 form of an XML 1.0
// character (which rules out surrogates and anything past U+10FFFF), if any.
std::optional<std::size_t> FindBadUtf8(std::string_view Bytes)
{
    for (std::size_t I = 0; I < Bytes.size();) {
        const auto Lead = static_cast<unsigned char>(Bytes[I]);
        std::size_t Length = 1;
        char32_t C = Lead;
        char32_t Shortest = 0;
        if ((Lead & 0xE0) == 0xC0) {
            Length = 2, C = Lead & 0x1F, Shortest = 0x80;
        } else if ((Lead & 0xF0) == 0xE0) {
            Length = 3, C = Lead & 0x0F, Shortest = 0x800;
        } else if ((Lead & 0xF8) == 0xF0) {
            Length = 4, C = Lead & 0x07, Shortest = 0x10000;
        } else if (Lead >= 0x80) {
            return I;
        }
        if (Bytes.size() - I < Length)
            return I;
        for (std::size_t K = 1; K < Length; ++K) {
            const auto Next = static_cast<unsigned char>(Bytes[I + K]);
            if ((Next & 0xC0) != 0x80)
                return I;
            C = C << 6 | (Next & 0x3F);
        }
        if (C < Shortest || !IsXmlChar(C))
            return I;
        I += Length;
    }
    return std::nullopt;
}

// Length of the entity or character reference at Text's start (just after "&"), when it
// is one XML 1.0 defines without a DTD and names an allowed character; else 0.
std::size_t ReferenceLength(std::string_view Text)
{
    for (const std::string_view Name : {"amp;", "lt;", "gt;", "quot;", "apos;"}) {
        if (Text.starts_with(Name))
            return Name.size();
    }
    if (!Text.starts_with('#'))
        return 0;
    const bool Hex = Text.starts_with("#x");
    std::size_t I = Hex ? 2 : 1;
    const std::size_t First = I;
    char32_t C = 0;
    for (; I < Text.size() && Text[I] != ';'; ++I) {
        const char D = Text[I];
        int Digit = -1;
        if (D >= '0' && D <= '9')
            Digit = D - '0';
        else if (Hex && D >= 'a' && D <= 'f')
            Digit = D - 'a' + 10;
        else if (Hex && D >= 'A' && D <= 'F')
            Digit = D - 'A' + 10;
        if (Digit < 0)
            return 0;
        // Past U+10FFFF the exact value no longer matters; this keeps it from wrapping.
        C = std::min<char32_t>(C * (Hex ? 16 : 10) + static_cast<char32_t>(Digit), 0x110000);
    }
    if (I == First || I == Text.size() || !IsXmlChar(C))
        return 0;
    return I + 1;
}

// What pugixml lets through but XML 1.0 does not: a reference it does not define, a
// character reference to a forbidden character, and "<" inside an attribute value.
void CheckMarkup(std::string_view Bytes, const std::string& Path)
{
    char Quote = 0;
    bool InTag = false;
    for (std::size_t I = 0; I < Bytes.size(); ++I) {
        const char C = Bytes[I];
        if (C == '&') {
            const std::size_t Length = ReferenceLength(Bytes.substr(I + 1));
            if (Length == 0)
                Fail("a reference XML 1.0 does not allow", Path + ": " + std::string(Bytes.substr(I, 16)));
            I += Length;
        } else if (Quote) {
            if (C == Quote)
                Quote = 0;
            else if (C == '<')
                Fail("\"<\" inside an attribute value", Path);
        } else if (InTag && (C == '"' || C == '\'')) {
            Quote = C;
        } else if (C == '<' || C == '>') {
            InTag = C == '<';
        }
    }
}

// Checks the drawable written at Path and returns its path data in document order.
std::vector<std::string> CheckDrawable(const std::string& Path, bool Monochrome)
{
    const std::string Bytes = ReadFile(Path);
    if (const auto Bad = FindBadUtf8(Bytes))
        Fail("not UTF-8 of XML 1.0 characters", Path + " at byte " + std::to_string(*Bad));
    CheckMarkup(Bytes, Path);
    pugi::xml_document Doc;
    const pugi::xml_parse_result Parsed =
        Doc.load_buffer(Bytes.data(), Bytes.size(), pugi::parse_default, pugi::encoding_utf8);
    if (!Parsed)
        Fail("not well-formed", Path + ": " + Parsed.description() + " at byte " + std::to_string(Parsed.offset));
    std::size_t Elements = 0;
    for (const pugi::xml_node Node : Doc.children())
        Elements += Node.type() == pugi::node_element;
    const pugi::xml_node Root = Doc.document_element();
    if (Elements != 1 || std::string_view(Root.name()) != "vector")
        Fail("the document is not one \"vector\" element", Path);
    if (Root.attribute("xmlns:android").value() != AndroidNamespace)
        Fail("the android prefix is not bound to Android's namespace", Path);

    const std::vector<std::string_view> Attributes =
        Monochrome ? std::vector<std::string_view>{"android:pathData", "android:fillColor", "android:strokeColor"}
                   : std::vector<std::string_view>{"android:pathData", "android:fillColor"};
    // An SVG not drawn on a 108 canvas has its paths in one group that maps them onto it.
    pugi::xml_node Paths = Root;
    if (const pugi::xml_node Group = Root.child("group")) {
        std::size_t RootElements = 0;
        for (const pugi::xml_node Node : Root.children())
            RootElements += Node.type() == pugi::node_element;
        if (RootElements != 1)
            Fail("the mapping group is not the root's only element", Path);
        for (const pugi::xml_attribute Attribute : Group.attributes()) {
            const std::string_view Name = Attribute.name();
            if (Name != "android:scaleX" && Name != "android:scaleY" && Name != "android:translateX" &&
                Name != "android:translateY")
                Fail("the mapping group has an attribute other than scale and translation", Path + ": " + Attribute.name());
        }
        Paths = Group;
    }
    std::vector<std::string> PathData;
    for (const pugi::xml_node Node : Paths.children()) {
        if (Node.type() != pugi::node_element || std::string_view(Node.name()) != "path")
            Fail("the drawable holds something other than path elements", Path);
        std::size_t Index = 0;
        for (const pugi::xml_attribute Attribute : Node.attributes()) {
            if (Index == Attributes.size() || Attribute.name() != Attributes[Index])
                Fail("a path element's attributes are not the expected ones", Path + ": " + Attribute.name());
            if (Index > 0 && !IsAndroidColor(Attribute.value()))
                Fail("not an Android colour", Path + ": " + Attribute.name() + "=\"" + Attribute.value() + "\"");
            // A path the foreground leaves invisible stays invisible in the monochrome layer.
            if (Index > 0 && Monochrome && Attribute.value() != White && Attribute.value() != Invisible)
                Fail("a monochrome colour is neither white nor invisible", Path + ": " + Attribute.value());
            ++Index;
        }
        if (Index != Attributes.size())
            Fail("a path element lacks an attribute", Path);
        PathData.emplace_back(Node.attribute("android:pathData").value());
    }
    return PathData;
}

// The error a conversion threw, with its type, so that two failures can be told apart.
template <typename F>
std::optional<std::string> ErrorOf(F&& Convert)
{
    try {
        if (!Convert())
            Fail("a conversion returned false instead of throwing");
    } catch (const quillmere::EConvertError& Error) {
        return std::string(typeid(Error).name()) + ": " + Error.what();
    }
    return std::nullopt;
}

std::string Describe(const std::optional<std::string>& Error)
{
    return Error ? *Error : "success";
}

// The conversions replace their own file only, through temporary names they clean up.
void CheckFolder(const TScratch& S)
{
    const std::set<std::filesystem::path> Expected{S.Svg, S.Outputs.Foreground, S.Outputs.Monochrome,
                                                   S.Outputs.Background};
    for (const auto& Entry : std::filesystem::directory_iterator(S.Dir)) {
        if (!Expected.contains(Entry.path()))
            Fail("a file was left behind", Entry.path().string());
    }
    if (ReadFile(S.Outputs.Background) != Sentinel(S.Outputs.Background))
        Fail("a conversion touched the background drawable");
}

// Both layers and the report of the text reading of Bytes, or its error.
std::string ReadText(std::string_view Bytes, TColor FillColor, quillmere::detail::TTextSearch Search)
{
    quillmere::detail::TStringSink Foreground;
    quillmere::detail::TStringSink Monochrome;
    quillmere::TConvertOptions Options;
    Options.FillColor = FillColor;
    std::string Out;
    if (const auto Error = ErrorOf([&] {
            for (const quillmere::TFinding& Finding :
                 quillmere::detail::WriteTextReading(Bytes, "icon.svg", Options, {Foreground, Monochrome}, Search).Report)
                Out += quillmere::FormatFinding(Finding) + (Finding.KeptByFullReading ? " (kept)\n" : "\n");
            return true;
        }))
        return *Error;
    return Foreground.Text + Monochrome.Text + Out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const TScratch& S = Scratch();
    WriteFile(S.Svg, std::string_view(reinterpret_cast<const char*>(Data), Size));
    for (const std::string* Output : {&S.Outputs.Foreground, &S.Outputs.Monochrome, &S.Outputs.Background})
        WriteFile(*Output, Sentinel(*Output));
    const TColor FillColor = FillColors[Size % std::size(FillColors)];

    const auto ForegroundError =
        ErrorOf([&] { return quillmere::ConvertForeground(S.Svg, S.Outputs.Foreground, FillColor); });
    const auto MonochromeError = ErrorOf([&] { return quillmere::ConvertMonochrome(S.Svg, S.Outputs.Monochrome); });
    // Both read the same text and the same path data; only the fill colours differ, and
    // they cannot fail.
    if (ForegroundError != MonochromeError)
        Fail("the conversions disagree",
             "foreground: " + Describe(ForegroundError) + "; monochrome: " + Describe(MonochromeError));

    if (ForegroundError) {
        for (const std::string* Output : {&S.Outputs.Foreground, &S.Outputs.Monochrome}) {
            if (ReadFile(*Output) != Sentinel(*Output))
                Fail("a failed conversion changed the existing drawable", *Output + " after " + *ForegroundError);
        }
    } else if (CheckDrawable(S.Outputs.Foreground, false) != CheckDrawable(S.Outputs.Monochrome, true)) {
        Fail("the drawables' path data differ");
    }
    CheckFolder(S);

    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    const std::string InBytes = ReadText(Bytes, FillColor, quillmere::detail::TTextSearch::BytesWhereAlike);
    const std::string InUtf16 = ReadText(Bytes, FillColor, quillmere::detail::TTextSearch::Utf16);
    if (InBytes != InUtf16)
        Fail("searching the bytes and their UTF-16 disagree", "bytes:\n" + InBytes + "\nUTF-16:\n" + InUtf16);
    return 0;
}
