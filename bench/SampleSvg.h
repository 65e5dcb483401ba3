// Generated icon-like SVG text for benchmarks: many multi-line path tags with fills,
// one-line gradients the fills refer to, and some paths without fill.
#pragma once

#include <cstddef>
#include <string>

namespace quillmere::bench {

// An SVG of at least MinBytes bytes; the same size always gives the same text.
std::string MakeSampleSvg(std::size_t MinBytes);

} // namespace quillmere::bench
