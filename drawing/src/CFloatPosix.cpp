/*
 * Parses floats through strtof_l with one C locale, made on first use and kept.
 */
#include "CFloat.h"

#include <cstdlib>
#include <locale.h>

namespace quillmere::drawing {

float StrtofC(const char* Start, char** End)
{
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", nullptr);
    return strtof_l(Start, End, CLocale);
}

} // namespace quillmere::drawing
