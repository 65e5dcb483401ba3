// What the text reading leaves out of the drawables, found by reading the SVG as XML.
#pragma once

#include "quillmere/SvgXmlConverter.h"
#include "text/SvgScanner.h"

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

} // namespace quillmere::detail
