// Conversions of a batch's small SVGs on other threads, ahead of the thread that writes them.
#pragma once

#include "quillmere/SvgXmlConverter.h"

#include <condition_variable>
#include <cstddef>
#include <exception>
#include <mutex>
#include <optional>
#include <string>
#include <sys/types.h>
#include <thread>
#include <vector>

namespace quillmere::cli {

// The size of each of Paths that is a regular file; -1 for anything else.
std::vector<off_t> RegularFileSizes(const std::vector<std::string>& Paths);

// Converts the SVGs of a batch that are small regular files in memory on worker threads, a
// bounded number ahead of the one taken last, so that a batch of icons uses every core.
// Larger inputs, pipes and devices are left to the caller, which streams them into their
// files in bounded memory. A batch of one SVG starts no thread.
class TConvertAhead {
public:
    // Sizes: RegularFileSizes of Svgs.
    TConvertAhead(const std::vector<std::string>& Svgs, const std::vector<off_t>& Sizes, const TConvertOptions& Options);
    ~TConvertAhead();
    TConvertAhead(const TConvertAhead&) = delete;
    TConvertAhead& operator=(const TConvertAhead&) = delete;

    // The drawables of Svgs[Index] once converted, or nothing where the caller converts it;
    // rethrows what its conversion threw. Indexes are taken in increasing order.
    std::optional<TDrawables> Take(std::size_t Index);

private:
    struct TSlot {
        bool Done = false;
        bool Converted = false;
        TDrawables Drawables;
        std::exception_ptr Error;
    };

    void Work();

    const std::vector<std::string>& Svgs;
    const std::vector<off_t>& Sizes;
    const TConvertOptions Options;
    std::vector<TSlot> Slots;
    std::mutex Lock;
    // Each side is woken only when the other has something for it: a wake-up costs a
    // context switch, and a batch has thousands of icons.
    std::condition_variable SlotDone;
    std::condition_variable WindowFreed;
    std::size_t Next = 0;
    std::size_t Taken = 0;
    std::size_t WriterWaitsFor = static_cast<std::size_t>(-1);
    bool WorkersWaiting = false;
    bool Stopping = false;
    std::vector<std::thread> Workers;
};

} // namespace quillmere::cli
