#include "output/FileIo.h"

#include "quillmere/SvgXmlConverter.h"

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
    detail::TOutputBatch Batch(Force);
    Batch.ProtectInput(Owner);
    const auto Staged = Batch.Stage(Owner, Paths);
    for (std::size_t I = 0; I < Files.size(); ++I)
        Staged[I]->Write(Files[I].Bytes);
    const auto Placed = Batch.Commit();
    if (!Placed.front().Error.empty())
        throw EFileWriteError(Placed.front().Error);
}

} // namespace quillmere
