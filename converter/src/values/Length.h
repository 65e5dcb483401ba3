// A length: a number and its unit, and what it comes to in user units.
#pragma once

#include <optional>
#include <string_view>

namespace quillmere::detail {

enum class TLengthUnit { None, Px, Pt, Pc, Mm, Cm, In, Em, Ex, Percent };

struct TLength {
    double Value = 0;
    TLengthUnit Unit = TLengthUnit::None;
};

// The length Text holds: a number directly followed by a unit or none, white space around
// it allowed; units in either case. nullopt for anything else.
std::optional<TLength> ParseLength(std::string_view Text);

// Length in user units, where one px is one user unit and em and ex are taken at the
// default font size of 16 px; nullopt for a percentage, which has no size without a reference.
std::optional<double> AbsoluteUserUnits(const TLength& Length);

// Length in user units, a percentage taken of PercentReference.
double UserUnits(const TLength& Length, double PercentReference);

} // namespace quillmere::detail
