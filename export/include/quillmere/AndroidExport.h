// Quillmere's export into an Android project: the icon's drawables, its adaptive-icon
// files and the PNG icons drawn from the drawables as a launcher draws them.
#pragma once

#include "quillmere/SvgXmlConverter.h"

#include <string>
#include <string_view>
#include <vector>

namespace quillmere {

// Everything one export of an SVG into an Android project may be told.
struct TAndroidExportOptions {
    // The icon's resource name; ResourceNameProblem says whether it is one.
    std::string Name{DefaultIconName};
    // Where the store icon goes; empty: NAME-playstore.png beside the res folder.
    std::string StoreIconPath;
    TConvertOptions Convert;
};

// What one export wrote, in order, the scale it drew the artwork at, and what the drawables leave out.
struct TAndroidExport {
    std::vector<std::string> Written;
    double Scale = 1.0;
    TReport Report;
};

// Writes SvgPath's icon into the res folder ResDir, making the folders it needs, as one
// set: on any failure no file has changed and no folder was made. Throws EConvertError.
TAndroidExport ExportAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                 const TAndroidExportOptions& Options);

} // namespace quillmere
