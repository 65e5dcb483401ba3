#include "output/FileIo.h"

#include "quillmere/ConvertErrors.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <new>
#include <pthread.h>
#include <set>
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

[[noreturn]] void ThrowOpenError(const std::string& Path, const std::string& Why)
{
    throw EFileOpenError("Cannot open file \"" + Path + "\". " + Why);
}

[[noreturn]] void ThrowOpenError(const std::string& Path, int Error)
{
    ThrowOpenError(Path, Reason(Error));
}

constexpr std::size_t BufferSize = 1 << 16;
constexpr std::size_t WriteBackStep = 4 << 20;
// Symlinks followed from an output to the file it names, as the kernel allows.
constexpr int MaxLinkHops = 40;
// Up to this many files a batch syncs one by one; more, and one sync of their whole
// file system is cheaper than a journal commit per file.
constexpr std::size_t FilesSyncedOneByOne = 8;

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

// Reads from Fd into Bytes until the end, or fails once it would hold more than MaxSize.
void ReadToEnd(int Fd, const std::string& Path, std::uint64_t MaxSize, std::string& Bytes)
{
    char Step[1 << 16];
    for (;;) {
        // Straight into the string while it has room: a regular file was sized up front.
        // The string grows by no more than that room, whose zero fill would otherwise
        // cost more than reading a small icon.
        const std::size_t Room = std::min(Bytes.capacity() - Bytes.size(), sizeof Step);
        const bool Direct = Room > 0;
        const std::size_t Before = Bytes.size();
        if (Direct)
            Bytes.resize(Before + Room);
        char* To = Direct ? Bytes.data() + Before : Step;
        const ssize_t Read = ::read(Fd, To, Direct ? Room : sizeof Step);
        if (Direct)
            Bytes.resize(Before + static_cast<std::size_t>(std::max<ssize_t>(Read, 0)));
        if (Read < 0) {
            if (errno == EINTR)
                continue;
            ThrowOpenError(Path, errno);
        }
        if (Read == 0)
            return;
        if (!Direct)
            Bytes.append(Step, static_cast<std::size_t>(Read));
        if (Bytes.size() > MaxSize)
            ThrowOpenError(Path, "It is larger than the input limit of " + FormatByteSize(MaxSize));
    }
}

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

void RemoveOnSignal(const std::string& Name)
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

void KeepOnSignal(const std::string& Name)
{
    TSignalsBlocked Blocked;
    const auto Found = std::find(TempNames.begin(), TempNames.end(), Name.c_str());
    if (Found != TempNames.end()) {
        *Found = TempNames.back();
        TempNames.pop_back();
    }
}

// ".NAME.XXXXXX" in Folder, a hidden name beside the target that no other run picks.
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

std::string FormatByteSize(std::uint64_t Size)
{
    if (Size >= (1ull << 20) && Size % (1ull << 20) == 0)
        return std::to_string(Size >> 20) + " MiB";
    if (Size >= (1ull << 10) && Size % (1ull << 10) == 0)
        return std::to_string(Size >> 10) + " KiB";
    return std::to_string(Size) + (Size == 1 ? " byte" : " bytes");
}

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
    if (Regular && static_cast<std::uint64_t>(Info.st_size) > MaxSize)
        ThrowOpenError(Path, "It is larger than the input limit of " + FormatByteSize(MaxSize));
    std::string Bytes;
    try {
        // Only a regular file's size is believed, and only up to the limit; a pipe or
        // device grows the buffer as its bytes come.
        if (Regular)
            Bytes.reserve(static_cast<std::size_t>(Info.st_size));
        ReadToEnd(File.Get(), Path, MaxSize, Bytes);
    } catch (const std::bad_alloc&) {
        ThrowOpenError(Path, ENOMEM);
    }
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

namespace {

std::string IdentityKey(std::uint64_t Device, std::uint64_t Inode)
{
    return std::to_string(Device) + ":" + std::to_string(Inode);
}

} // namespace

void TInputFiles::Add(const std::string& Path)
{
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) == 0)
        ByIdentity.emplace(IdentityKey(Info.st_dev, Info.st_ino), Path);
}

const std::string* TInputFiles::Find(std::uint64_t Device, std::uint64_t Inode) const
{
    if (ByIdentity.empty())
        return nullptr;
    const auto Found = ByIdentity.find(IdentityKey(Device, Inode));
    return Found == ByIdentity.end() ? nullptr : &Found->second;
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
            RemoveOnSignal(TempPath);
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

void TStagedFile::Discard()
{
    if (Fd >= 0)
        ::close(Fd);
    Fd = -1;
    if (!TempPath.empty()) {
        ::unlink(TempPath.c_str());
        KeepOnSignal(TempPath);
        TempPath.clear();
    }
}

TStagedFile::~TStagedFile()
{
    Discard();
}

void TStagedFile::Write(std::string_view Bytes)
{
    if (Buffer.size() + Bytes.size() > BufferSize && !Buffer.empty()) {
        PutOut(Buffer);
        Buffer.clear();
    }
    if (Bytes.size() >= BufferSize)
        PutOut(Bytes);
    else
        Buffer.append(Bytes);
}

void TStagedFile::Finish()
{
    PutOut(Buffer);
    // Many files wait in a batch: none keeps a buffer it no longer needs.
    std::string().swap(Buffer);
}

void TStagedFile::PutOut(std::string_view Bytes)
{
    if (!WriteAll(Fd, Bytes))
        Fail(errno);
    Written += Bytes.size();
    // Start writing a large file back while the rest is still being made, so the
    // sync before the rename has little left to wait for. Only a hint: errors
    // surface at the sync.
    if (Written - WrittenBack >= WriteBackStep) {
        ::sync_file_range(Fd, static_cast<off_t>(WrittenBack), static_cast<off_t>(Written - WrittenBack),
                          SYNC_FILE_RANGE_WRITE);
        WrittenBack = Written;
    }
}

void TStagedFile::StartWriteBack()
{
    ::sync_file_range(Fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

void TStagedFile::Sync()
{
    if (::fdatasync(Fd) != 0)
        Fail(errno);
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
        while (!Linked) {
            TempPath = TempNameBeside(TargetFolder, TargetName);
            RemoveOnSignal(TempPath);
            if (LinkUnnamed(Fd, TempPath))
                break;
            const int Error = errno;
            KeepOnSignal(TempPath);
            TempPath.clear();
            if (Error != EEXIST)
                Fail(Error);
        }
    }
    if (!TempPath.empty()) {
        if (::rename(TempPath.c_str(), Real.c_str()) != 0)
            Fail(errno);
        KeepOnSignal(TempPath);
        TempPath.clear();
    }
    const int Rc = ::close(Fd);
    Fd = -1;
    if (Rc != 0)
        Fail(errno);
}

void TStagedFile::Fail(int Error) const
{
    throw EFileWriteError("Cannot create file \"" + Target + "\". " + Reason(Error));
}

void SyncFolder(const std::string& Folder)
{
    TFileDescriptor Dir(::open(Folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (Dir.Get() < 0 || ::fsync(Dir.Get()) != 0)
        throw EFileWriteError("Cannot create files in \"" + Folder + "\". " + Reason(errno));
}

TOutputBatch::TOutputBatch(bool Force) : Force(Force) {}

TOutputBatch::~TOutputBatch() = default;

std::span<const std::unique_ptr<TStagedFile>> TOutputBatch::Stage(const std::string& Owner,
                                                                 std::span<const std::string> Paths)
{
    TSet Set{Owner, {}, {}};
    for (const std::string& Path : Paths) {
        auto File = std::make_unique<TStagedFile>(Path, Force, &Inputs);
        const TFolderId& Folder = FolderId(*File);
        std::string Key = std::to_string(Folder.Device) + ":" + std::to_string(Folder.Inode) + "/" + File->Name();
        const auto Claimed = ClaimedBy.find(Key);
        if (Claimed != ClaimedBy.end() ||
            std::find(Set.Keys.begin(), Set.Keys.end(), Key) != Set.Keys.end()) {
            const std::string& Earlier = Claimed != ClaimedBy.end() ? Claimed->second : Owner;
            throw EFileWriteError("Cannot create file \"" + Path + "\" for \"" + Owner + "\". It is written for \"" +
                                  Earlier + "\" already");
        }
        Set.Keys.push_back(std::move(Key));
        Set.Files.push_back(std::move(File));
    }
    for (const std::string& Key : Set.Keys)
        ClaimedBy.emplace(Key, Owner);
    FileCount += Set.Files.size();
    Sets.push_back(std::move(Set));
    return Sets.back().Files;
}

const TOutputBatch::TFolderId& TOutputBatch::FolderId(const TStagedFile& File)
{
    if (const auto Known = FolderIds.find(File.Folder()); Known != FolderIds.end())
        return Known->second;
    struct stat Folder {};
    if (::stat(File.Folder().c_str(), &Folder) != 0)
        File.Fail(errno);
    return FolderIds.emplace(File.Folder(), TFolderId{Folder.st_dev, Folder.st_ino}).first->second;
}

void TOutputBatch::DropLast()
{
    if (Sets.empty())
        return;
    for (const std::string& Key : Sets.back().Keys)
        ClaimedBy.erase(Key);
    FileCount -= Sets.back().Files.size();
    Sets.pop_back();
}

std::vector<TOutputBatch::TPlaced> TOutputBatch::Commit()
{
    std::vector<TPlaced> Results;
    Results.reserve(Sets.size());
    for (const TSet& Set : Sets)
        Results.push_back({Set.Owner, {}});
    const auto Failed = [&](std::size_t I, const std::exception& Error) {
        if (Results[I].Error.empty())
            Results[I].Error = Error.what();
    };

    // Everything written out, then on disk in one pass, before any file takes its place.
    for (std::size_t I = 0; I < Sets.size(); ++I) {
        try {
            for (const auto& File : Sets[I].Files)
                File->Finish();
        } catch (const EConvertError& Error) {
            Failed(I, Error);
        }
    }
    if (FileCount <= FilesSyncedOneByOne) {
        // All of them on their way to disk first: the first sync's journal commit then
        // carries the others' blocks too, and theirs have little left to wait for.
        for (std::size_t I = 0; I < Sets.size(); ++I) {
            for (const auto& File : Sets[I].Files)
                if (Results[I].Error.empty())
                    File->StartWriteBack();
        }
        for (std::size_t I = 0; I < Sets.size(); ++I) {
            try {
                if (Results[I].Error.empty())
                    for (const auto& File : Sets[I].Files)
                        File->Sync();
            } catch (const EConvertError& Error) {
                Failed(I, Error);
            }
        }
    } else {
        // One sync per file system; its error belongs to every file on it.
        std::vector<std::pair<dev_t, int>> Synced;
        for (std::size_t I = 0; I < Sets.size(); ++I) {
            for (const auto& File : Sets[I].Files) {
                if (!Results[I].Error.empty())
                    continue;
                // The staged file lives on its folder's file system.
                const dev_t Device = FolderIds.at(File->Folder()).Device;
                auto Done = std::find_if(Synced.begin(), Synced.end(), [&](const auto& D) { return D.first == Device; });
                if (Done == Synced.end())
                    Done = Synced.insert(Synced.end(), {Device, ::syncfs(File->Descriptor()) == 0 ? 0 : errno});
                if (Done->second != 0) {
                    try {
                        File->Fail(Done->second);
                    } catch (const EConvertError& Error) {
                        Failed(I, Error);
                    }
                }
            }
        }
    }

    std::vector<std::string> Folders;
    std::vector<std::vector<std::size_t>> SetsInFolder;
    for (std::size_t I = 0; I < Sets.size(); ++I) {
        if (!Results[I].Error.empty())
            continue;
        // A stop that comes meanwhile ends the process once the set is whole.
        const TSignalsBlocked Blocked;
        try {
            for (const auto& File : Sets[I].Files) {
                File->Place();
                const auto Folder = std::find(Folders.begin(), Folders.end(), File->Folder());
                if (Folder == Folders.end()) {
                    Folders.push_back(File->Folder());
                    SetsInFolder.push_back({I});
                } else {
                    SetsInFolder[static_cast<std::size_t>(Folder - Folders.begin())].push_back(I);
                }
            }
        } catch (const EConvertError& Error) {
            Failed(I, Error);
        }
    }
    for (std::size_t F = 0; F < Folders.size(); ++F) {
        try {
            SyncFolder(Folders[F]);
        } catch (const EConvertError& Error) {
            for (const std::size_t I : SetsInFolder[F])
                Failed(I, Error);
        }
    }
    Sets.clear();
    FileCount = 0;
    return Results;
}

void TReplacingFile::Commit()
{
    File.Finish();
    // On disk before the rename, so a crash leaves the old file or the new one, never an empty one.
    File.Sync();
    File.Place();
}

void ReplaceFile(const std::string& Path, std::string_view Bytes)
{
    TReplacingFile File(Path);
    File.Write(Bytes);
    File.Commit();
}

} // namespace quillmere::detail
