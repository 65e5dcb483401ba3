// FileIo.h and FileIoSystem.h on Linux: a staged file is unnamed until it is placed
// (O_TMPFILE), or has a hidden name that SIGINT and SIGTERM remove where the file system
// has no unnamed files.
#include "output/FileIo.h"

#include "output/FileIoSystem.h"
#include "quillmere/ConvertErrors.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::detail {

namespace {

// Symlinks followed from an output to the file it names, as the kernel allows.
constexpr int MaxLinkHops = 40;

// Named temporaries that exist right now: SIGINT or SIGTERM removes them before the
// process ends. Changed only with both signals blocked, so the handler never sees a
// list half updated.
std::vector<const char*> TempNames;

void RemoveTempNamesAndDie(int Signal)
{
    for (const char* Name : TempNames)
        ::unlink(Name);
    std::signal(Signal, SIG_DFL);
    ::raise(Signal);
}

class TSignalsBlocked {
public:
    TSignalsBlocked()
    {
        sigset_t Set;
        sigemptyset(&Set);
        sigaddset(&Set, SIGINT);
        sigaddset(&Set, SIGTERM);
        ::pthread_sigmask(SIG_BLOCK, &Set, &Old);
    }
    ~TSignalsBlocked() { ::pthread_sigmask(SIG_SETMASK, &Old, nullptr); }
    TSignalsBlocked(const TSignalsBlocked&) = delete;
    TSignalsBlocked& operator=(const TSignalsBlocked&) = delete;

private:
    sigset_t Old;
};

} // namespace

void RemoveOnStop(const std::string& Name)
{
    static const bool Installed = [] {
        // A handler the program set up itself is left alone.
        for (const int Signal : {SIGINT, SIGTERM}) {
            struct sigaction Current {};
            if (::sigaction(Signal, nullptr, &Current) == 0 && Current.sa_handler == SIG_DFL) {
                struct sigaction Action {};
                Action.sa_handler = RemoveTempNamesAndDie;
                sigemptyset(&Action.sa_mask);
                sigaddset(&Action.sa_mask, SIGINT);
                sigaddset(&Action.sa_mask, SIGTERM);
                ::sigaction(Signal, &Action, nullptr);
            }
        }
        return true;
    }();
    (void)Installed;
    TSignalsBlocked Blocked;
    TempNames.push_back(Name.c_str());
}

void KeepOnStop(const std::string& Name)
{
    TSignalsBlocked Blocked;
    const auto Found = std::find(TempNames.begin(), TempNames.end(), Name.c_str());
    if (Found != TempNames.end()) {
        *Found = TempNames.back();
        TempNames.pop_back();
    }
}

std::string TempNameBeside(const std::string& Folder, const std::string& Name)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    static std::uint64_t State = [] {
        timespec Now {};
        ::clock_gettime(CLOCK_REALTIME, &Now);
        return static_cast<std::uint64_t>(Now.tv_nsec) * 0x9E3779B97F4A7C15ull ^ static_cast<std::uint64_t>(::getpid());
    }();
    std::string Temp = Folder + "/." + Name + ".";
    for (int I = 0; I < 6; ++I) {
        State ^= State << 13, State ^= State >> 7, State ^= State << 17;
        Temp += Letters[State % (sizeof Letters - 1)];
    }
    return Temp;
}

namespace {

// Gives the unnamed file behind Fd the name Path; fails with EEXIST when Path exists.
bool LinkUnnamed(int Fd, const std::string& Path)
{
    char Proc[40];
    std::snprintf(Proc, sizeof Proc, "/proc/self/fd/%d", Fd);
    if (::linkat(AT_FDCWD, Proc, AT_FDCWD, Path.c_str(), AT_SYMLINK_FOLLOW) == 0)
        return true;
    // Without /proc, a process with the right capability can still link the descriptor.
    const int Error = errno;
    if (Error == ENOENT && ::access("/proc/self/fd", F_OK) != 0 &&
        ::linkat(Fd, "", AT_FDCWD, Path.c_str(), AT_EMPTY_PATH) == 0)
        return true;
    errno = Error;
    return false;
}

bool GiveTo(int Fd, uid_t Owner, gid_t Group)
{
    return ::fchown(Fd, Owner, Group) == 0;
}

bool IsReadOnly(const std::string& Path, const struct stat& Info)
{
    // Root may write anything, so only a file without any write permission counts for it.
    return (Info.st_mode & 0222) == 0 || (::faccessat(AT_FDCWD, Path.c_str(), W_OK, AT_EACCESS) != 0 && errno == EACCES);
}

} // namespace

std::string ReadFileBytes(const std::string& Path, std::uint64_t MaxSize)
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
    const bool Regular = S_ISREG(Info.st_mode);
    std::string Bytes = ReadOpenFile(File.Get(), Path, Regular, static_cast<std::uint64_t>(Info.st_size), MaxSize);
    // A file written meanwhile gave a mix of its old and new bytes, or a prefix: its size
    // or time of change tells. Files the system makes up (/proc) have neither and pass.
    struct stat After {};
    if (Regular && ::fstat(File.Get(), &After) == 0) {
        if (After.st_size < Info.st_size)
            ThrowOpenError(Path, "It shrank from " + FormatByteSize(static_cast<std::uint64_t>(Info.st_size)) + " to " +
                                     FormatByteSize(static_cast<std::uint64_t>(After.st_size)) + " while it was read");
        if (After.st_size > Info.st_size)
            ThrowOpenError(Path, "It grew from " + FormatByteSize(static_cast<std::uint64_t>(Info.st_size)) + " to " +
                                     FormatByteSize(static_cast<std::uint64_t>(After.st_size)) + " while it was read");
        if (After.st_mtim.tv_sec != Info.st_mtim.tv_sec || After.st_mtim.tv_nsec != Info.st_mtim.tv_nsec)
            ThrowOpenError(Path, "It was written to while it was read");
    }
    return Bytes;
}

TStagedFile::TStagedFile(std::string Path, bool Force, const TInputFiles* Inputs) : Target(std::move(Path))
{
    if (Target.empty())
        Fail(ENOENT);
    // The file really replaced: a symlink at Path is written through and stays a link.
    std::string Real = Target;
    struct stat Info {};
    for (int Hop = 0;; ++Hop) {
        if (::lstat(Real.c_str(), &Info) != 0) {
            if (errno != ENOENT)
                Fail(errno);
            break;
        }
        Existed = true;
        if (!S_ISLNK(Info.st_mode))
            break;
        if (Hop == MaxLinkHops)
            Fail(ELOOP);
        std::string Link(static_cast<std::size_t>(Info.st_size > 0 ? Info.st_size : 4096), '\0');
        const ssize_t Length = ::readlink(Real.c_str(), Link.data(), Link.size());
        if (Length < 0)
            Fail(errno);
        Link.resize(static_cast<std::size_t>(Length));
        const std::size_t Slash = Real.rfind('/');
        Real = Link.starts_with('/') || Slash == std::string::npos ? Link : Real.substr(0, Slash + 1) + Link;
        Existed = false;
    }
    const std::size_t Slash = Real.rfind('/');
    TargetName = Slash == std::string::npos ? Real : Real.substr(Slash + 1);
    TargetFolder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Real.substr(0, Slash);
    if (TargetName.empty() || (Existed && S_ISDIR(Info.st_mode)))
        Fail(EISDIR);
    if (Existed && !S_ISREG(Info.st_mode))
        throw EFileWriteError("Cannot create file \"" + Target + "\". It is not a regular file");
    // Before the read-only check: --force replaces a read-only output, never an input.
    if (const std::string* Input = Existed && Inputs ? Inputs->Find(Info.st_dev, Info.st_ino) : nullptr)
        throw EFileWriteError("Cannot create file \"" + Target + "\". It is the input \"" + *Input + "\"");
    if (Existed && !Force && IsReadOnly(Real, Info))
        throw EReadOnlyError("Cannot create file \"" + Target + "\". The file is read-only");

    // New files get the permissions the umask leaves, as with any file the user creates.
    Fd = ::open(TargetFolder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, Existed ? 0600 : 0666);
    if (Fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // A file system without unnamed files: a hidden name, removed on failure and on
        // SIGINT or SIGTERM.
        TempPath = TempNameBeside(TargetFolder, TargetName);
        TempPath.replace(TempPath.size() - 6, 6, "XXXXXX");
        Fd = ::mkostemp(TempPath.data(), O_CLOEXEC);
        if (Fd < 0)
            TempPath.clear();
        else
            RemoveOnStop(TempPath);
    }
    if (Fd < 0)
        Fail(errno);
    if (!Existed && TempPath.empty())
        return;
    mode_t Mode = Info.st_mode & 07777;
    if (!Existed) {
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        Mode = 0666 & ~Mask;
    } else if (Info.st_uid != ::geteuid() || Info.st_gid != ::getegid()) {
        // Root may keep both; another owner at least the group, if it is one of theirs.
        // Where neither is allowed the file becomes the process's own, like any it writes.
        if (!GiveTo(Fd, Info.st_uid, Info.st_gid) && Info.st_uid != ::geteuid())
            GiveTo(Fd, static_cast<uid_t>(-1), Info.st_gid);
    }
    // After the owner, which clears set-user-ID bits.
    if (::fchmod(Fd, Mode) != 0) {
        const int Error = errno;
        Discard();
        Fail(Error);
    }
}

void TStagedFile::Place()
{
    const std::string Real = TargetFolder + "/" + TargetName;
    if (TempPath.empty()) {
        // A new file is linked straight in; one that exists is linked beside it and
        // renamed over it, the only moment a name of ours shows in the folder.
        bool Linked = !Existed && LinkUnnamed(Fd, Real);
        if (!Linked && !Existed && errno != EEXIST)
            Fail(errno);
        if (!Linked) {
            TempPath = MakeHidden(TargetFolder, TargetName, [&](const std::string& Temp) { return LinkUnnamed(Fd, Temp); });
            if (TempPath.empty())
                Fail(errno);
        }
    }
    if (!TempPath.empty()) {
        if (::rename(TempPath.c_str(), Real.c_str()) != 0)
            Fail(errno);
        KeepOnStop(TempPath);
        TempPath.clear();
    }
    const int Rc = ::close(Fd);
    Fd = -1;
    if (Rc != 0)
        Fail(errno);
}

void SyncFolder(const std::string& Folder)
{
    TFileDescriptor Dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() < 0 || ::fsync(Dir.Get()) != 0)
        throw EFileWriteError("Cannot create files in \"" + Folder + "\". " + Reason(errno));
}

long long ReadSome(int Fd, char* To, std::size_t Size)
{
    return ::read(Fd, To, Size);
}

int IdentityOf(const std::string& Path, std::uint64_t& Device, std::uint64_t& Index)
{
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) != 0)
        return errno;
    Device = Info.st_dev;
    Index = Info.st_ino;
    return 0;
}

std::string ComparedName(const std::string& Name)
{
    return Name;
}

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

void HintWriteBack(int Fd, std::uint64_t From, std::uint64_t Length)
{
    ::sync_file_range(Fd, static_cast<off_t>(From), static_cast<off_t>(Length), SYNC_FILE_RANGE_WRITE);
}

int SyncData(int Fd)
{
    return ::fdatasync(Fd) == 0 ? 0 : errno;
}

int SyncFileSystem(int Fd)
{
    return ::syncfs(Fd) == 0 ? 0 : errno;
}

int CloseFile(int Fd)
{
    return ::close(Fd) == 0 ? 0 : errno;
}

void WithStopsHeld(const std::function<void()>& Place)
{
    const TSignalsBlocked Blocked;
    Place();
}

} // namespace quillmere::detail
