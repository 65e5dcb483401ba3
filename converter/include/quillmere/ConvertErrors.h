// The errors the conversions raise, each carrying the text the user sees.
#pragma once

#include <stdexcept>

namespace quillmere {

// Base of every error the conversions raise; what() is the text the user sees.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// An input that cannot be opened or read: `Cannot open file "PATH". REASON`.
class EFileOpenError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// A file with a UTF-8 byte-order mark whose bytes are not valid UTF-8.
class EEncodingError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// A value that would be written holds a character XML 1.0 does not allow.
class EInvalidCharError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// An output that cannot be created or written: `Cannot create file "PATH". REASON`.
class EFileWriteError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// An output that exists and may not be written, left as it is unless forced:
// `Cannot create file "PATH". The file is read-only`.
class EReadOnlyError : public EFileWriteError {
public:
    using EFileWriteError::EFileWriteError;
};

} // namespace quillmere
