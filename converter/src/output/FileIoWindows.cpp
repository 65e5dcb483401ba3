// FileIo.h and FileIoSystem.h on Windows: the wide-character API for every path, C library
// descriptors in binary mode for the data. A staged file always has a hidden name beside
// its target, which Ctrl+C, Ctrl+Break and closing the console remove; placing it is one
// rename that replaces the target, written through to the disk before it returns.
#include "output/FileIo.h"

#include "Platform.h"
#include "output/FileIoSystem.h"
#include "Wide.h"
#include "quillmere/SvgXmlConverter.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <io.h>
#include <mutex>
#include <sys/stat.h>
#include <windows.h>
// A macro of windows.h for ReplaceFileA, which would rename this library's function.
#undef ReplaceFile

namespace quillmere::detail {

namespace {

using platform::ErrnoOf;
using platform::Wide;

// At most this much is written in one call.
constexpr std::size_t MaxStep = 1 << 30;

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

} // namespace

void RemoveOnStop(const std::string& Name)
{
    static const bool Installed = ::SetConsoleCtrlHandler(RemoveTempNames, TRUE);
    (void)Installed;
    std::lock_guard Lock(TempNamesLock);
    TempNames.push_back(Wide(Name));
}

void KeepOnStop(const std::string& Name)
{
    const std::wstring Wanted = Wide(Name);
    std::lock_guard Lock(TempNamesLock);
    const auto Found = std::find(TempNames.begin(), TempNames.end(), Wanted);
    if (Found != TempNames.end()) {
        *Found = std::move(TempNames.back());
        TempNames.pop_back();
    }
}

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

namespace {

// A handle to the file or folder at Path, after links, for its attributes only: whoever
// else has it open may go on reading, writing and deleting it.
HANDLE OpenToLookUp(const std::string& Path)
{
    return ::CreateFileW(Wide(Path).c_str(), FILE_READ_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

// A C library descriptor in binary mode for Path, opened with Access as Disposition says.
// Others may go on reading, writing and deleting the file, and a stop can delete a staged
// file while it is open (the C library's own open shares no deletion). -1 with errno set
// when it fails, with Windows' reason: the C library's says "Invalid argument" for a name
// Windows does not allow, where no such file can exist.
int OpenShared(const std::string& Path, DWORD Access, DWORD Disposition, int Mode)
{
    const HANDLE File = ::CreateFileW(Wide(Path).c_str(), Access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                      nullptr, Disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (File == INVALID_HANDLE_VALUE) {
        errno = ErrnoOf(::GetLastError());
        return -1;
    }
    const int Fd = ::_open_osfhandle(reinterpret_cast<intptr_t>(File), Mode | _O_BINARY);
    if (Fd < 0)
        ::CloseHandle(File);
    return Fd;
}

// The file a symbolic link or junction at Path ends at, by the system's own resolution.
std::string FinalPath(const std::string& Path)
{
    const HANDLE File = OpenToLookUp(Path);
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
    TFileDescriptor File(Stdin ? ::_dup(0) : OpenShared(Path, GENERIC_READ, OPEN_EXISTING, _O_RDONLY));
    if (File.Get() < 0)
        ThrowOpenError(Path, MissingReason(Path, errno));
    struct _stat64 Info {};
    if (::_fstat64(File.Get(), &Info) != 0)
        ThrowOpenError(Path, errno);
    const bool Regular = (Info.st_mode & _S_IFMT) == _S_IFREG;
    return ReadOpenFile(File.Get(), Path, Regular, static_cast<std::uint64_t>(Info.st_size), MaxSize);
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
            Existed && Inputs && IdentityOf(Real, Device, Index) == 0 ? Inputs->Find(Device, Index) : nullptr)
        throw EFileWriteError("Cannot create file \"" + Target + "\". It is the input \"" + *Input + "\"");
    if (Existed && !Force && (Attributes & FILE_ATTRIBUTE_READONLY))
        throw EReadOnlyError("Cannot create file \"" + Target + "\". The file is read-only");

    // Made and listed under the lock: a stop that has removed the listed names finds no
    // file made after it.
    const std::lock_guard Making(TempNamesLock);
    TempPath = MakeHidden(TargetFolder, TargetName, [&](const std::string& Temp) {
        Fd = OpenShared(Temp, GENERIC_WRITE, CREATE_NEW, _O_WRONLY);
        return Fd >= 0;
    });
    if (TempPath.empty())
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
    KeepOnStop(TempPath);
    TempPath.clear();
}

// A rename written through is on the disk when it returns: Windows has no folder to sync.
void SyncFolder(const std::string&) {}

long long ReadSome(int Fd, char* To, std::size_t Size)
{
    return ::_read(Fd, To, static_cast<unsigned>(Size));
}

int IdentityOf(const std::string& Path, std::uint64_t& Device, std::uint64_t& Index)
{
    // The C library's st_ino is always 0: the volume and the file's index say which file it is.
    const HANDLE File = OpenToLookUp(Path);
    if (File == INVALID_HANDLE_VALUE)
        return ErrnoOf(::GetLastError());
    BY_HANDLE_FILE_INFORMATION Info {};
    const bool Known = ::GetFileInformationByHandle(File, &Info);
    const DWORD Error = ::GetLastError();
    ::CloseHandle(File);
    if (!Known)
        return ErrnoOf(Error);
    Device = Info.dwVolumeSerialNumber;
    Index = (static_cast<std::uint64_t>(Info.nFileIndexHigh) << 32) | Info.nFileIndexLow;
    return 0;
}

std::string ComparedName(const std::string& Name)
{
    std::wstring Upper = Wide(Name);
    ::CharUpperBuffW(Upper.data(), static_cast<DWORD>(Upper.size()));
    return platform::Narrow(Upper);
}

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

// Windows has no write-back without waiting; SyncData does all of it.
void HintWriteBack(int, std::uint64_t, std::uint64_t) {}

int SyncData(int Fd)
{
    return ::_commit(Fd) == 0 ? 0 : errno;
}

// Flushing a whole volume is for administrators only: a batch syncs its files one by one.
int SyncFileSystem(int)
{
    return ENOSYS;
}

int CloseFile(int Fd)
{
    return ::_close(Fd) == 0 ? 0 : errno;
}

void WithStopsHeld(const std::function<void()>& Place)
{
    const std::lock_guard Placing(TempNamesLock);
    Place();
}

} // namespace quillmere::detail
