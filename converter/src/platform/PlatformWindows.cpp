/*
 * Carries out the platform functions with the Windows API. Paths and texts come in and go out as
 * UTF-8, are widened by Wide just before a wide-character call and narrowed by Narrow on the way
 * back. File operations that fail hand on an errno value that ErrnoOf makes from GetLastError.
 * RunInstead starts a second program with this one's standard handles, waits for it and exits with
 * its status, so it comes back to its caller when the start failed.
 */
#include "Platform.h"
#include "Wide.h"

#include <cerrno>
#include <fcntl.h>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

namespace quillmere::platform {

std::wstring Wide(std::string_view Utf8)
{
    // The API treats a length of 0 as an error, so empty text is answered before it is asked.
    if (Utf8.empty())
        return {};
    // The first call has no buffer and just counts: the two bytes of é give a Length of 1. The
    // size is passed, so Utf8 needs no terminator and none is counted; both calls must get the
    // same text for the buffer to fit.
    const int Length = ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), nullptr, 0);
    std::wstring Text(static_cast<std::size_t>(Length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, Utf8.data(), static_cast<int>(Utf8.size()), Text.data(), Length);
    return Text;
}

std::string Narrow(std::wstring_view Text)
{
    if (Text.empty())
        return {};
    // Counted first and converted second, as in Wide; a surrogate pair, two wide characters,
    // counts as four bytes.
    const int Length =
        ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), nullptr, 0, nullptr, nullptr);
    std::string Utf8(static_cast<std::size_t>(Length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, Text.data(), static_cast<int>(Text.size()), Utf8.data(), Length, nullptr, nullptr);
    return Utf8;
}

// A code without a case becomes EIO rather than 0, since MakeFolder and RemoveFile return 0 for
// success.
int ErrnoOf(unsigned long WindowsError)
{
    switch (WindowsError) {
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
    case ERROR_INVALID_NAME:
    case ERROR_INVALID_DRIVE:
    case ERROR_BAD_NETPATH:
    case ERROR_BAD_NET_NAME:
        return ENOENT;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
    case ERROR_WRITE_PROTECT:
        return EACCES;
    case ERROR_FILE_EXISTS:
    case ERROR_ALREADY_EXISTS:
        return EEXIST;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        return ENOSPC;
    case ERROR_NOT_ENOUGH_MEMORY:
    case ERROR_OUTOFMEMORY:
        return ENOMEM;
    case ERROR_TOO_MANY_OPEN_FILES:
        return EMFILE;
    case ERROR_DIRECTORY:
        return ENOTDIR;
    case ERROR_DIR_NOT_EMPTY:
        return ENOTEMPTY;
    case ERROR_FILENAME_EXCED_RANGE:
        return ENAMETOOLONG;
    case ERROR_NOT_SAME_DEVICE:
        return EXDEV;
    default:
        return EIO;
    }
}

bool IsSeparator(char C)
{
    return C == '/' || C == '\\';
}

std::size_t LastSeparator(std::string_view Path)
{
    return Path.find_last_of("/\\");
}

std::string FolderOf(const std::string& Path)
{
    // For example "C:\a.svg" gives "C:\", "C:a.svg" gives "C:", "out\a.svg" gives "out" and
    // "a.svg" gives an empty string.
    const std::size_t Slash = LastSeparator(Path);
    const bool Drive = Path.size() >= 2 && Path[1] == ':';
    if (Slash == std::string::npos)
        return Drive ? Path.substr(0, 2) : std::string();
    // A root keeps its separator: "/", "C:\\"; "\\\\server\\share" has no folder above.
    if (Slash == 0 || (Drive && Slash == 2))
        return Path.substr(0, Slash + 1);
    return Path.substr(0, Slash);
}

TPathStatus StatusOf(const std::string& Path)
{
    WIN32_FILE_ATTRIBUTE_DATA Info {};
    if (!::GetFileAttributesExW(Wide(Path).c_str(), GetFileExInfoStandard, &Info))
        return {TPathStatus::Missing, 0, ErrnoOf(::GetLastError())};
    if (Info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return {TPathStatus::Folder, 0, 0};
    if (Info.dwFileAttributes & FILE_ATTRIBUTE_DEVICE)
        return {TPathStatus::Other, 0, 0};
    // The size comes in two 32-bit halves, and the high one is widened before the shift, which 32
    // bits could not hold: high 1 and low 5 make 4294967301.
    return {TPathStatus::Regular, (static_cast<std::uint64_t>(Info.nFileSizeHigh) << 32) | Info.nFileSizeLow, 0};
}

bool IsSystemPlace(const std::string& Path)
{
    // The device namespace (\\.\COM1), and devices such as NUL or CON wherever named.
    if (Path.starts_with("\\\\.\\") || Path.starts_with("//./"))
        return true;
    // Standard input keeps the name other systems give it.
    if (Path == "/dev/stdin")
        return true;
    // A path that does not exist is Missing, not Other, so a file yet to be written is no system
    // place.
    return StatusOf(Path).Kind == TPathStatus::Other;
}

int MakeFolder(const std::string& Path)
{
    // Makes one level: a missing parent folder gives ENOENT, a folder that is already there
    // EEXIST.
    return ::CreateDirectoryW(Wide(Path).c_str(), nullptr) ? 0 : ErrnoOf(::GetLastError());
}

int RemoveFile(const std::string& Path)
{
    return ::DeleteFileW(Wide(Path).c_str()) ? 0 : ErrnoOf(::GetLastError());
}

void RemoveEmptyFolder(const std::string& Path)
{
    ::RemoveDirectoryW(Wide(Path).c_str());
}

std::size_t OpenFileLimit()
{
    // The C library's descriptor table: 2,048 in msvcrt, whatever the system allows.
    return 2048;
}

void RaiseOpenFileLimit()
{
    ::_setmaxstdio(2048);
}

void ReserveOpenFiles(std::size_t)
{
    // The C library's table is as large as _setmaxstdio made it.
}

void WithStopsBlocked(const std::function<void()>& Start)
{
    Start();
}

bool SameFile(int FdA, int FdB)
{
    const auto Identity = [](int Fd, BY_HANDLE_FILE_INFORMATION& Info) {
        const auto Handle = reinterpret_cast<HANDLE>(::_get_osfhandle(Fd));
        return Handle != INVALID_HANDLE_VALUE && ::GetFileInformationByHandle(Handle, &Info);
    };
    BY_HANDLE_FILE_INFORMATION A {};
    BY_HANDLE_FILE_INFORMATION B {};
    if (!Identity(FdA, A) || !Identity(FdB, B))
        // Consoles have no file identity: two handles of one console count as one file.
        return ::_isatty(FdA) && ::_isatty(FdB);
    // A file index is unique within one volume, so the volume's serial number has to agree as
    // well.
    return A.dwVolumeSerialNumber == B.dwVolumeSerialNumber && A.nFileIndexHigh == B.nFileIndexHigh &&
           A.nFileIndexLow == B.nFileIndexLow;
}

char** Utf8Arguments(int Argc, char** Argv)
{
    // The narrow arguments went through the ANSI code page, which loses what it cannot show.
    int Count = 0;
    wchar_t** Wides = ::CommandLineToArgvW(::GetCommandLineW(), &Count);
    // Without a split that agrees with the C library's count, the arguments stay as they came.
    if (!Wides || Count != Argc) {
        if (Wides)
            ::LocalFree(Wides);
        return Argv;
    }
    // Static, because the returned array and the strings it points to must outlive this call.
    static std::vector<std::string> Utf8;
    static std::vector<char*> Pointers;
    for (int I = 0; I < Count; ++I)
        Utf8.push_back(Narrow(Wides[I]));
    ::LocalFree(Wides);
    // The pointers are taken once all strings are in place: a growing vector moves its strings,
    // and a short one keeps its characters inside itself.
    for (std::string& Argument : Utf8)
        Pointers.push_back(Argument.data());
    Pointers.push_back(nullptr);
    return Pointers.data();
}

void UseUtf8StandardStreams()
{
    ::_setmode(1, _O_BINARY);
    ::_setmode(2, _O_BINARY);
    ::SetConsoleOutputCP(CP_UTF8);
}

std::string ProgramFolder()
{
    std::wstring Self(32768, L'\0');
    const DWORD Length = ::GetModuleFileNameW(nullptr, Self.data(), static_cast<DWORD>(Self.size()));
    // A result as long as the buffer means that the path was cut short, which counts as a failure
    // too.
    if (Length == 0 || Length >= Self.size())
        return {};
    Self.resize(Length);
    std::string Here = Narrow(Self);
    // Keeps the separator at the end, so a file name can be appended directly. Without a
    // separator, npos + 1 wraps to 0 and everything is erased.
    Here.erase(LastSeparator(Here) + 1);
    return Here;
}

bool IsProgram(const std::string& Path)
{
    const DWORD Attributes = ::GetFileAttributesW(Wide(Path + ".exe").c_str());
    return Attributes != INVALID_FILE_ATTRIBUTES && !(Attributes & FILE_ATTRIBUTE_DIRECTORY);
}

namespace {

// One argument as the C library of the started program splits its command line again:
// quoted when needed, backslashes doubled only before a quote.
void AppendQuoted(std::wstring& Line, const std::wstring& Argument)
{
    // An empty argument must be quoted, or it would vanish from the command line.
    if (!Argument.empty() && Argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
        Line += Argument;
        return;
    }
    Line += L'"';
    std::size_t Backslashes = 0;
    for (const wchar_t C : Argument) {
        if (C == L'\\') {
            ++Backslashes;
            continue;
        }
        // Before a quote each backslash is doubled and one more escapes the quote, so one
        // backslash and a quote become three backslashes and a quote. Before other characters they
        // stay as they are.
        Line.append(C == L'"' ? Backslashes * 2 + 1 : Backslashes, L'\\');
        Backslashes = 0;
        Line += C;
    }
    // The closing quote follows, so trailing backslashes are doubled; otherwise the last would
    // escape it.
    Line.append(Backslashes * 2, L'\\');
    Line += L'"';
}

} // namespace

std::string RunInstead(const std::string& Program, char** Argv)
{
    std::wstring Line;
    for (char** Argument = Argv; *Argument; ++Argument) {
        if (!Line.empty())
            Line += L' ';
        AppendQuoted(Line, Wide(*Argument));
    }
    STARTUPINFOW Startup {};
    Startup.cb = sizeof Startup;
    Startup.dwFlags = STARTF_USESTDHANDLES;
    Startup.hStdInput = ::GetStdHandle(STD_INPUT_HANDLE);
    Startup.hStdOutput = ::GetStdHandle(STD_OUTPUT_HANDLE);
    Startup.hStdError = ::GetStdHandle(STD_ERROR_HANDLE);
    // Naming the handles in Startup is not enough: the child gets those marked inheritable.
    for (const HANDLE Handle : {Startup.hStdInput, Startup.hStdOutput, Startup.hStdError})
        if (Handle && Handle != INVALID_HANDLE_VALUE)
            ::SetHandleInformation(Handle, HANDLE_FLAG_INHERIT, HANDLE_FLAG_INHERIT);
    PROCESS_INFORMATION Process {};
    // CreateProcessW may write to the command line, hence the mutable Line.data().
    if (!::CreateProcessW(Wide(Program + ".exe").c_str(), Line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &Startup,
                          &Process)) {
        const int Error = ErrnoOf(::GetLastError());
        return std::strerror(Error);
    }
    // Ctrl+C reaches the started program too, which cleans up and ends; this one waits for it.
    ::SetConsoleCtrlHandler(nullptr, TRUE);
    ::WaitForSingleObject(Process.hProcess, INFINITE);
    DWORD Status = 1;
    ::GetExitCodeProcess(Process.hProcess, &Status);
    // Ends this process with the child's status, so a return from RunInstead means that nothing
    // was started.
    std::exit(static_cast<int>(Status));
}

void RestartWithHugePages(char**) {}

void KeepFreedMemory() {}

} // namespace quillmere::platform
