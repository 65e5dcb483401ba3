// What differs between the systems the programs run on, for the converter, the export and
// the command line: paths, files and folders, the program's own process. Paths are UTF-8
// on every system; one file per system defines these (PlatformPosix.cpp, PlatformWindows.cpp).
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace quillmere::platform {

// Whether C separates a path's folders: '/' everywhere, '\\' too on Windows.
bool IsSeparator(char C);

// Where Path's last separator is, or npos.
std::size_t LastSeparator(std::string_view Path);

// The folder part of Path up to its last separator, "/" or "C:\\" for a root, "" for
// a bare name (and on Windows "C:" for "C:name").
std::string FolderOf(const std::string& Path);

// A UTF-8 path for std::filesystem, and back: narrow paths would go through Windows' ANSI
// code page, which loses what it cannot show.
inline std::filesystem::path FsPath(const std::string& Utf8)
{
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}
inline std::string Utf8Of(const std::filesystem::path& Path)
{
    const std::u8string Text = Path.u8string();
    return {Text.begin(), Text.end()};
}

// What a path names: nothing (Error tells why), a folder, a regular file (with its size)
// or something else.
struct TPathStatus {
    enum EKind { Missing, Folder, Regular, Other } Kind = Missing;
    std::uint64_t Size = 0;
    int Error = 0;
};
TPathStatus StatusOf(const std::string& Path);

// Whether Path is a device or a socket, or lies in a folder the system makes up.
bool IsSystemPlace(const std::string& Path);

// Makes one folder; 0 or the errno value of the failure.
int MakeFolder(const std::string& Path);
// Removes a file; 0 or the errno value of the failure.
int RemoveFile(const std::string& Path);
// Removes a folder if it is empty.
void RemoveEmptyFolder(const std::string& Path);

// How many files the process may keep open at once, for a batch that stages many.
std::size_t OpenFileLimit();
// Raises that limit as far as the system lets the process.
void RaiseOpenFileLimit();
// Makes room for Count open files at once before the process starts threads: Linux grows
// a threaded process's table of open files only after every core has passed a quiet point,
// which stalls a batch that opens thousands of files for milliseconds at each growth.
void ReserveOpenFiles(std::size_t Count);

// Runs Start so that the threads it starts never take a stop (SIGINT, SIGTERM): a stop
// then reaches the thread that writes, which may hold it back. Where stops do not come
// as signals (Windows), simply runs Start.
void WithStopsBlocked(const std::function<void()>& Start);

// Whether two open descriptors are one file: stdout and stderr to one terminal, say.
bool SameFile(int FdA, int FdB);

// The program's arguments in UTF-8, whatever code page the system passed them in: Argv
// itself where they are, or a copy that lives as long as the process.
char** Utf8Arguments(int Argc, char** Argv);

// Standard output and error as on every system: UTF-8, and "\n" as it is (where the C
// library would write "\r\n" and the console show another code page).
void UseUtf8StandardStreams();

// The folder of the running program's file, with a separator at its end; "" if unknown.
std::string ProgramFolder();

// Programs are named without the suffix a system may give them (".exe" on Windows).

// Whether Path is a program this process could start.
bool IsProgram(const std::string& Path);

// Runs Program with Argv (the first is the name it is given) in this process's place: with
// its input, output and exit status. Returns only when it could not start, with the reason.
std::string RunInstead(const std::string& Program, char** Argv);

// Starts this program again in its own place, once, with the C library told to back large
// buffers with huge pages; does nothing where the C library has no such setting or a
// choice of the user's stands.
void RestartWithHugePages(char** Argv);

// Tells the C library to keep freed memory for reuse rather than return it to the system.
void KeepFreedMemory();

} // namespace quillmere::platform
