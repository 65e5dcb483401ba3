#include "CFloat.h"

#include <cstdlib>

namespace quillmere::drawing {

// msvcrt has no strtof_l. MinGW's strtof rounds correctly, as glibc's does; it reads the
// decimal point of the process's locale, which the Windows programs leave at "C".
float StrtofC(const char* Start, char** End)
{
    return std::strtof(Start, End);
}

} // namespace quillmere::drawing
