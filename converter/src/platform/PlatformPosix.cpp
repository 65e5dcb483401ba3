/*
 * Answers the converter's questions about paths, open files, signals and its own process with
 * direct Linux system calls. Failures come back as errno values, empty strings or fallbacks rather
 * than exceptions. Several functions change state of the whole process: the descriptor limit and
 * table, the signal mask, the environment and malloc's settings. Raising the open file limit has
 * to precede reserving descriptors, which is capped by the limit in force, and a restart discards
 * whatever the process did before it.
 */
#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <pthread.h>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <malloc.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quillmere::platform {

bool IsSeparator(char C)
{
    return C == '/';
}

std::size_t LastSeparator(std::string_view Path)
{
    return Path.rfind('/');
}

// "a/b" gives "a", "/a" gives "/" and "a" gives "".
std::string FolderOf(const std::string& Path)
{
    const std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos)
        return {};
    return Slash == 0 ? "/" : Path.substr(0, Slash);
}

TPathStatus StatusOf(const std::string& Path)
{
    struct stat Info {};
    // stat follows symbolic links, so a link whose target is gone counts as Missing, with ENOENT.
    if (::stat(Path.c_str(), &Info) != 0)
        return {TPathStatus::Missing, 0, errno};
    if (S_ISDIR(Info.st_mode))
        return {TPathStatus::Folder, 0, 0};
    if (S_ISREG(Info.st_mode))
        return {TPathStatus::Regular, static_cast<std::uint64_t>(Info.st_size), 0};
    return {TPathStatus::Other, 0, 0};
}

bool IsSystemPlace(const std::string& Path)
{
    struct stat Info {};
    if (::stat(Path.c_str(), &Info) == 0 && (S_ISCHR(Info.st_mode) || S_ISBLK(Info.st_mode) || S_ISSOCK(Info.st_mode)))
        return true;
    const std::size_t Slash = Path.rfind('/');
    const std::string Folder = Slash == std::string::npos ? "." : Slash == 0 ? "/" : Path.substr(0, Slash);
    std::error_code Error;
    // The folder is resolved rather than Path itself, so a file yet to be created is judged too,
    // and links or ".." cannot hide where it lies.
    const std::string Real = std::filesystem::canonical(Folder, Error).string();
    if (Error)
        return false;
    for (const std::string_view System : {"/dev", "/proc", "/sys"}) {
        // The name must end or meet a slash here: "/dev/shm" matches, "/devices" does not.
        if (Real.starts_with(System) && (Real.size() == System.size() || Real[System.size()] == '/'))
            return true;
    }
    return false;
}

int MakeFolder(const std::string& Path)
{
    // The umask trims 0777; a folder already there yields EEXIST.
    return ::mkdir(Path.c_str(), 0777) == 0 ? 0 : errno;
}

int RemoveFile(const std::string& Path)
{
    return ::unlink(Path.c_str()) == 0 ? 0 : errno;
}

void RemoveEmptyFolder(const std::string& Path)
{
    ::rmdir(Path.c_str());
}

std::size_t OpenFileLimit()
{
    rlimit Limit {};
    // No usable number, either unreadable or unlimited, becomes 8192.
    if (::getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY)
        return 8192;
    return static_cast<std::size_t>(Limit.rlim_cur);
}

void RaiseOpenFileLimit()
{
    rlimit Limit {};
    if (::getrlimit(RLIMIT_NOFILE, &Limit) == 0 && Limit.rlim_cur < Limit.rlim_max) {
        Limit.rlim_cur = Limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &Limit);
    }
}

void ReserveOpenFiles(std::size_t Count)
{
    // A descriptor numbered Count - 1 grows the table to hold Count; it stays that size
    // once the descriptor is closed.
    const std::size_t Highest = std::min(Count, OpenFileLimit()) - 1;
    // This also catches the wrap-around above when Count or the limit is 0.
    if (Count < 2 || Highest > INT_MAX)
        return;
    const int Root = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (Root < 0)
        return;
    // Takes the lowest free descriptor from Highest up, so one in use is never replaced, as dup2
    // would do.
    const int Far = ::fcntl(Root, F_DUPFD_CLOEXEC, static_cast<int>(Highest));
    if (Far >= 0)
        ::close(Far);
    ::close(Root);
}

void WithStopsBlocked(const std::function<void()>& Start)
{
    sigset_t Stops;
    sigset_t Old;
    sigemptyset(&Stops);
    sigaddset(&Stops, SIGINT);
    sigaddset(&Stops, SIGTERM);
    ::pthread_sigmask(SIG_BLOCK, &Stops, &Old);
    // New threads inherit the mask of the thread that creates them, so they keep the block after
    // it is lifted here.
    Start();
    ::pthread_sigmask(SIG_SETMASK, &Old, nullptr);
}

bool SameFile(int FdA, int FdB)
{
    struct stat A {};
    struct stat B {};
    // An inode number is unique only within its device, hence both are compared.
    return ::fstat(FdA, &A) == 0 && ::fstat(FdB, &B) == 0 && A.st_dev == B.st_dev && A.st_ino == B.st_ino;
}

char** Utf8Arguments(int, char** Argv)
{
    return Argv;
}

void UseUtf8StandardStreams() {}

std::string ProgramFolder()
{
    char Self[PATH_MAX];
    const ssize_t Length = ::readlink("/proc/self/exe", Self, sizeof Self - 1);
    if (Length <= 0)
        return {};
    // readlink adds no terminating zero, so Length bounds the text.
    std::string Here(Self, static_cast<std::size_t>(Length));
    Here.erase(Here.rfind('/') + 1);
    return Here;
}

bool IsProgram(const std::string& Path)
{
    return ::access(Path.c_str(), X_OK) == 0;
}

std::string RunInstead(const std::string& Program, char** Argv)
{
    ::execv(Program.c_str(), Argv);
    return std::strerror(errno);
}

void RestartWithHugePages(char** Argv)
{
    // glibc reads the setting only at start; other C libraries ignore the variable.
    constexpr const char* Name = "GLIBC_TUNABLES";
    constexpr const char* Setting = "glibc.malloc.hugetlb=1";
    const char* Tunables = std::getenv(Name);
    // The restarted program finds the setting here and goes on, which prevents an endless loop.
    if (Tunables && std::strstr(Tunables, "glibc.malloc.hugetlb="))
        return;
    const std::string Value = Tunables && *Tunables ? std::string(Tunables) + ":" + Setting : Setting;
    if (::setenv(Name, Value.c_str(), 1) == 0)
        ::execv("/proc/self/exe", Argv);
}

// With no blocks mapped separately, large buffers come from the heap, whose top is given back only
// beyond 1 GiB free.
void KeepFreedMemory()
{
    ::mallopt(M_MMAP_MAX, 0);
    ::mallopt(M_TRIM_THRESHOLD, 1 << 30);
}

} // namespace quillmere::platform
