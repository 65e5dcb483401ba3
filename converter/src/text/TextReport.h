// What the text reading leaves out of the drawables, found by reading the SVG as XML.
#pragma once

#include "quillmere/Conversion.h"
#include "text/ElementStream.h"
#include "text/SvgScanner.h"

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The findings for SvgBytes, whose decoded text the text reading searched as Text and
// drew Paths paths from, Gradients being Text's gradient colours; ViewportProblem is MapViewport's reason for leaving the SVG
// unmapped, empty when it mapped it. Reading the SVG as XML here changes nothing the
// drawables copy.
TReport ReportTextReading(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                          const std::string& ViewportProblem, std::size_t Paths);

// The same, for the text reading that searched the file's bytes as Text.
TReport ReportTextReading(std::string_view SvgBytes, const TByteText& Text, TGradientColors& Gradients,
                          const std::string& ViewportProblem, std::size_t Paths);

// What reading the SVG as XML finds: all the report takes from the XML, none of it from
// the text search, so that it can be read while the layers are written.
struct TXmlFindings {
    // By line; an SVG whose root is no svg element has the one finding that says so.
    TReport Findings;
    bool RootIsSvg = true;
};

// The XML's findings for ReportTextReading's SvgBytes, Text, Gradients and ViewportProblem.
TXmlFindings ReadXmlFindings(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                             const std::string& ViewportProblem);
TXmlFindings ReadXmlFindings(std::string_view SvgBytes, const TByteText& Text, TGradientColors& Gradients,
                             const std::string& ViewportProblem);

// The same read in pieces of about PieceSize bytes only; nothing where the pieces could
// be read otherwise than a tree of the whole document, which ReadXmlFindings then reads instead.
std::optional<TXmlFindings> ReadXmlFindingsByStream(std::string_view SvgBytes, std::u16string_view Text,
                                                    TGradientColors& Gradients, const std::string& ViewportProblem,
                                                    std::size_t PieceSize = StreamPieceSize);

// The same read as a tree of the whole document.
TXmlFindings ReadXmlFindingsByTree(std::string_view SvgBytes, std::u16string_view Text, TGradientColors& Gradients,
                                   const std::string& ViewportProblem);

// ReportTextReading's findings: Xml's and those of the text search in Text, which drew Paths paths.
TReport CompleteReport(TXmlFindings Xml, std::u16string_view Text, std::size_t Paths);
TReport CompleteReport(TXmlFindings Xml, const TByteText& Text, std::size_t Paths);

} // namespace quillmere::detail
