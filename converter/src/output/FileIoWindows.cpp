// FileIo.h on Windows: the wide-character API for every path, C library descriptors in
// binary mode for the data. A staged file always has a hidden name beside its target,
// which Ctrl+C, Ctrl+Break and closing the console remove; placing it is one rename that
// replaces the target, written through to the disk before it returns.
#include "output/FileIo.h"

#include "Platform.h"
#include "Wide.h"
#include "quillmere/SvgXmlConverter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <new>
#include <sys/stat.h>
#include <windows.h>
// A macro of windows.h for ReplaceFileA, which would rename this library's function.
#undef ReplaceFile

namespace quillmere::detail {

namespace {

using platform::ErrnoOf;
using platform::Wide;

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
// At most this much is written in one call.
constexpr std::size_t MaxStep = 1 << 30;

class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : Fd(Fd) {}
    ~TFileDescriptor()
    {
        if (Fd >= 0)
            ::_close(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return Fd; }

private:
    int Fd;
};

// Straight to the system: the C library's write turns a full disk into "Invalid argument".
bool WriteAll(int Fd, std::string_view Bytes)
{
    const auto File = reinterpret_cast<HANDLE>(::_get_osfhandle(Fd));
    while (!Bytes.empty()) {
        DWORD Written = 0;
        if (!::WriteFile(File, Bytes.data(), static_cast<DWORD>(std::min(Bytes.size(), MaxStep)), &Written, nullptr)) {
            errno = ErrnoOf(::GetLastError());
            return false;
        }
        if (Written == 0) {
            errno = ENOSPC;
            return false;
        }
        Bytes.remove_prefix(Written);
    }
    return true;
}

// Temporary names that exist right now, removed when the console asks the process to end.
// The console's handler runs on a thread of its own: it takes the lock and never gives it
// back, so no name is made after it has removed them. A batch holds the lock while it
// places a set, so that a stop ends the process only once the set is whole.
std::recursive_mutex TempNamesLock;
std::vector<std::wstring> TempNames;

BOOL WINAPI RemoveTempNames(DWORD)
{
    TempNamesLock.lock();
    for (const std::wstring& Name : TempNames)
        ::DeleteFileW(Name.c_str());
    return FALSE;
}

void RemoveOnSignal(const std::string& Name)
{
    static const bool Installed = ::SetConsoleCtrlHandler(RemoveTempNames, TRUE);
    (void)Installed;
    std::lock_guard Lock(TempNamesLock);
    TempNames.push_back(Wide(Name));
}

void KeepOnSignal(const std::string& Name)
{
    const std::wstring Wanted = Wide(Name);
    std::lock_guard Lock(TempNamesLock);
    const auto Found = std::find(TempNames.begin(), TempNames.end(), Wanted);
    if (Found != TempNames.end()) {
        *Found = std::move(TempNames.back());
        TempNames.pop_back();
    }
}

// ".NAME.XXXXXX" in Folder, a hidden name beside the target that no other run picks.
std::string TempNameBeside(const std::string& Folder, const std::string& Name)
{
    static constexpr char Letters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    static std::uint64_t State =
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) * 0x9E3779B97F4A7C15ull ^
        ::GetCurrentProcessId();
    std::string Temp = Folder + (Folder.ends_with(':') ? "." : "/.") + Name + ".";
    for (int I = 0; I < 6; ++I) {
        State ^= State << 13, State ^= State >> 7, State ^= State << 17;
        Temp += Letters[State % (sizeof Letters - 1)];
    }
    return Temp;
}

// The volume and file index of the file at Path, after links; false if it cannot be opened.
bool IdentityOf(const std::string& Path, std::uint64_t& Device, std::uint64_t& Index)
{
    const HANDLE File = ::CreateFileW(Wide(Path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return false;
    BY_HANDLE_FILE_INFORMATION Info {};
    const bool Known = ::GetFileInformationByHandle(File, &Info);
    const DWORD Error = ::GetLastError();
    ::CloseHandle(File);
    ::SetLastError(Error);
    Device = Info.dwVolumeSerialNumber;
    Index = (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
    return Known;
}

// The file a symbolic link or junction at Path ends at, by the system's own resolution.
std::string FinalPath(const std::string& Path)
{
    const HANDLE File = ::CreateFileW(Wide(Path).c_str(), FILE_READ_ATTRIBUTES,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                      FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (File == INVALID_HANDLE_VALUE)
        return Path;
    std::wstring Final(32768, L'\0');
    const DWORD Length = ::GetFinalPathNameByHandleW(File, Final.data(), static_cast<DWORD>(Final.size()), 0);
    ::CloseHandle(File);
    if (Length == 0 || Length >= Final.size())
        return Path;
    Final.resize(Length);
    return platform::Narrow(Final);
}

// Why Path could not be found: as on other systems, a file where a folder should be is
// "Not a directory"; Windows says only that the path is not found.
int MissingReason(const std::string& Path, int Error)
{
    if (Error != ENOENT)
        return Error;
    for (std::string Folder = platform::FolderOf(Path); !Folder.empty(); Folder = platform::FolderOf(Folder)) {
        const platform::TPathStatus Status = platform::StatusOf(Folder);
        if (Status.Kind != platform::TPathStatus::Missing)
            return Status.Kind == platform::TPathStatus::Folder ? ENOENT : ENOTDIR;
        if (platform::FolderOf(Folder) == Folder)
            break;
    }
    return ENOENT;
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
    const std::wstring WidePath = Wide(Path);
    const DWORD Attributes = ::GetFileAttributesW(WidePath.c_str());
    if (Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_DIRECTORY))
        ThrowOpenError(Path, EISDIR);
    // Standard input keeps the name other systems give it.
    const bool Stdin = Path == "/dev/stdin";
    if (Stdin)
        ::_setmode(0, _O_BINARY);
    TFileDescriptor File(Stdin ? ::_dup(0) : ::_wopen(WidePath.c_str(), _O_RDONLY | _O_BINARY | _O_NOINHERIT));
    if (File.Get() < 0)
        ThrowOpenError(Path, MissingReason(Path, errno));
    struct _stat64 Info {};
    if (::_fstat64(File.Get(), &Info) != 0)
        ThrowOpenError(Path, errno);
    const bool Regular = (Info.st_mode & _S_IFMT) == _S_IFREG;
    if (Regular && static_cast<std::uint64_t>(Info.st_size) > MaxSize)
        ThrowOpenError(Path, "It is larger than the input limit of " + FormatByteSize(MaxSize));
    std::string Bytes;
    try {
        if (Regular)
            Bytes.reserve(static_cast<std::size_t>(Info.st_size));
        char Step[1 << 16];
        for (;;) {
            const int Read = ::_read(File.Get(), Step, sizeof Step);
            if (Read < 0)
                ThrowOpenError(Path, errno);
            if (Read == 0)
                break;
            Bytes.append(Step, static_cast<std::size_t>(Read));
            if (Bytes.size() > MaxSize)
                ThrowOpenError(Path, "It is larger than the input limit of " + FormatByteSize(MaxSize));
        }
    } catch (const std::bad_alloc&) {
        ThrowOpenError(Path, ENOMEM);
    }
    return Bytes;
}

void TInputFiles::Add(const std::string& Path)
{
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    if (IdentityOf(Path, Device, Index))
        ByIdentity.emplace(std::to_string(Device) + ":" + std::to_string(Index), Path);
}

const std::string* TInputFiles::Find(std::uint64_t Device, std::uint64_t Inode) const
{
    if (ByIdentity.empty())
        return nullptr;
    const auto Found = ByIdentity.find(std::to_string(Device) + ":" + std::to_string(Inode));
    return Found == ByIdentity.end() ? nullptr : &Found->second;
}

TStagedFile::TStagedFile(std::string Path, bool Force, const TInputFiles* Inputs) : Target(std::move(Path))
{
    if (Target.empty())
        Fail(ENOENT);
    std::string Real = Target;
    DWORD Attributes = ::GetFileAttributesW(Wide(Real).c_str());
    if (Attributes == INVALID_FILE_ATTRIBUTES) {
        const int Error = MissingReason(Real, ErrnoOf(::GetLastError()));
        if (Error != ENOENT)
            Fail(Error);
    } else {
        Existed = true;
        // A link is written through and stays a link.
        if (Attributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            Real = FinalPath(Real);
            Attributes = ::GetFileAttributesW(Wide(Real).c_str());
        }
    }
    const std::size_t Slash = platform::LastSeparator(Real);
    TargetName = Slash == std::string::npos ? Real : Real.substr(Slash + 1);
    TargetFolder = platform::FolderOf(Real);
    if (TargetFolder.empty())
        TargetFolder = ".";
    if (Slash == std::string::npos && Real.size() >= 2 && Real[1] == ':')
        TargetName = Real.substr(2);
    if (TargetName.empty() || (Existed && (Attributes & FILE_ATTRIBUTE_DIRECTORY)))
        Fail(EISDIR);
    if (Existed && (Attributes & FILE_ATTRIBUTE_DEVICE))
        throw EFileWriteError("Cannot create file \"" + Target + "\". It is not a regular file");
    // Before the read-only check: --force replaces a read-only output, never an input.
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    if (const std::string* Input =
            Existed && Inputs && IdentityOf(Real, Device, Index) ? Inputs->Find(Device, Index) : nullptr)
        throw EFileWriteError("Cannot create file \"" + Target + "\". It is the input \"" + *Input + "\"");
    if (Existed && !Force && (Attributes & FILE_ATTRIBUTE_READONLY))
        throw EReadOnlyError("Cannot create file \"" + Target + "\". The file is read-only");

    for (;;) {
        TempPath = TempNameBeside(TargetFolder, TargetName);
        RemoveOnSignal(TempPath);
        Fd = ::_wopen(Wide(TempPath).c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY | _O_NOINHERIT,
                      _S_IREAD | _S_IWRITE);
        if (Fd >= 0)
            break;
        const int Error = errno;
        KeepOnSignal(TempPath);
        TempPath.clear();
        if (Error != EEXIST)
            Fail(Error);
    }
}

void TStagedFile::Discard()
{
    if (Fd >= 0)
        ::_close(Fd);
    Fd = -1;
    if (!TempPath.empty()) {
        ::DeleteFileW(Wide(TempPath).c_str());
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
    std::string().swap(Buffer);
}

void TStagedFile::PutOut(std::string_view Bytes)
{
    if (!WriteAll(Fd, Bytes))
        Fail(errno);
    Written += Bytes.size();
}

// Windows has no write-back without waiting; Sync does all of it.
void TStagedFile::StartWriteBack() {}

void TStagedFile::Sync()
{
    if (::_commit(Fd) != 0)
        Fail(errno);
}

void TStagedFile::Place()
{
    // A file open without shared deletion cannot be renamed: closed first.
    const int Rc = ::_close(Fd);
    Fd = -1;
    if (Rc != 0)
        Fail(errno);
    const std::string Real =
        TargetFolder.ends_with(':') || platform::IsSeparator(TargetFolder.back()) ? TargetFolder + TargetName
                                                                                   : TargetFolder + "/" + TargetName;
    const std::wstring WideReal = Wide(Real);
    // A forced read-only target is replaced and the new file read-only again, as the old one was.
    const DWORD Attributes = Existed ? ::GetFileAttributesW(WideReal.c_str()) : INVALID_FILE_ATTRIBUTES;
    const bool ReadOnly = Attributes != INVALID_FILE_ATTRIBUTES && (Attributes & FILE_ATTRIBUTE_READONLY);
    if (ReadOnly)
        ::SetFileAttributesW(WideReal.c_str(), Attributes & ~FILE_ATTRIBUTE_READONLY);
    if (!::MoveFileExW(Wide(TempPath).c_str(), WideReal.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const int Error = ErrnoOf(::GetLastError());
        if (ReadOnly)
            ::SetFileAttributesW(WideReal.c_str(), Attributes);
        Fail(Error);
    }
    if (ReadOnly)
        ::SetFileAttributesW(WideReal.c_str(), FILE_ATTRIBUTE_READONLY);
    KeepOnSignal(TempPath);
    TempPath.clear();
}

void TStagedFile::Fail(int Error) const
{
    throw EFileWriteError("Cannot create file \"" + Target + "\". " + Reason(Error));
}

// A rename written through is on the disk when it returns: Windows has no folder to sync.
void SyncFolder(const std::string&) {}

TOutputBatch::TOutputBatch(bool Force) : Force(Force) {}

TOutputBatch::~TOutputBatch() = default;

std::span<const std::unique_ptr<TStagedFile>> TOutputBatch::Stage(const std::string& Owner,
                                                                 std::span<const std::string> Paths)
{
    TSet Set{Owner, {}, {}};
    for (const std::string& Path : Paths) {
        auto File = std::make_unique<TStagedFile>(Path, Force, &Inputs);
        const TFolderId& Folder = FolderId(*File);
        // Windows compares names without regard to case.
        std::wstring Name = Wide(File->Name());
        ::CharUpperBuffW(Name.data(), static_cast<DWORD>(Name.size()));
        std::string Key =
            std::to_string(Folder.Device) + ":" + std::to_string(Folder.Inode) + "/" + platform::Narrow(Name);
        const auto Claimed = ClaimedBy.find(Key);
        if (Claimed != ClaimedBy.end() || std::find(Set.Keys.begin(), Set.Keys.end(), Key) != Set.Keys.end()) {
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
    // The C library's st_ino is always 0: the volume and the file's index say which folder it is.
    const HANDLE Folder = ::CreateFileW(Wide(File.Folder()).c_str(), FILE_READ_ATTRIBUTES,
                                        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                                        FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (Folder == INVALID_HANDLE_VALUE)
        File.Fail(ErrnoOf(::GetLastError()));
    BY_HANDLE_FILE_INFORMATION Info {};
    const bool Known = ::GetFileInformationByHandle(Folder, &Info);
    const DWORD Error = ::GetLastError();
    ::CloseHandle(Folder);
    if (!Known)
        File.Fail(ErrnoOf(Error));
    const TFolderId Id{Info.dwVolumeSerialNumber,
                       (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow};
    return FolderIds.emplace(File.Folder(), Id).first->second;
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
    // Everything written out and on disk before any file takes its place.
    for (std::size_t I = 0; I < Sets.size(); ++I) {
        try {
            for (const auto& File : Sets[I].Files)
                File->Finish();
            for (const auto& File : Sets[I].Files)
                File->Sync();
        } catch (const EConvertError& Error) {
            Failed(I, Error);
        }
    }
    for (std::size_t I = 0; I < Sets.size(); ++I) {
        if (!Results[I].Error.empty())
            continue;
        // A stop that comes meanwhile ends the process once the set is whole.
        const std::lock_guard Placing(TempNamesLock);
        try {
            for (const auto& File : Sets[I].Files)
                File->Place();
        } catch (const EConvertError& Error) {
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
