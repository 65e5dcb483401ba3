/*
 * Passes a drawable's bytes to a replacing file opened on demand.
 */
#include "output/LayerSink.h"

namespace quillmere::detail {

void TFileSink::Write(std::string_view Bytes)
{
    if (!File)
        File.emplace(Path);
    File->Write(Bytes);
}

void TFileSink::Commit()
{
    // With nothing written, an empty file is placed.
    if (!File)
        File.emplace(Path);
    File->Commit();
}

} // namespace quillmere::detail
