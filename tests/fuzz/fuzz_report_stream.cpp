// Each input is an SVG file's bytes. The text reading's report reads its XML in pieces
// and falls back to a tree of the whole document where the two could differ: wherever the
// pieces do not fall back, the report is the tree's to the letter, in pieces of the usual
// size and in pieces small enough to cut the input wherever it can be cut.

#include "FuzzCheck.h"

#include "text/SvgText.h"
#include "text/TextReport.h"
#include "viewport/Viewport.h"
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
    const TRootProblems Problem = MapRootViewport(ReadRootSvgAttributes(Text), ViewportSize).Problems;
    TGradientColors Gradients(Text);
    const std::string Tree = Describe(CompleteReport(ReadXmlFindingsByTree(Bytes, Text, Gradients, Problem), Text, {1}, "x.svg"));
    for (const std::size_t PieceSize : {StreamPieceSize, std::size_t{1} + Size % 64}) {
        auto Pieces = ReadXmlFindingsByStream(Bytes, Text, Gradients, Problem, PieceSize);
        if (!Pieces)
            continue;
        const std::string Read = Describe(CompleteReport(std::move(*Pieces), Text, {1}, "x.svg"));
        if (Read != Tree)
            quillmere::fuzz::Fail("the report read in pieces of " + std::to_string(PieceSize) + " bytes is not the tree's",
                                  "pieces:\n" + Read + "tree:\n" + Tree);
    }
    return 0;
}
