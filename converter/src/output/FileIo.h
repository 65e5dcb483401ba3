// Reading inputs whole and replacing outputs whole.
#pragma once

#include <string>
#include <string_view>

namespace quillmere::detail {

// All bytes of Path. Throws EFileOpenError: `Cannot open file "PATH". REASON`.
std::string ReadFileBytes(const std::string& Path);

// A new file beside Path that takes Path's place on Commit, so a reader never sees a
// half-written file and a failure leaves an existing Path untouched. Not committed, it
// is removed. Errors throw EFileWriteError: `Cannot create file "PATH". REASON`.
class TReplacingFile {
public:
    explicit TReplacingFile(std::string Path);
    ~TReplacingFile();
    TReplacingFile(const TReplacingFile&) = delete;
    TReplacingFile& operator=(const TReplacingFile&) = delete;

    // Buffered; a failing write is reported here or by Commit.
    void Write(std::string_view Bytes);
    void Commit();

private:
    void Flush();
    void PutOut(std::string_view Bytes);
    [[noreturn]] void Fail(int Error);

    std::string Path;
    std::string TempPath;
    std::string Buffer;
    std::size_t Written = 0;
    std::size_t WrittenBack = 0;
    int Fd = -1;
};

// Writes Bytes over Path through a TReplacingFile.
void ReplaceFile(const std::string& Path, std::string_view Bytes);

} // namespace quillmere::detail
