#include "FileIo.h"
#include "SvgScanner.h"
#include "XmlText.h"

#include <exception>

namespace quillmere {

namespace detail {

namespace {

constexpr const char* AndroidNamespace = "http://schemas.android.com/apk/res/android";

// A new path element under the root, between the indentation text nodes that keep the file readable.
pugi::xml_node AppendPathElement(TVectorDocument& Doc)
{
    if (!Doc.Root.first_child())
        Doc.Root.append_child(pugi::node_pcdata).set_value("\n");
    Doc.Root.append_child(pugi::node_pcdata).set_value("  ");
    pugi::xml_node Path = Doc.Root.append_child("path");
    Doc.Root.append_child(pugi::node_pcdata).set_value("\n");
    return Path;
}

// Hands pugixml's output to the file; an error waits until pugixml has returned,
// since its writer interface has no way to stop it.
class TFileWriter : public pugi::xml_writer {
public:
    explicit TFileWriter(TReplacingFile& File) : File(File) {}
    void write(const void* Data, size_t Size) override
    {
        if (Error)
            return;
        try {
            File.Write(std::string_view(static_cast<const char*>(Data), Size));
        } catch (...) {
            Error = std::current_exception();
        }
    }
    std::exception_ptr Error;

private:
    TReplacingFile& File;
};

void SaveDocument(const TVectorDocument& Doc, const std::string& XmlPath)
{
    TReplacingFile File(XmlPath);
    TFileWriter Writer(File);
    Doc.Document.save(Writer, "", pugi::format_raw | pugi::format_no_declaration, pugi::encoding_utf8);
    if (Writer.Error)
        std::rethrow_exception(Writer.Error);
    File.Commit();
}

// Path data as it will be written; a character XML cannot carry fails the whole
// conversion, before anything is written, so the output is always well-formed.
std::string CheckedValue(const std::u16string& Value, const std::string& SvgPath)
{
    if (const auto Bad = FindForbiddenXmlChar(Value))
        throw EInvalidCharError("The SVG file \"" + SvgPath + "\" holds the character " + CodePointName(*Bad) +
                                ", which an XML file cannot hold");
    return ToUtf8(Value);
}

// Calls OnPath(Tag, Data) for each path tag that has path data; a tag without data draws nothing.
template <typename F>
void ForEachDrawnPath(std::u16string_view Text, const std::string& SvgPath, F&& OnPath)
{
    for (const std::u16string_view Tag : FindPathTags(Text)) {
        if (const auto Data = ExtractPathData(Tag))
            OnPath(Tag, CheckedValue(*Data, SvgPath));
    }
}

} // namespace

void NewVectorDocument(TVectorDocument& Doc)
{
    Doc.Document.reset();
    pugi::xml_node Declaration = Doc.Document.append_child(pugi::node_declaration);
    Declaration.append_attribute("version").set_value("1.0");
    Declaration.append_attribute("encoding").set_value("utf-8");
    Doc.Root = Doc.Document.append_child("vector");
    Doc.Root.append_attribute("xmlns:android").set_value(AndroidNamespace);
    Doc.Root.append_attribute("android:width").set_value("108dp");
    Doc.Root.append_attribute("android:height").set_value("108dp");
    Doc.Root.append_attribute("android:viewportWidth").set_value("108.0");
    Doc.Root.append_attribute("android:viewportHeight").set_value("108.0");
}

} // namespace detail

bool ConvertForeground(const std::string& SvgPath, const std::string& XmlPath, TColor FillColor)
{
    using namespace detail;
    const std::u16string Text = LoadSvgText(SvgPath);
    const GradientColorMap Map = CollectGradientColors(Text);
    TVectorDocument Doc;
    NewVectorDocument(Doc);
    ForEachDrawnPath(Text, SvgPath, [&](std::u16string_view Tag, const std::string& Data) {
        const auto Fill = ExtractFill(Tag);
        const std::string Color = Fill ? ResolveFillColor(*Fill, Map, FillColor) : ColorToHex(FillColor);
        pugi::xml_node Path = AppendPathElement(Doc);
        Path.append_attribute("android:pathData").set_value(Data.c_str());
        Path.append_attribute("android:fillColor").set_value(Color.c_str());
    });
    SaveDocument(Doc, XmlPath);
    return true;
}

bool ConvertMonochrome(const std::string& SvgPath, const std::string& XmlPath)
{
    using namespace detail;
    const std::u16string Text = LoadSvgText(SvgPath);
    const std::string White = ColorToHex(clWhite);
    TVectorDocument Doc;
    NewVectorDocument(Doc);
    ForEachDrawnPath(Text, SvgPath, [&](std::u16string_view, const std::string& Data) {
        pugi::xml_node Path = AppendPathElement(Doc);
        Path.append_attribute("android:pathData").set_value(Data.c_str());
        Path.append_attribute("android:fillColor").set_value(White.c_str());
        Path.append_attribute("android:strokeColor").set_value(White.c_str());
    });
    SaveDocument(Doc, XmlPath);
    return true;
}

} // namespace quillmere
