// SVG shapes on which a backtracking regular-expression engine, used one call per
// match, needs time quadratic in the text's length, a reader that tries each rule of a
// style sheet on each element time of their product, one that copies a marker at each
// vertex output of their product, one that cuts each shape by all drawn over it work
// of the square of the shapes, or one that checks each attribute of a tag against those
// before it, or looks past its value, work of the square of its attributes.
#pragma once

#include <cstddef>
#include <string>

namespace quillmere::bench {

enum class THostileShape {
    // One line of gradients whose colours sit only in style attributes.
    GradientsStyledOnOneLine,
    // Path tags with the only ">" at the very end of the file.
    PathTagsClosedAtTheEnd,
    // One path whose d value is the whole file.
    OneHugePathData,
    // Paths whose fills name gradients that do not exist.
    FillsNamingMissingGradients,
    // A UTF-16 file with an unpaired surrogate between every two paths.
    Utf16WithUnpairedSurrogates,
    // A style sheet of type rules, each picking every one of 3,000 paths after it.
    TypeRulesOverManyPaths,
    // One path whose every vertex takes a marker of a hundred points.
    MarkerAtEveryVertex,
    // Curves each dashed into a thousand dashes, together far more than a drawable holds.
    CurvesOfTinyDashes,
    // Opaque stars of forty points in colours of their own, each over many drawn before it,
    // which the themed icon's tones cut one out of another.
    StarsOverEachOther,
    // One start tag of attributes each after every one before it, half of them repeated, each
    // value a reference to an entity the file does not declare.
    AttributesOfOneTag,
};

// The file's bytes for Count repetitions of the shape's unit.
std::string MakeHostileSvg(THostileShape Shape, std::size_t Count);

// Repetitions that make a file of about MinBytes.
std::size_t HostileCountFor(THostileShape Shape, std::size_t MinBytes);

} // namespace quillmere::bench
