// Quillmere's export into an Android project: the icon's drawables, its adaptive-icon
// files and the PNG icons drawn from the drawables as a launcher draws them.
#pragma once

#include "quillmere/SvgXmlConverter.h"

#include <functional>
#include <memory>
#include <optional>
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

// The res folder holds the icon in another form (see IconInOtherForms): the message
// names each of those files, which are kept.
class EIconConflictError : public EFileWriteError {
public:
    using EFileWriteError::EFileWriteError;
};

// What one export wrote, in order, the scale it drew the artwork at, and what the drawables leave out.
struct TAndroidExport {
    std::vector<std::string> Written;
    // The icon's files in another form that Force removed once the new ones were in place.
    std::vector<std::string> Removed;
    double Scale = 1.0;
    TReport Report;
};

// Writes SvgPath's icon into the res folder ResDir, making the folders it needs, as one
// set: on any failure no file has changed and no folder was made. Throws EConvertError,
// EIconConflictError when ResDir holds the icon in another form, unless
// Options.Convert.Force, which removes those files once the new set is in place.
TAndroidExport ExportAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                 const TAndroidExportOptions& Options);

// An export whose files are all drawn and written under no names of their own, none of
// them in place yet: destroyed uncommitted, it leaves the res folder as it was, the
// folders it made removed again. One at a time in a process: another export waits, before
// it makes its folders, until this one is committed or destroyed.
class TStagedAndroidExport {
public:
    struct TState;
    explicit TStagedAndroidExport(std::unique_ptr<TState> State);
    TStagedAndroidExport(TStagedAndroidExport&&) noexcept;
    TStagedAndroidExport& operator=(TStagedAndroidExport&&) noexcept;
    ~TStagedAndroidExport();

    // Puts the whole set in place, then, under Force, removes the icon's other forms; what
    // ExportAndroidIcon returns. Once only. Throws EFileWriteError.
    TAndroidExport Commit();

private:
    std::unique_ptr<TState> State;
};

// The first step of ExportAndroidIcon, which throws as it does: everything up to putting the
// files in place. Cancelled is asked before each file is drawn and written; once it answers
// true, nothing more is drawn and the result is empty, nothing written.
std::optional<TStagedAndroidExport> StageAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                                     const TAndroidExportOptions& Options,
                                                     const std::function<bool()>& Cancelled);

// A file that holds one of an icon's resources in a form the export does not write, and
// what it does to the new icon.
struct TOtherForm {
    std::string Path;
    std::string Why;
};

// The files below ResDir that hold a resource of the icon Name but are none of Written
// (the paths the export writes): another file for a resource in a folder the export
// writes into, which the resource build refuses, or one in a folder of other
// qualifiers, which devices those qualifiers match use instead. Hidden files are left
// out, as the resource build leaves them out. Sorted by path.
std::vector<TOtherForm> IconInOtherForms(const std::string& ResDir, const std::string& Name,
                                         const std::vector<std::string>& Written);

} // namespace quillmere
