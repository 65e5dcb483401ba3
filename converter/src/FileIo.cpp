/*
 * Reads whole files into memory and replaces whole files on disk through POSIX calls. A
 * replacement is built in a temporary file beside the target and renamed over it as the last step,
 * so a failure before that leaves the old target untouched. Failures become exceptions carrying
 * the path and the system's reason, taken from errno before another call can change it.
 */
#include "FileIo.h"

#include "quillmere/SvgXmlConverter.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::detail {

namespace {

// The system's reason without the trailing spaces and full stops a sentence would end in.
std::string Reason(int Error)
{
    std::string Text = std::strerror(Error);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '.'))
        Text.pop_back();
    return Text;
}

[[noreturn]] void ThrowOpenError(const std::string& Path, int Error)
{
    throw EFileOpenError("Cannot open file \"" + Path + "\". " + Reason(Error));
}

[[noreturn]] void ThrowWriteError(const std::string& Path, int Error)
{
    throw EFileWriteError("Cannot create file \"" + Path + "\". " + Reason(Error));
}

class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : Fd(Fd) {}
    ~TFileDescriptor()
    {
        if (Fd >= 0)
            ::close(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return Fd; }
    // Closes now so that a failing close is seen; the destructor then does nothing.
    int Close()
    {
        // The descriptor is forgotten even when closing fails, since a second close could hit a
        // number reused elsewhere.
        const int Rc = ::close(Fd);
        Fd = -1;
        return Rc;
    }

private:
    int Fd;
};

// write may take only part of the bytes, so the rest is offered again until none is left. On
// false, errno still holds the cause.
bool WriteAll(int Fd, std::string_view Bytes)
{
    while (!Bytes.empty()) {
        const ssize_t Written = ::write(Fd, Bytes.data(), Bytes.size());
        if (Written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        Bytes.remove_prefix(static_cast<std::size_t>(Written));
    }
    return true;
}

// Permissions a new file would get, or those of the file being replaced.
mode_t TargetMode(const std::string& Path)
{
    struct stat Existing {};
    if (::stat(Path.c_str(), &Existing) == 0 && S_ISREG(Existing.st_mode))
        return Existing.st_mode & 07777;
    // The mask can only be read by setting it, so it is put back at once. A mask of 022 gives a
    // new file 0644.
    const mode_t Mask = ::umask(0);
    ::umask(Mask);
    return 0666 & ~Mask;
}

} // namespace

std::string ReadFileBytes(const std::string& Path)
{
    if (Path.empty())
        ThrowOpenError(Path, ENOENT);
    TFileDescriptor File(::open(Path.c_str(), O_RDONLY | O_CLOEXEC));
    if (File.Get() < 0)
        ThrowOpenError(Path, errno);
    struct stat Info {};
    if (::fstat(File.Get(), &Info) != 0)
        ThrowOpenError(Path, errno);
    // Opening a directory read-only succeeds, so it is refused here.
    if (S_ISDIR(Info.st_mode))
        ThrowOpenError(Path, EISDIR);
    std::string Bytes;
    // The size only saves reallocations; the loop reads to the end whatever it says.
    if (S_ISREG(Info.st_mode))
        Bytes.reserve(static_cast<std::size_t>(Info.st_size));
    char Buffer[1 << 16];
    for (;;) {
        const ssize_t Got = ::read(File.Get(), Buffer, sizeof Buffer);
        if (Got < 0) {
            if (errno == EINTR)
                continue;
            ThrowOpenError(Path, errno);
        }
        if (Got == 0)
            break;
        Bytes.append(Buffer, static_cast<std::size_t>(Got));
    }
    return Bytes;
}

void ReplaceFile(const std::string& Path, std::string_view Bytes)
{
    if (Path.empty())
        ThrowWriteError(Path, ENOENT);
    const std::size_t Slash = Path.rfind('/');
    const std::string Folder = Slash == std::string::npos ? std::string(".") : Path.substr(0, Slash + 1);
    const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    if (Name.empty())
        ThrowWriteError(Path, EISDIR);
    struct stat Existing {};
    if (::stat(Path.c_str(), &Existing) == 0 && S_ISDIR(Existing.st_mode))
        ThrowWriteError(Path, EISDIR);

    // Same folder as the target, because rename cannot cross file systems: "out/a.xml" gives
    // "out/.a.xml.XXXXXX".
    std::string TempPath = (Slash == std::string::npos ? std::string() : Folder) + "." + Name + ".XXXXXX";
    TFileDescriptor File(::mkostemp(TempPath.data(), O_CLOEXEC));
    if (File.Get() < 0)
        ThrowWriteError(Path, errno);
    const auto Fail = [&](int Error) {
        ::unlink(TempPath.c_str());
        ThrowWriteError(Path, Error);
    };
    // mkostemp creates the file for its owner alone, hence the mode change. Syncing before the
    // rename keeps the target's name from pointing at content not yet on disk.
    if (::fchmod(File.Get(), TargetMode(Path)) != 0 || !WriteAll(File.Get(), Bytes) || ::fsync(File.Get()) != 0)
        Fail(errno);
    if (File.Close() != 0)
        Fail(errno);
    if (::rename(TempPath.c_str(), Path.c_str()) != 0)
        Fail(errno);
}

} // namespace quillmere::detail
