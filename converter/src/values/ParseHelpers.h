// What every SVG value's parser reads alike: white space, separators and numbers.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace quillmere::detail {

// Powers of ten a double holds exactly: a number of few digits is read, and rounded to
// few digits, in one exact operation with them.
inline constexpr std::array<double, 23> ExactPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                            1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                            1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// Pos moved past the white space at Pos.
std::size_t SkipSpaces(std::string_view Text, std::size_t Pos);

// Pos moved past a separator of a list of numbers: white space with at most one comma in it.
std::size_t SkipCommaSpaces(std::string_view Text, std::size_t Pos);

// Whether nothing but white space is left from Pos on.
bool OnlySpacesFrom(std::string_view Text, std::size_t Pos);

// One number as path data and transform lists write it at Pos (sign, digits, a point
// with or without digits after it, an exponent only where digits follow its "e"); Pos
// moves past it. One too large for a double is infinite, one too small zero. nullopt,
// Pos unmoved, when none starts there.
std::optional<double> ReadNumber(std::string_view Text, std::size_t& Pos);

// One number as other attributes and CSS write it at Pos: as ReadNumber, but a point
// needs a digit after it ("5." is no number) and the value must fit a double. nullopt,
// Pos unmoved, otherwise.
std::optional<double> ReadAttributeNumber(std::string_view Text, std::size_t& Pos);

} // namespace quillmere::detail
