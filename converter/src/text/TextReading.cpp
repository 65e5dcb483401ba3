#include "text/TextReading.h"

#include "output/MonochromeTones.h"
#include "output/PaintedArea.h"
#include "text/SvgText.h"
#include "text/TextReport.h"
#include "viewport/Viewport.h"
#include "text/RootTag.h"
#include "text/SvgScanner.h"
#include "text/TextLayers.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <future>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace quillmere::detail {

namespace {

// From this size on a thread costs far less than the XML reading, or the measuring of the
// painted area, it takes off the layers' way.
constexpr std::size_t OwnThreadsFrom = 1 << 20;

template <typename TText>
TRootViewport RootOf(const TText& Text, double Scale)
{
    TRootViewport Root = MapRootViewport(ReadRootSvgAttributes(Text), ViewportSize);
    Root.Mapping = ScaledAboutCentre(Root.Mapping, Scale, ViewportSize);
    return Root;
}

// What the foreground of the text reading paints, and in how many colours, gathered as its
// paths are written. A large SVG's paths are measured on another core, handed over in
// batches a bounded number ahead, so that the layers are written meanwhile.
class TPaintedPaths {
public:
    TPaintedPaths(const TViewportMapping& Mapping, bool OwnThread)
        : Matrix{Mapping.ScaleX, 0, 0, Mapping.ScaleY, Mapping.TranslateX, Mapping.TranslateY},
          Handler([this](std::string_view Data, std::string_view Color) { Add(Data, Color); })
    {
        if (OwnThread)
            Worker = std::thread([this] { Work(); });
    }
    ~TPaintedPaths()
    {
        if (Worker.joinable())
            Stop();
    }
    TPaintedPaths(const TPaintedPaths&) = delete;
    TPaintedPaths& operator=(const TPaintedPaths&) = delete;

    const TPaintedPathHandler* Handle() const { return &Handler; }
    // The area, once every path is measured; rethrows what measuring one threw.
    const TPaintedArea& Area()
    {
        Finish();
        if (Failure)
            std::rethrow_exception(Failure);
        return Painted;
    }
    bool SeveralColors() const { return Colors.size() > 1; }

private:
    // Paths handed over at a time, and batches waiting at the most.
    static constexpr std::size_t BatchSize = 256, MaxWaiting = 16;

    void Add(std::string_view Data, std::string_view Color)
    {
        if (Colors.size() < 2 && std::find(Colors.begin(), Colors.end(), Color) == Colors.end())
            Colors.emplace_back(Color);
        if (!Worker.joinable()) {
            Measure(Data);
            return;
        }
        Batch.emplace_back(Data);
        if (Batch.size() == BatchSize)
            Hand();
    }

    void Measure(std::string_view Data)
    {
        // Android fills with the non-zero rule.
        bool Error = false;
        TOutline Outline = ParsePathData(Data, Error);
        Outline.Transform(Matrix);
        Painted.AddFill(Outline, false);
    }

    void Hand()
    {
        std::unique_lock Guard(Lock);
        Taken.wait(Guard, [this] { return Waiting.size() < MaxWaiting; });
        Waiting.push_back(std::move(Batch));
        Batch.clear();
        Handed.notify_one();
    }

    void Work()
    {
        for (;;) {
            std::vector<std::string> Next;
            {
                std::unique_lock Guard(Lock);
                Handed.wait(Guard, [this] { return !Waiting.empty() || Done; });
                if (Waiting.empty())
                    return;
                Next = std::move(Waiting.front());
                Waiting.pop_front();
                Taken.notify_one();
            }
            if (Failure)
                continue;
            try {
                for (const std::string& Data : Next)
                    Measure(Data);
            } catch (...) {
                Failure = std::current_exception();
            }
        }
    }

    // Hands over the last batch and waits until every path is measured.
    void Finish()
    {
        if (!Worker.joinable())
            return;
        if (!Batch.empty())
            Hand();
        Stop();
    }

    void Stop()
    {
        {
            std::lock_guard Guard(Lock);
            Done = true;
        }
        Handed.notify_one();
        Worker.join();
    }

    TMatrix Matrix;
    TPaintedPathHandler Handler;
    TPaintedArea Painted;
    std::vector<std::string> Colors;
    std::vector<std::string> Batch;
    std::deque<std::vector<std::string>> Waiting;
    std::mutex Lock;
    std::condition_variable Handed, Taken;
    bool Done = false;
    std::exception_ptr Failure;
    std::thread Worker;
};

// Whether the SVG's bytes name two colours or more in a fill, stroke or stop colour, as an
// attribute or a style declaration: the picture the text search may not draw whole, whose
// colours its silhouette merges all the same.
bool NamesSeveralColors(std::string_view Bytes)
{
    std::string First;
    for (const std::string_view Property : {"fill", "stroke", "stop-color"}) {
        for (std::size_t At = Bytes.find(Property); At != std::string_view::npos; At = Bytes.find(Property, At + 1)) {
            std::size_t I = At + Property.size();
            while (I < Bytes.size() && (Bytes[I] == ' ' || Bytes[I] == '\t'))
                ++I;
            if (I >= Bytes.size() || (Bytes[I] != '=' && Bytes[I] != ':'))
                continue;
            ++I;
            while (I < Bytes.size() && (Bytes[I] == ' ' || Bytes[I] == '\t' || Bytes[I] == '"' || Bytes[I] == '\''))
                ++I;
            std::string Value;
            constexpr std::string_view Ends = "\"';>} \t\r\n/";
            while (I < Bytes.size() && Value.size() < 64 && Ends.find(Bytes[I]) == std::string_view::npos) {
                const char C = Bytes[I++];
                Value += C >= 'A' && C <= 'Z' ? static_cast<char>(C + 32) : C;
            }
            if (Value.empty() || Value == "none" || Value == "transparent" || Value == "inherit" ||
                Value == "currentcolor" || Value.starts_with("url("))
                continue;
            if (First.empty())
                First = Value;
            else if (Value != First)
                return true;
        }
    }
    return false;
}

// The scale that fits what the foreground of Text paints into the safe zone.
template <typename TText>
double FitScale(const TText& Text, const std::string& SvgName, const TConvertOptions& Options)
{
    const TRootViewport Root = RootOf(Text, 1.0);
    TGradientColors Gradients(Text);
    TPaintedPaths Painted(Root.Mapping, false);
    WriteTextLayers(Text, SvgName, Options.FillColor, Root.Mapping, Gradients, nullptr, nullptr, Painted.Handle());
    return SafeZoneFitScale(Painted.Area());
}

// WriteTextReading over Text, the decoded text or the file's bytes.
template <typename TText>
TLayersResult ReadText(std::string_view SvgBytes, const TText& Text, const std::string& SvgName,
                       const TConvertOptions& Options, const TLayerSinks& Layers)
{
    TLayersResult Result;
    Result.Scale = Options.FitSafeZone ? FitScale(Text, SvgName, Options) : Options.Scale;
    const TRootViewport Root = RootOf(Text, Result.Scale);
    TGradientColors Gradients(Text);
    // A large SVG's XML is read on another core while its layers are written: parsing it
    // is a large share of the work. The two then share nothing they change; a small
    // SVG's is read after its layers, with their gradient colours.
    const bool OwnThread = SvgBytes.size() >= OwnThreadsFrom;
    std::future<TXmlFindings> Xml = std::async(OwnThread ? std::launch::async : std::launch::deferred, [&] {
        if (!OwnThread)
            return ReadXmlFindings(SvgBytes, Text, Gradients, Root.Problems);
        TGradientColors XmlGradients(Text);
        return ReadXmlFindings(SvgBytes, Text, XmlGradients, Root.Problems);
    });
    TPaintedPaths Painted(Root.Mapping, OwnThread);
    const TTextLayers Drawn = WriteTextLayers(Text, SvgName, Options.FillColor, Root.Mapping, Gradients,
                                              &Layers.Foreground, &Layers.Monochrome, Painted.Handle());
    Result.Report = CompleteReport(Xml.get(), Text, Drawn, SvgName);
    if (Painted.SeveralColors() || NamesSeveralColors(SvgBytes))
        Result.Report.push_back(MergedColorsFinding(TReading::Text));
    if (auto Placement = SafeZoneFinding(Painted.Area()))
        Result.Report.push_back(std::move(*Placement));
    return Result;
}

// Read's answer for the text the search runs over, the file's bytes or their UTF-16
// decoding, as Search allows. A large SVG is searched in its bytes where they give the
// same matches: its UTF-16 copy would take twice its size.
template <typename TRead>
auto WithSearchedText(std::string_view SvgBytes, const std::string& SvgName, TTextSearch Search, TRead&& Read)
{
    if (Search == TTextSearch::BytesWhereAlike) {
        if (const auto Bytes = SearchableBytes(SvgBytes))
            return Read(*Bytes);
    }
    const std::u16string Text = DecodeSvgFileText(SvgBytes, SvgName);
    return Read(std::u16string_view(Text));
}

} // namespace

TLayersResult WriteTextReading(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                               const TLayerSinks& Layers, TTextSearch Search)
{
    return WithSearchedText(SvgBytes, SvgName, Search,
                            [&](const auto& Text) { return ReadText(SvgBytes, Text, SvgName, Options, Layers); });
}

void WriteTextReadingLayers(std::string_view SvgBytes, const std::string& SvgName, TColor FillColor,
                            TLayerSink* Foreground, TLayerSink* Monochrome)
{
    WithSearchedText(SvgBytes, SvgName, TTextSearch::BytesWhereAlike, [&](const auto& Text) {
        TGradientColors Gradients(Text);
        WriteTextLayers(Text, SvgName, FillColor, RootOf(Text, 1.0).Mapping, Gradients, Foreground, Monochrome);
    });
}

} // namespace quillmere::detail
