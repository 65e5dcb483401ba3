// Numbers read as in the C locale, whatever locale the process runs in (the window's may
// use a decimal comma); one source per system.
#pragma once

namespace quillmere::drawing {

// strtof in the C locale: the value at Start, with End set past its last character.
float StrtofC(const char* Start, char** End);

} // namespace quillmere::drawing
