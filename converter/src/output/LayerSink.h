// Where one drawable's bytes go: a file that replaces its target on Commit, or a string.
#pragma once

#include "output/FileIo.h"
#include "quillmere/SvgXmlConverter.h"

#include <pugixml.hpp>

#include <exception>

#include <optional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// Takes a drawable's bytes in pieces, in order.
class TLayerSink {
public:
    virtual ~TLayerSink() = default;
    virtual void Write(std::string_view Bytes) = 0;
};

// Collects the bytes in Text.
class TStringSink : public TLayerSink {
public:
    void Write(std::string_view Bytes) override { Text.append(Bytes); }
    std::string Text;
};

// A TReplacingFile made on the first write, so a conversion that fails before it has
// anything to write leaves no trace on disk; Commit puts it in its target's place.
class TFileSink : public TLayerSink {
public:
    explicit TFileSink(std::string Path) : Path(std::move(Path)) {}
    void Write(std::string_view Bytes) override;
    void Commit();

private:
    std::string Path;
    std::optional<TReplacingFile> File;
};

// Hands the bytes to a file staged in a batch, placed when the batch commits.
class TStagedSink : public TLayerSink {
public:
    explicit TStagedSink(TStagedFile& File) : File(File) {}
    void Write(std::string_view Bytes) override { File.Write(Bytes); }

private:
    TStagedFile& File;
};

// Hands pugixml's output to the sink; an error waits until pugixml has returned,
// since its writer interface has no way to stop it.
class TSinkWriter : public pugi::xml_writer {
public:
    explicit TSinkWriter(TLayerSink& Sink) : Sink(Sink) {}
    void write(const void* Data, size_t Size) override
    {
        if (Error)
            return;
        try {
            Sink.Write(std::string_view(static_cast<const char*>(Data), Size));
        } catch (...) {
            Error = std::current_exception();
        }
    }
    void Check() const
    {
        if (Error)
            std::rethrow_exception(Error);
    }

private:
    TLayerSink& Sink;
    std::exception_ptr Error;
};

// What writing the path layers of one conversion found, and the scale it drew the artwork at.
struct TLayersResult {
    TReport Report;
    double Scale = 1.0;
};

// The two path layers of one conversion.
struct TLayerSinks {
    TLayerSink& Foreground;
    TLayerSink& Monochrome;
};

} // namespace quillmere::detail
