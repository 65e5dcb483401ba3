#include "text/TextReading.h"

#include "report/TextReport.h"
#include "SvgText.h"
#include "text/RootTag.h"
#include "text/SvgScanner.h"
#include "text/TextLayers.h"

#include <future>

namespace quillmere::detail {

namespace {

// From this size on a thread costs far less than the XML reading it takes off the layers' way.
constexpr std::size_t XmlOnItsOwnThreadFrom = 1 << 20;

template <typename TText>
TViewportMapping MappingOf(const TText& Text, double Scale, std::string& Problem)
{
    const auto Mapping = MapViewport(ReadRootSvgAttributes(Text), ViewportSize, Problem);
    return ScaledAboutCentre(Mapping.value_or(TViewportMapping{}), Scale, ViewportSize);
}

// WriteTextReading over Text, the decoded text or the file's bytes.
template <typename TText>
TReport ReadText(std::string_view SvgBytes, const TText& Text, const std::string& SvgName,
                 const TConvertOptions& Options, const TLayerSinks& Layers)
{
    std::string Problem;
    const TViewportMapping Mapping = MappingOf(Text, Options.Scale, Problem);
    // A large SVG's XML is read on another core while its layers are written: the XML
    // parser takes longer over it than the text search. The two share nothing they change.
    std::future<TXmlFindings> Xml =
        std::async(SvgBytes.size() >= XmlOnItsOwnThreadFrom ? std::launch::async : std::launch::deferred, [&] {
            TGradientColors XmlGradients(Text);
            return ReadXmlFindings(SvgBytes, Text, XmlGradients, Problem);
        });
    TGradientColors Gradients(Text);
    const std::size_t Paths =
        WriteTextLayers(Text, SvgName, Options.FillColor, Mapping, Gradients, &Layers.Foreground, &Layers.Monochrome);
    return CompleteReport(Xml.get(), Text, Paths);
}

} // namespace

TViewportMapping TextMapping(std::u16string_view Text, double Scale, std::string& Problem)
{
    return MappingOf(Text, Scale, Problem);
}

// A large SVG is searched in its bytes: its UTF-16 copy would take twice its size.
TReport WriteTextReading(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options,
                         const TLayerSinks& Layers, TTextSearch Search)
{
    if (Search == TTextSearch::BytesWhereAlike) {
        if (const auto Bytes = SearchableBytes(SvgBytes))
            return ReadText(SvgBytes, *Bytes, SvgName, Options, Layers);
    }
    const std::u16string Text = DecodeSvgFileText(SvgBytes, SvgName);
    return ReadText(SvgBytes, std::u16string_view(Text), SvgName, Options, Layers);
}

} // namespace quillmere::detail
