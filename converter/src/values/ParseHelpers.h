// What every SVG value's parser reads alike: white space, separators and numbers.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace quillmere::detail {

// Pos moved past the white space at Pos.
std::size_t SkipSpaces(std::string_view Text, std::size_t Pos);

// Pos moved past a separator of a list of numbers: white space with at most one comma in it.
std::size_t SkipCommaSpaces(std::string_view Text, std::size_t Pos);

// Whether nothing but white space is left from Pos on.
bool OnlySpacesFrom(std::string_view Text, std::size_t Pos);

// One number of SVG's grammar at Pos (sign, digits, fraction, an exponent only where
// digits follow its "e"); Pos moves past it. nullopt, Pos unmoved, when none starts there
// or it is not finite.
std::optional<double> ReadNumber(std::string_view Text, std::size_t& Pos);

} // namespace quillmere::detail
