#include "ConvertAhead.h"

#include "Platform.h"

#include <algorithm>

namespace quillmere::cli {

namespace {

// Inputs up to this size are converted ahead; an icon is a few kilobytes.
constexpr off_t MaxAheadBytes = 256 * 1024;
// How far the workers may run ahead of the writer: with MaxAheadBytes, this bounds the
// memory the converted drawables hold.
constexpr std::size_t MaxAhead = 64;
// Workers at the most: MaxAhead, not they, bounds the memory.
constexpr std::size_t MaxWorkers = 32;
// Workers that ran MaxAhead ahead go on once the writer has taken this many of those:
// they are woken once for a run of SVGs rather than once for each.
constexpr std::size_t Refill = MaxAhead / 2;

} // namespace

std::vector<off_t> RegularFileSizes(const std::vector<std::string>& Paths)
{
    std::vector<off_t> Sizes;
    Sizes.reserve(Paths.size());
    for (const std::string& Path : Paths) {
        const platform::TPathStatus Status = platform::StatusOf(Path);
        Sizes.push_back(Status.Kind == platform::TPathStatus::Regular ? static_cast<off_t>(Status.Size) : -1);
    }
    return Sizes;
}

TConvertAhead::TConvertAhead(const std::vector<std::string>& Svgs, const std::vector<off_t>& Sizes,
                             const TConvertOptions& Options)
    : Svgs(Svgs), Sizes(Sizes), Options(Options), Slots(Svgs.size())
{
    if (Svgs.size() < 2)
        return;
    // A conversion takes about as long as writing its drawables, and workers that share a
    // core do not take one each: a worker a core, so that the writer seldom waits.
    const unsigned Cores = std::max(1u, std::thread::hardware_concurrency());
    const std::size_t Count = std::min<std::size_t>({Cores, Svgs.size(), MaxWorkers});
    // The workers start with SIGINT and SIGTERM blocked, so that a stop always reaches the
    // thread that writes, which holds it back while it puts a set of drawables in place.
    platform::WithStopsBlocked([&] {
        for (std::size_t I = 0; I < Count; ++I)
            Workers.emplace_back([this] { Work(); });
    });
}

TConvertAhead::~TConvertAhead()
{
    {
        const std::lock_guard Guard(Lock);
        Stopping = true;
    }
    WindowFreed.notify_all();
    for (std::thread& Worker : Workers)
        Worker.join();
}

std::optional<TDrawables> TConvertAhead::Take(std::size_t Index)
{
    if (Workers.empty())
        return std::nullopt;
    std::unique_lock Guard(Lock);
    Taken = Index;
    if (WorkersWaiting && Next + Refill <= Taken + MaxAhead) {
        WorkersWaiting = false;
        WindowFreed.notify_all();
    }
    if (!Slots[Index].Done) {
        WriterWaitsFor = Index;
        SlotDone.wait(Guard, [&] { return Slots[Index].Done; });
        WriterWaitsFor = static_cast<std::size_t>(-1);
    }
    TSlot& Slot = Slots[Index];
    if (Slot.Error)
        std::rethrow_exception(std::exchange(Slot.Error, nullptr));
    if (!Slot.Converted)
        return std::nullopt;
    return std::move(Slot.Drawables);
}

void TConvertAhead::Work()
{
    for (;;) {
        std::size_t Index = 0;
        {
            std::unique_lock Guard(Lock);
            // The writer wakes the workers once it has freed Refill places; each woken one
            // goes on while any is free, and says it waits each time it sleeps again, so
            // that none is left asleep while others run.
            while (!Stopping && Next < Svgs.size() && Next >= Taken + MaxAhead) {
                WorkersWaiting = true;
                WindowFreed.wait(Guard);
            }
            if (Stopping || Next == Svgs.size())
                return;
            Index = Next++;
        }
        TSlot Result;
        if (Sizes[Index] >= 0 && Sizes[Index] <= MaxAheadBytes) {
            try {
                Result.Drawables = ConvertSvgBytes(ReadInputFile(Svgs[Index], Options.MaxInputSize), Svgs[Index], Options);
                Result.Converted = true;
            } catch (...) {
                Result.Error = std::current_exception();
            }
        }
        Result.Done = true;
        bool Awaited = false;
        {
            const std::lock_guard Guard(Lock);
            Slots[Index] = std::move(Result);
            Awaited = WriterWaitsFor == Index;
        }
        if (Awaited)
            SlotDone.notify_one();
    }
}

} // namespace quillmere::cli
