#include "quillmere/Files.h"

#include "Platform.h"

namespace quillmere {

namespace {

// The path without its extension: the part from the last "." that follows the last
// separator. A dot in a folder's name is no extension.
std::string Stem(const std::string& Path)
{
    const std::size_t Slash = platform::LastSeparator(Path);
    const std::size_t Dot = Path.rfind('.');
    if (Dot == std::string::npos || (Slash != std::string::npos && Dot < Slash))
        return Path;
    return Path.substr(0, Dot);
}

TOutputPaths FromStem(const std::string& Stem)
{
    return {Stem + "_Foreground.xml", Stem + "_Monochrome.xml", Stem + "_Background.xml"};
}

} // namespace

TOutputPaths DeriveOutputPaths(const std::string& SvgPath)
{
    return FromStem(Stem(SvgPath));
}

TOutputPaths DeriveOutputPaths(const std::string& SvgPath, const std::string& Folder)
{
    std::string Name = Stem(SvgPath);
    if (const std::size_t Slash = platform::LastSeparator(Name); Slash != std::string::npos)
        Name.erase(0, Slash + 1);
    if (Folder.empty())
        return FromStem(Name);
    return FromStem(platform::IsSeparator(Folder.back()) ? Folder + Name : Folder + "/" + Name);
}

} // namespace quillmere
