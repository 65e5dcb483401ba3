// Scratch folders and file helpers for the converter's tests.
#pragma once

#include "quillmere/SvgXmlConverter.h"

#include <string>
#include <string_view>

namespace quillmere::test {

// A fresh folder under the system's temporary folder, removed with everything in it.
class TScratchDir {
public:
    TScratchDir();
    ~TScratchDir();
    TScratchDir(const TScratchDir&) = delete;
    TScratchDir& operator=(const TScratchDir&) = delete;
    const std::string& Path() const { return Dir; }
    // Path of Name inside the folder.
    std::string operator/(std::string_view Name) const { return Dir + "/" + std::string(Name); }

private:
    std::string Dir;
};

// What every written path-layer drawable starts with, up to the root's last attribute.
inline const std::string DrawableRoot =
    "<?xml version=\"1.0\" encoding=\"utf-8\"?><vector "
    "xmlns:android=\"http://schemas.android.com/apk/res/android\" android:width=\"108dp\" "
    "android:height=\"108dp\" android:viewportWidth=\"108.0\" android:viewportHeight=\"108.0\"";

void WriteBytes(const std::string& Path, std::string_view Bytes);
std::string ReadBytes(const std::string& Path);
std::string DataPath(std::string_view Name);

// What the full SVG reading makes of Svg with Options, the input named "icon.svg" in messages.
TDrawables ReadAsSvg(std::string_view Svg, TConvertOptions Options = {});

// The findings of Report that are losses: where the picture stands and how the themed icon shows it are left out.
TReport Losses(TReport Report);

} // namespace quillmere::test
