// Reading the SVG file the window shows: the preview only displays what it is given.
#pragma once

#include <QString>

#include <stdexcept>
#include <string>

namespace quillmere {

// A path the window cannot read from: empty, with a NUL, in a missing folder, or naming no file.
class EPathError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Throws EPathError when Path is empty, holds a NUL, or names no file or a missing folder: the
// words the window uses for a missing file wherever it finds one.
void CheckReadablePath(const QString& Path);

// The bytes of the file at Path, with the checks and limits of ReadSvgFile.
std::string ReadRegularFile(const QString& Path);

// The text of the SVG at Path, decoded to UTF-8: a byte-order mark picks the encoding, else strict
// UTF-8, else Windows-1252. Only a regular file is read, and none larger than DefaultMaxInputSize,
// so a FIFO, a device or an endless file fails at once. Throws EPathError, or EFileOpenError.
std::string ReadSvgFile(const QString& Path);

// Throws EFileOpenError when Path names a FIFO, a device or a socket, which a conversion would
// wait on or never finish reading; anything else is left to the conversion to report.
void CheckNotSpecialFile(const QString& Path);

} // namespace quillmere
