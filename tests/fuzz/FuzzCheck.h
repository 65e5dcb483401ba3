// What both fuzz targets check of a colour written into a drawable, and how a broken
// property ends the run.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace quillmere::fuzz {

// libFuzzer saves the input that led here as a crash artefact.
[[noreturn]] inline void Fail(std::string_view What, std::string_view Detail = {})
{
    std::fprintf(stderr, "\nProperty failed: %.*s\n", static_cast<int>(What.size()), What.data());
    if (!Detail.empty())
        std::fprintf(stderr, "  %.*s\n", static_cast<int>(Detail.size()), Detail.data());
    std::abort();
}

// #rgb, #argb, #rrggbb or #aarrggbb: the forms Android's colour parser takes.
inline bool IsAndroidColor(std::string_view Text)
{
    if (Text.empty() || Text.front() != '#')
        return false;
    const std::string_view Digits = Text.substr(1);
    const auto IsHex = [](char C) { return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F'); };
    return (Digits.size() == 3 || Digits.size() == 4 || Digits.size() == 6 || Digits.size() == 8)
        && std::all_of(Digits.begin(), Digits.end(), IsHex);
}

} // namespace quillmere::fuzz
