#include "report/ElementStream.h"

#include <expat.h>

#include <algorithm>
#include <deque>
#include <exception>
#include <new>
#include <string>
#include <vector>

namespace quillmere::detail {

namespace {

// Large enough that a call into the parser costs nothing beside the bytes it reads.
constexpr std::size_t ChunkSize = 64 * 1024;

// Whether Xml refers to an entity other than the five every XML document has.
bool RefersToOtherEntities(std::string_view Xml)
{
    for (std::size_t At = Xml.find('&'); At != std::string_view::npos; At = Xml.find('&', At + 1)) {
        const std::string_view Reference = Xml.substr(At + 1);
        if (!Reference.starts_with('#') && !Reference.starts_with("amp;") && !Reference.starts_with("lt;") &&
            !Reference.starts_with("gt;") && !Reference.starts_with("quot;") && !Reference.starts_with("apos;"))
            return true;
    }
    return false;
}

struct TOpenElement {
    std::string Name;
    bool KeepsText = false;
    // Whether the last text read continues the element's last run.
    bool InRun = false;
    std::vector<std::string> Runs;
};

class TStream {
public:
    TStream(std::string_view Xml, TElementVisitor& Visitor)
        : Xml(Xml), Visitor(Visitor), Parser(XML_ParserCreate("UTF-8"))
    {
        if (!Parser)
            throw std::bad_alloc();
        XML_SetUserData(Parser, this);
        XML_SetElementHandler(Parser, OnStart, OnEnd);
        XML_SetStartDoctypeDeclHandler(Parser, OnDoctype);
        XML_SetSkippedEntityHandler(Parser, OnSkippedEntity);
    }
    ~TStream() { XML_ParserFree(Parser); }
    TStream(const TStream&) = delete;
    TStream& operator=(const TStream&) = delete;

    bool Read()
    {
        for (std::string_view Unread = Xml;;) {
            const std::size_t Size = std::min(ChunkSize, Unread.size());
            const bool Last = Size == Unread.size();
            if (XML_Parse(Parser, Unread.data(), static_cast<int>(Size), Last) != XML_STATUS_OK)
                break;
            if (Last)
                return true;
            Unread.remove_prefix(Size);
        }
        if (Error)
            std::rethrow_exception(Error);
        return End == TEnd::Stopped;
    }

private:
    enum class TEnd { Reading, Stopped, Doubtful };

    // The parser is C: nothing may unwind through it. Once stopped, it may still call
    // back, for the end of an empty element's tag, and is not listened to.
    template <typename F>
    static void Guarded(void* Data, F&& Handle)
    {
        TStream& Stream = *static_cast<TStream*>(Data);
        if (Stream.End != TEnd::Reading)
            return;
        try {
            Handle(Stream);
        } catch (...) {
            Stream.Error = std::current_exception();
            Stream.Finish(TEnd::Doubtful);
        }
    }

    void Finish(TEnd Why)
    {
        End = Why;
        XML_StopParser(Parser, XML_FALSE);
    }

    void Start(const XML_Char* Name, const XML_Char** Attributes)
    {
        if (!Open.empty())
            Open.back().InRun = false;
        AttributeViews.clear();
        for (; *Attributes; Attributes += 2)
            AttributeViews.push_back({Attributes[0], Attributes[1]});
        TOpenElement& Element = Open.emplace_back();
        Element.Name = Name;
        // The byte index is the "<"'s; a tree gives the name's.
        const auto Offset = static_cast<std::size_t>(XML_GetCurrentByteIndex(Parser)) + 1;
        const TNext Next = Visitor.Enter({Element.Name, AttributeViews, Offset, true});
        if (Next == TNext::Stop)
            return Finish(TEnd::Stopped);
        Element.KeepsText = Next == TNext::DescendKeepingText;
        ListenToText(Element.KeepsText);
    }

    void Close()
    {
        TextViews.assign(Open.back().Runs.begin(), Open.back().Runs.end());
        Visitor.Leave(TextViews);
        Open.pop_back();
        if (!Open.empty())
            Open.back().InRun = false;
        ListenToText(!Open.empty() && Open.back().KeepsText);
    }

    void Text(const XML_Char* Characters, int Length)
    {
        TOpenElement& Element = Open.back();
        if (!Element.InRun)
            Element.Runs.emplace_back();
        Element.InRun = true;
        Element.Runs.back().append(Characters, static_cast<std::size_t>(Length));
    }

    // Text is read only inside the elements that keep it: elsewhere the parser need not
    // call back for every line end between two tags.
    void ListenToText(bool Listen)
    {
        if (Listen == Listening)
            return;
        Listening = Listen;
        XML_SetCharacterDataHandler(Parser, Listen ? OnText : nullptr);
        XML_SetCdataSectionHandler(Parser, Listen ? OnBreak : nullptr, Listen ? OnBreak : nullptr);
        XML_SetCommentHandler(Parser, Listen ? OnComment : nullptr);
        XML_SetProcessingInstructionHandler(Parser, Listen ? OnInstruction : nullptr);
    }

    static void XMLCALL OnStart(void* Data, const XML_Char* Name, const XML_Char** Attributes)
    {
        Guarded(Data, [&](TStream& Stream) { Stream.Start(Name, Attributes); });
    }
    static void XMLCALL OnEnd(void* Data, const XML_Char*)
    {
        Guarded(Data, [](TStream& Stream) { Stream.Close(); });
    }
    static void XMLCALL OnText(void* Data, const XML_Char* Characters, int Length)
    {
        Guarded(Data, [&](TStream& Stream) { Stream.Text(Characters, Length); });
    }
    // A comment, a processing instruction and each end of a CDATA section end a run of text.
    static void XMLCALL OnBreak(void* Data)
    {
        Guarded(Data, [](TStream& Stream) { Stream.Open.back().InRun = false; });
    }
    static void XMLCALL OnComment(void* Data, const XML_Char*) { OnBreak(Data); }
    static void XMLCALL OnInstruction(void* Data, const XML_Char*, const XML_Char*) { OnBreak(Data); }
    // An internal subset can declare entities and default attributes that a tree without
    // a DTD does not have. With an external one, the parser drops a reference to an
    // entity it does not know from an attribute value, where a tree keeps it as written.
    static void XMLCALL OnDoctype(void* Data, const XML_Char*, const XML_Char* SystemId, const XML_Char*,
                                  int HasInternalSubset)
    {
        Guarded(Data, [&](TStream& Stream) {
            if (HasInternalSubset || (SystemId && RefersToOtherEntities(Stream.Xml)))
                Stream.Finish(TEnd::Doubtful);
        });
    }
    static void XMLCALL OnSkippedEntity(void* Data, const XML_Char*, int)
    {
        Guarded(Data, [](TStream& Stream) { Stream.Finish(TEnd::Doubtful); });
    }

    std::string_view Xml;
    TElementVisitor& Visitor;
    XML_Parser Parser;
    TEnd End = TEnd::Reading;
    std::exception_ptr Error;
    bool Listening = false;
    // A deque keeps each open element's name where it is while deeper ones come and go.
    std::deque<TOpenElement> Open;
    std::vector<TAttributeView> AttributeViews;
    std::vector<std::string_view> TextViews;
};

} // namespace

bool StreamElements(std::string_view Xml, TElementVisitor& Visitor)
{
    TStream Stream(Xml, Visitor);
    return Stream.Read();
}

} // namespace quillmere::detail
