#include "text/TextReading.h"

#include "text/SvgText.h"
#include "text/TextReport.h"
#include "viewport/Viewport.h"
#include "text/RootTag.h"
#include "text/SvgScanner.h"
#include "text/TextLayers.h"

#include <future>

namespace quillmere::detail {

namespace {

// From this size on a thread costs far less than the XML reading it takes off the layers' way.
constexpr std::size_t XmlOnItsOwnThreadFrom = 1 << 20;

template <typename TText>
TRootViewport RootOf(const TText& Text, double Scale)
{
    TRootViewport Root = MapRootViewport(ReadRootSvgAttributes(Text), ViewportSize);
    Root.Mapping = ScaledAboutCentre(Root.Mapping, Scale, ViewportSize);
    return Root;
}

// WriteTextReading over Text, the decoded text or the file's bytes.
template <typename TText>
TReport ReadText(std::string_view SvgBytes, const TText& Text, const std::string& SvgName,
                 const TConvertOptions& Options, const TLayerSinks& Layers)
{
    const TRootViewport Root = RootOf(Text, Options.Scale);
    TGradientColors Gradients(Text);
    // A large SVG's XML is read on another core while its layers are written: parsing it
    // is a large share of the work. The two then share nothing they change; a small
    // SVG's is read after its layers, with their gradient colours.
    const bool OwnThread = SvgBytes.size() >= XmlOnItsOwnThreadFrom;
    std::future<TXmlFindings> Xml = std::async(OwnThread ? std::launch::async : std::launch::deferred, [&] {
        if (!OwnThread)
            return ReadXmlFindings(SvgBytes, Text, Gradients, Root.Problems);
        TGradientColors XmlGradients(Text);
        return ReadXmlFindings(SvgBytes, Text, XmlGradients, Root.Problems);
    });
    const TTextLayers Drawn =
        WriteTextLayers(Text, SvgName, Options.FillColor, Root.Mapping, Gradients, &Layers.Foreground, &Layers.Monochrome);
    return CompleteReport(Xml.get(), Text, Drawn, SvgName);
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

TReport WriteTextReading(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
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
