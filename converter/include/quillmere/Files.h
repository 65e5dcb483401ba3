// The conversions' inputs and outputs on disk: reading an input, the output paths of an
// SVG, and writing a set of outputs together.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace quillmere {

namespace detail {
class TOutputBatch;
class TStagedFile;
} // namespace detail

// Largest input read unless the caller says otherwise: 256 MiB.
inline constexpr std::uint64_t DefaultMaxInputSize = 256ull << 20;

// The three output paths that belong to one SVG.
struct TOutputPaths {
    std::string Foreground;
    std::string Monochrome;
    std::string Background;
};

// Output paths beside SvgPath: its stem (extension after the last separator removed)
// plus "_Foreground.xml", "_Monochrome.xml" and "_Background.xml".
TOutputPaths DeriveOutputPaths(const std::string& SvgPath);

// The same outputs in another folder: Folder joined with the file name part of each.
TOutputPaths DeriveOutputPaths(const std::string& SvgPath, const std::string& Folder);

// All bytes of an input, read as the conversions read theirs. Throws EFileOpenError.
std::string ReadInputFile(const std::string& Path, std::uint64_t MaxSize = DefaultMaxInputSize);

// One output and the whole of its new content.
struct TOutputFile {
    std::string Path;
    std::string Bytes;
};

// Writes Files, made from the input file Owner (named in messages), as one set: all are
// made first, then they replace their targets together, so on a failure before that every
// target stays as it was. A target that is Owner under any name (a link, a hard link) is
// refused, read-only targets unless Force. Throws EFileWriteError.
void ReplaceFileSet(const std::string& Owner, std::span<const TOutputFile> Files, bool Force);

// ReplaceFileSet in two steps, for a set whose files are made one after another: each file is
// written, under no name of its own, as soon as it is made, and all take their targets' places
// together at Commit. Until then every target stays as it was; a set destroyed uncommitted
// leaves nothing behind.
class TFileSetWriter {
public:
    // Starts the set with one file for each of Paths, refused as ReplaceFileSet refuses them.
    // Throws EFileWriteError.
    TFileSetWriter(const std::string& Owner, std::span<const std::string> Paths, bool Force);
    ~TFileSetWriter();
    TFileSetWriter(const TFileSetWriter&) = delete;
    TFileSetWriter& operator=(const TFileSetWriter&) = delete;

    // Writes the whole content of the file for Paths[Index]. Throws EFileWriteError.
    void Write(std::size_t Index, std::string_view Bytes);
    // Puts every file in its target's place, once. Throws EFileWriteError.
    void Commit();

private:
    std::unique_ptr<detail::TOutputBatch> Batch;
    std::span<const std::unique_ptr<detail::TStagedFile>> Files;
};

} // namespace quillmere
