// Each input is an SVG file's bytes. The text reading's report reads its XML as a stream
// and falls back to a tree of the whole document where the two could differ: wherever the
// stream does not fall back, the report is the tree's to the letter.

#include "FuzzCheck.h"

#include "output/Viewport.h"
#include "report/TextReport.h"
#include "SvgText.h"
#include "text/RootTag.h"
#include "text/SvgScanner.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace {

using namespace quillmere::detail;

std::string Describe(const quillmere::TReport& Report)
{
    std::string Text;
    for (const quillmere::TFinding& Finding : Report)
        Text += Finding.Subject + " | " + Finding.Effect + " | " + std::to_string(Finding.Count) + " | " +
                std::to_string(Finding.Line) + " | " + (Finding.KeptByFullReading ? "kept" : "lost") + "\n";
    return Text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
    const std::string_view Bytes(reinterpret_cast<const char*>(Data), Size);
    std::u16string Text;
    try {
        Text = DecodeSvgFileText(Bytes);
    } catch (const quillmere::EConvertError&) {
        // No conversion reaches the report then.
        return 0;
    }
    std::string Problem;
    MapViewport(ReadRootSvgAttributes(Text), ViewportSize, Problem);
    TGradientColors Gradients(Text);
    auto Stream = ReadXmlFindingsByStream(Bytes, Text, Gradients, Problem);
    if (!Stream)
        return 0;
    const std::string Streamed = Describe(CompleteReport(std::move(*Stream), Text, 1));
    const std::string Tree = Describe(CompleteReport(ReadXmlFindingsByTree(Bytes, Text, Gradients, Problem), Text, 1));
    if (Streamed != Tree)
        quillmere::fuzz::Fail("the stream's report is not the tree's", "stream:\n" + Streamed + "tree:\n" + Tree);
    return 0;
}
