// quillmere-preview WIDTH HEIGHT: the window's preview renderer. It runs in a process of its own
// because librsvg may abort on a malformed SVG, or take longer on a huge one than a window may
// wait; the window stops it or outlives it. PreviewProtocol.h tells what goes in and out.
#include <quillmere/drawing/SvgDrawing.h>
#include <quillmere/preview/PreviewProtocol.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <string>
#include <vector>
#include <sys/resource.h>
#include <unistd.h>

namespace {

// cairo draws no larger image.
constexpr long MaxSide = 32767;

// An SVG may make librsvg take memory without bound (an entity used thousands of times) or spin;
// the window stops a drawing after its time limit, but the machine must not be driven into swap
// meanwhile, nor a renderer whose window is gone spin on. AddressSanitizer reserves terabytes of
// address space, so its builds go without the memory cap.
void LimitResources()
{
#if !QUILLMERE_SANITIZED
    constexpr rlim_t AddressSpace = rlim_t(1) << 30;
    const rlimit Memory{AddressSpace, AddressSpace};
    ::setrlimit(RLIMIT_AS, &Memory);
#endif
    const rlimit Cpu{5, 6};
    ::setrlimit(RLIMIT_CPU, &Cpu);
}

bool ReadSide(const char* Text, int& Side)
{
    char* End = nullptr;
    errno = 0;
    const long Value = std::strtol(Text, &End, 10);
    if (errno != 0 || End == Text || *End != '\0' || Value < 1 || Value > MaxSide)
        return false;
    Side = static_cast<int>(Value);
    return true;
}

bool ReadAll(int Fd, std::string& Text)
{
    constexpr std::size_t Chunk = 1 << 16;
    std::size_t Size = 0;
    for (;;) {
        if (Text.size() - Size < Chunk)
            Text.resize(std::max(2 * Text.size(), std::size_t(1) << 20));
        const ssize_t Got = ::read(Fd, Text.data() + Size, Text.size() - Size);
        if (Got == 0)
            break;
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Size += static_cast<std::size_t>(Got);
    }
    Text.resize(Size);
    return true;
}

bool WriteAll(int Fd, const unsigned char* Data, std::size_t Size)
{
    while (Size > 0) {
        const ssize_t Put = ::write(Fd, Data, Size);
        if (Put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Data += Put;
        Size -= static_cast<std::size_t>(Put);
    }
    return true;
}

} // namespace

int main(int argc, char* argv[])
{
    using namespace quillmere;
    LimitResources();
    int Width = 0;
    int Height = 0;
    std::string Svg;
    if (argc != 3 || !ReadSide(argv[1], Width) || !ReadSide(argv[2], Height) || !ReadAll(STDIN_FILENO, Svg))
        return preview::Failed;

    const drawing::TSvgDrawing Drawing(Svg);
    if (Drawing.IsEmpty())
        return preview::NothingToDraw;
    const std::size_t Stride = 4 * static_cast<std::size_t>(Width);
    // Zeroed, so transparent wherever the picture draws nothing; the header shares the buffer
    // so that one write hands everything over.
    std::vector<unsigned char> Output(preview::HeaderSize + Stride * static_cast<std::size_t>(Height));
    preview::PutHeader(Output.data(), static_cast<std::uint32_t>(Width), static_cast<std::uint32_t>(Height));
    Drawing.Draw(Output.data() + preview::HeaderSize, Width, Height, static_cast<int>(Stride));
    const bool Written = WriteAll(STDOUT_FILENO, Output.data(), Output.size());
    // The window waits for this process to end, and freeing a large document piece by piece
    // takes a fifth as long as drawing it: the process ends with it in place.
    _exit(Written ? preview::Drawn : preview::Failed);
}
