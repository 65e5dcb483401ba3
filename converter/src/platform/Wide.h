// Windows only: paths and messages between UTF-8 and the wide characters of the Windows API.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::platform {

// Text in UTF-16 for the wide-character API; invalid UTF-8 becomes U+FFFD.
std::wstring Wide(std::string_view Utf8);
// Wide text in UTF-8.
std::string Narrow(std::wstring_view Text);
// The errno value closest to a Windows error code, so that messages read as on other systems.
int ErrnoOf(unsigned long WindowsError);

} // namespace quillmere::platform
