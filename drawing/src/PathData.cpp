/*
 * Splits a path data string into commands and their numbers, and throws EPathDataError at the
 * first thing it cannot accept. ReadPathData cuts the text at its letters, NumberEnd cuts a
 * command's text into numbers, and ReadFloat converts them. The numbers of all commands share one
 * flat list, in which each command keeps its first index and a count. CommandArity then decides
 * whether the letter is known and the count fits.
 */
#include <quillmere/drawing/PathData.h>

#include "CFloat.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace quillmere::drawing {

namespace {

bool IsLetter(char C)
{
    return (C >= 'A' && C <= 'Z') || (C >= 'a' && C <= 'z');
}

// Where the next command starts: the next letter other than an exponent's.
std::size_t NextStart(std::string_view Text, std::size_t Index)
{
    while (Index < Text.size() && !(IsLetter(Text[Index]) && Text[Index] != 'e' && Text[Index] != 'E'))
        ++Index;
    return Index;
}

// The end of the number that starts at Start, and whether the character there begins the next.
std::size_t NumberEnd(std::string_view Text, std::size_t Start, std::size_t End, bool& KeepSeparator)
{
    KeepSeparator = false;
    bool SeenDot = false;
    bool AfterExponent = false;
    std::size_t Index = Start;
    for (; Index < End; ++Index) {
        const bool PrevExponent = AfterExponent;
        AfterExponent = false;
        const char C = Text[Index];
        if (C == ' ' || C == ',')
            break;
        // A minus sign splits numbers unless it opens this one or follows an exponent: "10-5" is
        // 10 and -5, "1e-5" stays whole.
        if (C == '-' && Index != Start && !PrevExponent) {
            KeepSeparator = true;
            break;
        }
        if (C == '.') {
            // A second dot starts a new number, so "1.5.25" reads as 1.5 and .25.
            if (SeenDot) {
                KeepSeparator = true;
                break;
            }
            SeenDot = true;
        }
        AfterExponent = C == 'e' || C == 'E';
    }
    return Index;
}

// Android reads each number with strtof from its first character, in the C locale; a window's
// process may run in another, so the C locale is asked for by name.
float ReadFloat(const char* Start, bool& Failed)
{
    char* End = nullptr;
    // A successful conversion leaves errno as it was, so an old ERANGE has to be cleared first.
    errno = 0;
    const float Value = StrtofC(Start, &End);
    Failed = (std::isinf(Value) && errno == ERANGE) || End == Start;
    return Value;
}

std::string Quote(std::string_view Text)
{
    return "\"" + std::string(Text) + "\"";
}

} // namespace

std::size_t CommandArity(char Verb)
{
    switch (Verb) {
    case 'M': case 'm': case 'L': case 'l': case 'T': case 't':
        return 2;
    case 'H': case 'h': case 'V': case 'v':
        return 1;
    case 'C': case 'c':
        return 6;
    case 'S': case 's': case 'Q': case 'q':
        return 4;
    case 'A': case 'a':
        return 7;
    // 0 stands both for z, which takes no numbers, and for characters that are no command;
    // ReadPathData tells them apart.
    default:
        return 0;
    }
}

TPathData ReadPathData(std::string_view Text)
{
    // strtof needs a terminated string, and may read past the number's end as Android's does.
    const std::string Terminated(Text);
    TPathData Data;
    std::size_t Start = 0;
    while (Start < Text.size() && (Text[Start] == ' ' || (Text[Start] >= '\t' && Text[Start] <= '\r')))
        ++Start;
    if (Start == Text.size())
        throw EPathDataError("empty path data", 0);

    const auto AddCommand = [&](std::size_t CommandStart, std::size_t CommandEnd) {
        const char Verb = Text[CommandStart];
        TPathData::TCommand Command{Verb, CommandStart, Data.Numbers.size(), 0};
        if (Verb != 'z' && Verb != 'Z') {
            std::size_t Position = CommandStart + 1;
            while (Position < CommandEnd) {
                bool KeepSeparator = false;
                const std::size_t End = NumberEnd(Text, Position, CommandEnd, KeepSeparator);
                if (Position < End) {
                    bool Failed = false;
                    const float Value = ReadFloat(Terminated.c_str() + Position, Failed);
                    if (Failed)
                        throw EPathDataError("unreadable number " + Quote(Text.substr(Position, End - Position)) +
                                                 " at position " + std::to_string(Position),
                                             CommandStart);
                    Data.Numbers.push_back(Value);
                }
                // A separator is stepped over, but a minus or dot belongs to the next number. Runs
                // such as ", " give an empty stretch, which adds nothing.
                Position = KeepSeparator ? End : End + 1;
            }
        }
        const std::size_t Arity = CommandArity(Verb);
        if (Arity == 0 && Verb != 'z' && Verb != 'Z')
            throw EPathDataError(Quote(std::string_view(&Text[CommandStart], 1)) + " at position " +
                                     std::to_string(CommandStart) + " is no path command",
                                 CommandStart);
        Command.Count = Data.Numbers.size() - Command.First;
        // Several full sets are allowed, and so is none: "L1 2 3 4" has 4 numbers for an arity of
        // 2, while "L1 2 3" throws.
        if (Arity != 0 && Command.Count % Arity != 0)
            throw EPathDataError("command " + Quote(std::string_view(&Text[CommandStart], 1)) + " at position " +
                                     std::to_string(CommandStart) + " has " + std::to_string(Command.Count) +
                                     " numbers, not a multiple of " + std::to_string(Arity),
                                 CommandStart);
        Data.Commands.push_back(Command);
    };

    // Start is one command's letter and End the search position just past it. For "M1 2z" the loop
    // adds 0 to 4 and leaves Start at 4 and End at 5; the z, being last, is added after the loop.
    std::size_t End = Start + 1;
    while (End < Text.size()) {
        End = NextStart(Text, End);
        AddCommand(Start, End);
        Start = End;
        ++End;
    }
    if (End - Start == 1 && Start < Text.size())
        AddCommand(Start, End);
    return Data;
}

} // namespace quillmere::drawing
