#include "output/FileIo.h"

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

constexpr std::size_t BufferSize = 1 << 16;
constexpr std::size_t WriteBackStep = 4 << 20;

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

private:
    int Fd;
};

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
    if (S_ISDIR(Info.st_mode))
        ThrowOpenError(Path, EISDIR);
    // A regular file is read straight into a buffer of its size; anything else, or
    // what a file grew by meanwhile, through a small buffer.
    std::string Bytes(S_ISREG(Info.st_mode) ? static_cast<std::size_t>(Info.st_size) : 0, '\0');
    std::size_t Got = 0;
    char Step[1 << 14];
    for (;;) {
        const bool Direct = Got < Bytes.size();
        char* To = Direct ? Bytes.data() + Got : Step;
        const ssize_t Read = ::read(File.Get(), To, Direct ? Bytes.size() - Got : sizeof Step);
        if (Read < 0) {
            if (errno == EINTR)
                continue;
            ThrowOpenError(Path, errno);
        }
        if (Read == 0)
            break;
        if (!Direct)
            Bytes.append(Step, static_cast<std::size_t>(Read));
        Got += static_cast<std::size_t>(Read);
    }
    Bytes.resize(Got);
    return Bytes;
}

TReplacingFile::TReplacingFile(std::string Target) : Path(std::move(Target))
{
    if (Path.empty())
        Fail(ENOENT);
    const std::size_t Slash = Path.rfind('/');
    const std::string Name = Slash == std::string::npos ? Path : Path.substr(Slash + 1);
    struct stat Existing {};
    if (Name.empty() || (::stat(Path.c_str(), &Existing) == 0 && S_ISDIR(Existing.st_mode)))
        Fail(EISDIR);
    // A hidden name in the target's own folder, so the rename never crosses file systems.
    TempPath = (Slash == std::string::npos ? std::string() : Path.substr(0, Slash + 1)) + "." + Name + ".XXXXXX";
    Fd = ::mkostemp(TempPath.data(), O_CLOEXEC);
    if (Fd < 0) {
        TempPath.clear();
        Fail(errno);
    }
    if (::fchmod(Fd, TargetMode(Path)) != 0)
        Fail(errno);
    Buffer.reserve(BufferSize);
}

TReplacingFile::~TReplacingFile()
{
    if (Fd >= 0)
        ::close(Fd);
    if (!TempPath.empty())
        ::unlink(TempPath.c_str());
}

void TReplacingFile::Write(std::string_view Bytes)
{
    if (Buffer.size() + Bytes.size() > BufferSize)
        Flush();
    if (Bytes.size() >= BufferSize)
        PutOut(Bytes);
    else
        Buffer.append(Bytes);
}

void TReplacingFile::Flush()
{
    PutOut(Buffer);
    Buffer.clear();
}

void TReplacingFile::PutOut(std::string_view Bytes)
{
    if (!WriteAll(Fd, Bytes))
        Fail(errno);
    Written += Bytes.size();
    // Start writing a large file back while the rest is still being made, so the
    // fsync before the rename has little left to wait for. Only a hint: errors
    // surface at the fsync.
    if (Written - WrittenBack >= WriteBackStep) {
        ::sync_file_range(Fd, static_cast<off_t>(WrittenBack), static_cast<off_t>(Written - WrittenBack),
                          SYNC_FILE_RANGE_WRITE);
        WrittenBack = Written;
    }
}

void TReplacingFile::Commit()
{
    Flush();
    // On disk before the rename, so a crash leaves the old file or the new one, never an empty one.
    if (::fsync(Fd) != 0)
        Fail(errno);
    const int Rc = ::close(Fd);
    Fd = -1;
    if (Rc != 0)
        Fail(errno);
    if (::rename(TempPath.c_str(), Path.c_str()) != 0)
        Fail(errno);
    TempPath.clear();
}

void TReplacingFile::Fail(int Error)
{
    throw EFileWriteError("Cannot create file \"" + Path + "\". " + Reason(Error));
}

void ReplaceFile(const std::string& Path, std::string_view Bytes)
{
    TReplacingFile File(Path);
    File.Write(Bytes);
    File.Commit();
}

} // namespace quillmere::detail
