/*
 * Reads an input file whole, and replaces a set of output files through one batch: the constructor
 * stages every path, Write fills and finishes one file by its index, Commit places them.
 */
#include "output/FileIo.h"

#include "quillmere/ConvertErrors.h"
#include "quillmere/Files.h"

namespace quillmere {

std::string ReadInputFile(const std::string& Path, std::uint64_t MaxSize)
{
    return detail::ReadFileBytes(Path, MaxSize);
}

void ReplaceFileSet(const std::string& Owner, std::span<const TOutputFile> Files, bool Force)
{
    std::vector<std::string> Paths;
    Paths.reserve(Files.size());
    for (const TOutputFile& File : Files)
        Paths.push_back(File.Path);
    TFileSetWriter Set(Owner, Paths, Force);
    for (std::size_t I = 0; I < Files.size(); ++I)
        Set.Write(I, Files[I].Bytes);
    // Reached only when every write succeeded: one that throws leaves before any file is placed.
    Set.Commit();
}

TFileSetWriter::TFileSetWriter(const std::string& Owner, std::span<const std::string> Paths, bool Force)
    : Batch(std::make_unique<detail::TOutputBatch>(Force))
{
    // Comes before Stage, so that staging can refuse an output that is the input itself.
    Batch->ProtectInput(Owner);
    Files = Batch->Stage(Owner, Paths);
}

TFileSetWriter::~TFileSetWriter() = default;

void TFileSetWriter::Write(std::size_t Index, std::string_view Bytes)
{
    // Out of the buffer at once: a set of many large files must not wait in memory for Commit.
    Files[Index]->Write(Bytes);
    Files[Index]->Finish();
}

void TFileSetWriter::Commit()
{
    const auto Placed = Batch->Commit();
    // Empties the list Write indexes into: no Write may follow Commit.
    Files = {};
    if (!Placed.empty() && !Placed.front().Error.empty())
        throw EFileWriteError(Placed.front().Error);
}

} // namespace quillmere
