// Reading inputs whole and replacing outputs whole.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::detail {

// All bytes of Path. Throws EFileOpenError: `Cannot open file "PATH". REASON`.
std::string ReadFileBytes(const std::string& Path);

// Writes Bytes to a new file beside Path and renames it over Path, so a reader never
// sees a half-written file and a failure leaves an existing Path untouched.
// Throws EFileWriteError: `Cannot create file "PATH". REASON`.
void ReplaceFile(const std::string& Path, std::string_view Bytes);

} // namespace quillmere::detail
