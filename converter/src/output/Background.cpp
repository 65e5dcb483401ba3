#include "output/Background.h"

#include "output/FileIo.h"

namespace quillmere {

namespace detail {

std::string BackgroundDrawable(TColor Color)
{
    const std::string C = ColorToHex(Color);
    return "<vector xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"108dp\"\r\n"
           " android:height=\"108dp\"\r\n"
           " android:viewportWidth=\"108\"\r\n"
           " android:viewportHeight=\"108\"\r\n"
           " android:tint=\"" + C + "\">\r\n"
           " <group>\r\n"
           " <path android:fillColor=\"" + C + "\" android:pathData=\"M0 0h108v108H0z\"/>\r\n"
           " </group> \r\n"
           "</vector>\r\n";
}

} // namespace detail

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
