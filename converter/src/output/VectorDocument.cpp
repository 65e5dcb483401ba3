#include "output/FileIo.h"
#include "SvgText.h"
#include "text/SvgScanner.h"
#include "output/VectorDocument.h"
#include "XmlText.h"

#include <exception>
#include <optional>

namespace quillmere {

namespace detail {

namespace {

constexpr const char* AndroidNamespace = "http://schemas.android.com/apk/res/android";

// A new path element under the root, between the indentation text nodes that keep the file readable.
pugi::xml_node AppendPathElement(TVectorDocument& Doc)
{
    if (!Doc.HasChildren)
        Doc.Root.append_child(pugi::node_pcdata).set_value("\n");
    Doc.HasChildren = true;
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
    void Check() const
    {
        if (Error)
            std::rethrow_exception(Error);
    }

private:
    TReplacingFile& File;
    std::exception_ptr Error;
};

class TStringWriter : public pugi::xml_writer {
public:
    void write(const void* Data, size_t Size) override { Text.append(static_cast<const char*>(Data), Size); }
    std::string Text;
};

constexpr auto PrintFlags = pugi::format_raw | pugi::format_no_declaration;

// Builds the vector document and writes it out as pugixml prints it, but a batch of
// paths at a time: a drawable of a hundred thousand paths never holds them all in the
// object model at once. Nothing reaches the file system before the first batch is full.
class TDrawableOutput {
public:
    explicit TDrawableOutput(std::string XmlPath) : XmlPath(std::move(XmlPath))
    {
        NewVectorDocument(Doc);
        // The root's start and end tags, as pugixml writes them around its content; a
        // private-use character marks where the content goes.
        constexpr std::string_view ContentMark = "\xEE\x80\x80";
        pugi::xml_node Marker = Doc.Root.append_child(pugi::node_pcdata);
        Marker.set_value(ContentMark.data());
        TStringWriter Frame;
        Doc.Document.save(Frame, "", PrintFlags, pugi::encoding_utf8);
        Doc.Root.remove_child(Marker);
        const std::size_t Split = Frame.Text.find(ContentMark);
        Head = Frame.Text.substr(0, Split);
        Tail = Frame.Text.substr(Split + ContentMark.size());
    }

    pugi::xml_node AddPath()
    {
        if (Pending == PathsPerBatch)
            WriteBatch();
        ++Pending;
        return AppendPathElement(Doc);
    }

    void Finish()
    {
        if (!File) {
            // Everything still in memory: one save, the empty root's short form included.
            Open();
            Doc.Document.save(*Writer, "", PrintFlags, pugi::encoding_utf8);
        } else {
            WriteBatch();
            File->Write(Tail);
        }
        Writer->Check();
        File->Commit();
    }

private:
    static constexpr std::size_t PathsPerBatch = 512;

    void Open()
    {
        File.emplace(XmlPath);
        Writer.emplace(*File);
    }

    void WriteBatch()
    {
        if (!File) {
            Open();
            File->Write(Head);
        }
        for (const pugi::xml_node Child : Doc.Root.children())
            Child.print(*Writer, "", PrintFlags, pugi::encoding_utf8);
        Writer->Check();
        Doc.Root.remove_children();
        Pending = 0;
    }

    std::string XmlPath;
    TVectorDocument Doc;
    std::string Head;
    std::string Tail;
    std::optional<TReplacingFile> File;
    std::optional<TFileWriter> Writer;
    std::size_t Pending = 0;
};

// Path data as it will be written; a character XML cannot carry fails the whole
// conversion, and the existing output stays, so the output is always well-formed.
std::string CheckedPathData(std::u16string_view RawData, const std::string& SvgPath)
{
    std::optional<char32_t> Forbidden;
    std::string Data = DecodeAttributeValueToUtf8(RawData, Forbidden);
    if (Forbidden)
        throw EInvalidCharError("The SVG file \"" + SvgPath + "\" holds the character " + CodePointName(*Forbidden) +
                                ", which an XML file cannot hold");
    return Data;
}

// Calls OnPath(Tag, Data) for each path tag that has path data; a tag without data draws nothing.
template <typename F>
void ForEachDrawnPath(std::u16string_view Text, const std::string& SvgPath, F&& OnPath)
{
    for (const std::u16string_view Tag : FindPathTags(Text)) {
        if (const auto Data = ExtractPathData(Tag))
            OnPath(Tag, CheckedPathData(*Data, SvgPath));
    }
}

} // namespace

void NewVectorDocument(TVectorDocument& Doc)
{
    Doc.Document.reset();
    Doc.HasChildren = false;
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
    const std::string Picked = ColorToHex(FillColor);
    TDrawableOutput Output(XmlPath);
    ForEachDrawnPath(Text, SvgPath, [&](std::u16string_view Tag, const std::string& Data) {
        const auto Fill = ExtractFill(Tag);
        const std::string Color = Fill ? ResolveFillColor(*Fill, Map, FillColor) : Picked;
        pugi::xml_node Path = Output.AddPath();
        Path.append_attribute("android:pathData").set_value(Data.c_str());
        Path.append_attribute("android:fillColor").set_value(Color.c_str());
    });
    Output.Finish();
    return true;
}

bool ConvertMonochrome(const std::string& SvgPath, const std::string& XmlPath)
{
    using namespace detail;
    const std::u16string Text = LoadSvgText(SvgPath);
    const std::string White = ColorToHex(clWhite);
    TDrawableOutput Output(XmlPath);
    ForEachDrawnPath(Text, SvgPath, [&](std::u16string_view, const std::string& Data) {
        pugi::xml_node Path = Output.AddPath();
        Path.append_attribute("android:pathData").set_value(Data.c_str());
        Path.append_attribute("android:fillColor").set_value(White.c_str());
        Path.append_attribute("android:strokeColor").set_value(White.c_str());
    });
    Output.Finish();
    return true;
}

} // namespace quillmere
