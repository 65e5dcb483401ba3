// What the text reading leaves out of the drawables, found by reading the SVG as XML.
#pragma once

#include "quillmere/Conversion.h"
#include "text/ElementStream.h"
#include "text/SvgScanner.h"
#include "text/TextLayers.h"
#include "viewport/Viewport.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The findings for SvgBytes, whose decoded text the text reading searched as Text and
// drew Drawn from, Gradients being Text's gradient colours; RootProblems are the root's
// values MapRootViewport read otherwise than written; SvgName names the file in the finding that it is no
// SVG or has nothing to draw. Reading the SVG as XML here changes nothing the drawables copy.
TReport ReportTextReading(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                          const TRootProblems& RootProblems, const TTextLayers& Drawn, const std::string& SvgName);

// The same, for the text reading that searched the file's bytes as Text.
TReport ReportTextReading(std::string_view SvgBytes, const TByteText& Text, TGradientColors& Gradients,
                          const TRootProblems& RootProblems, const TTextLayers& Drawn, const std::string& SvgName);

// What reading the SVG as XML finds: all the report takes from the XML, none of it from
// the text search, so that it can be read while the layers are written.
struct TXmlFindings {
    // By line; a file that is no SVG (not XML, or its root no svg element) has the one
    // finding that says so, its subject left for CompleteReport.
    TReport Findings;
    bool RootIsSvg = true;
};

// The XML's findings for ReportTextReading's SvgBytes, Text, Gradients and RootProblems.
TXmlFindings ReadXmlFindings(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                             const TRootProblems& RootProblems);
TXmlFindings ReadXmlFindings(std::string_view SvgBytes, const TByteText& Text, TGradientColors& Gradients,
                             const TRootProblems& RootProblems);

// The same read in pieces of about PieceSize bytes only; nothing where the pieces could
// be read otherwise than a tree of the whole document, which ReadXmlFindings then reads instead.
std::optional<TXmlFindings> ReadXmlFindingsByStream(std::string_view SvgBytes, std::u16string_view Text,
                                                    TGradientColors& Gradients, const TRootProblems& RootProblems,
                                                    std::size_t PieceSize = StreamPieceSize);

// The same read as a tree of the whole document.
TXmlFindings ReadXmlFindingsByTree(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                                   const TRootProblems& RootProblems);

// ReportTextReading's findings: Xml's and those of the text search in Text, which drew Drawn.
TReport CompleteReport(TXmlFindings Xml, std::u16string_view Text, const TTextLayers& Drawn, const std::string& SvgName);
TReport CompleteReport(TXmlFindings Xml, const TByteText& Text, const TTextLayers& Drawn, const std::string& SvgName);

} // namespace quillmere::detail
