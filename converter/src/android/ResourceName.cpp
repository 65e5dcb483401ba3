#include "quillmere/AndroidResources.h"

#include <quillmere/Ascii.h>

#include <algorithm>
#include <array>

namespace quillmere {

namespace {

// Every resource becomes a field of the generated R class, so a Java keyword or literal
// would stop the app's build there, long after the files were written.
constexpr std::array<std::string_view, 53> JavaReservedWords = {
    "abstract", "assert",     "boolean",  "break",     "byte",         "case",      "catch",    "char",
    "class",    "const",      "continue", "default",   "do",           "double",    "else",     "enum",
    "extends",  "false",      "final",    "finally",   "float",        "for",       "goto",     "if",
    "implements", "import",   "instanceof", "int",     "interface",    "long",      "native",   "new",
    "null",     "package",    "private",  "protected", "public",       "return",    "short",    "static",
    "strictfp", "super",      "switch",   "synchronized", "this",      "throw",     "throws",   "transient",
    "true",     "try",        "void",     "volatile",  "while",
};

// The longest name whose files, "NAME_foreground.xml" the longest, still fit a file name's 255 bytes.
constexpr std::size_t MaxResourceNameSize = 255 - std::string_view("_foreground.xml").size();

bool IsLowerLetter(char C)
{
    return C >= 'a' && C <= 'z';
}

bool IsNameChar(char C)
{
    return IsLowerLetter(C) || ascii::IsDigit(C) || C == '_';
}

} // namespace

std::string ResourceNameProblem(std::string_view Name)
{
    if (Name.empty())
        return "must not be empty";
    if (const auto Bad = std::find_if_not(Name.begin(), Name.end(), IsNameChar); Bad != Name.end()) {
        if (*Bad == '.')
            return "must contain only [a-z0-9_]: a '.' in a resource file's name starts its extension";
        if (*Bad >= 'A' && *Bad <= 'Z')
            return "must contain only [a-z0-9_]: Android wants lower-case letters";
        return "must contain only [a-z0-9_]";
    }
    if (!IsLowerLetter(Name.front()))
        return "must start with a letter";
    if (std::find(JavaReservedWords.begin(), JavaReservedWords.end(), Name) != JavaReservedWords.end())
        return "must not be a Java keyword";
    if (Name.size() > MaxResourceNameSize)
        return "must be at most " + std::to_string(MaxResourceNameSize) + " characters long";
    return {};
}

} // namespace quillmere
