/*
 * Writes the background drawable for one colour to a file, reporting any exception on the way as
 * false, and words the message for that failure.
 */
#include "output/DrawableWriter.h"
#include "output/FileIo.h"
#include "quillmere/Conversion.h"

namespace quillmere {

bool CreateBackground(const std::string& XmlPath, TColor Color)
{
    try {
        detail::ReplaceFile(XmlPath, detail::BackgroundDrawable(Color));
        return true;
    } catch (...) {
        return false;
    }
}

std::string BackgroundFailureMessage(const std::string& XmlPath)
{
    return "Cannot create file \"" + XmlPath + "\"";
}

} // namespace quillmere
