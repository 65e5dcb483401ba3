// Path data read exactly as Android's VectorDrawable reads its android:pathData.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::drawing {

// Path data Android would refuse or misdraw; Position is the offset of the offending command.
class EPathDataError : public std::runtime_error {
public:
    EPathDataError(const std::string& Message, std::size_t Position)
        : std::runtime_error(Message), Position(Position) {}
    std::size_t Position;
};

// Each command letter as written, with the numbers Android gives it.
struct TPathData {
    struct TCommand {
        char Verb = 0;
        // Offset of the letter in the text.
        std::size_t Position = 0;
        // Its numbers: Numbers[First] onwards, Count of them.
        std::size_t First = 0;
        std::size_t Count = 0;
    };
    std::vector<TCommand> Commands;
    std::vector<float> Numbers;
};

// How many numbers one use of Verb takes (m: 2, a: 7, z: 0, ...); 0 for a letter that is no command.
std::size_t CommandArity(char Verb);

// Text split into commands and numbers as Android splits it: numbers end only at white space, a
// comma, a '-' that does not follow an exponent's 'e' or 'E', or a second '.', so "00-1" is the
// two numbers 00 and -1. Throws EPathDataError where Android fails: empty text, a letter that is
// no command, a number it cannot read, and a command whose numbers are not a whole multiple of
// what it takes (Android then aborts, or borrows the next command's numbers and draws garbage).
TPathData ReadPathData(std::string_view Text);

} // namespace quillmere::drawing
