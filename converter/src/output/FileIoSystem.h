// What the file layer (FileIo.cpp) asks of the system it runs on. One file per system
// defines these (FileIoPosix.cpp, FileIoWindows.cpp), together with the parts of FileIo.h
// that are the system's through and through: ReadFileBytes, how a TStagedFile is made and
// placed, SyncFolder. FileIo.cpp defines the helpers at the top, which both use.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace quillmere::detail {

// The system's reason for errno value Error, without the trailing spaces and full stops a
// sentence would end in.
std::string Reason(int Error);

// Throw EFileOpenError: `Cannot open file "PATH". WHY`, with Why or Error's reason.
[[noreturn]] void ThrowOpenError(const std::string& Path, const std::string& Why);
[[noreturn]] void ThrowOpenError(const std::string& Path, int Error);

// Makes a file, or a link to one, under a hidden name beside Name in Folder that a stop
// removes: Make makes it under the name it is given, and where that name is taken (errno
// EEXIST) another is tried. The name, or "" with errno set when Make failed otherwise.
std::string MakeHidden(const std::string& Folder, const std::string& Name,
                       const std::function<bool(const std::string&)>& Make);

// All bytes of the open file Fd, which Path names in messages, as ReadFileBytes reads
// them: Size is its size if it is Regular, and only then believed.
std::string ReadOpenFile(int Fd, const std::string& Path, bool Regular, std::uint64_t Size, std::uint64_t MaxSize);

// Reads up to Size bytes of Fd into To: how many, 0 at the end, or -1 with errno set.
long long ReadSome(int Fd, char* To, std::size_t Size);

// The file Path names, after links, by what identifies it however it is named: its device
// and inode (a volume and a file index on Windows). 0 or the errno value of the failure.
int IdentityOf(const std::string& Path, std::uint64_t& Device, std::uint64_t& Index);

// A file name as the file system compares names: as it is, or in upper case where case
// does not count (Windows).
std::string ComparedName(const std::string& Name);

// Writes all of Bytes to Fd; false, with errno set, when it fails.
bool WriteAll(int Fd, std::string_view Bytes);

// Asks the system to start writing Length bytes of Fd from offset From (0: all of it) to
// the disk without waiting. A hint: errors surface when the data is synced.
void HintWriteBack(int Fd, std::uint64_t From, std::uint64_t Length);

// The data of Fd on the disk: 0 or the errno value of the failure.
int SyncData(int Fd);

// Every file of the file system Fd is on, on the disk: 0, the errno value of the failure,
// or ENOSYS where the system does not let the process do that.
int SyncFileSystem(int Fd);

// Closes Fd: 0 or the errno value of the failure.
int CloseFile(int Fd);

// Closes the descriptor it holds when it goes.
class TFileDescriptor {
public:
    explicit TFileDescriptor(int Fd) : Fd(Fd) {}
    ~TFileDescriptor()
    {
        if (Fd >= 0)
            CloseFile(Fd);
    }
    TFileDescriptor(const TFileDescriptor&) = delete;
    TFileDescriptor& operator=(const TFileDescriptor&) = delete;
    int Get() const { return Fd; }

private:
    int Fd;
};

// ".NAME.XXXXXX" in Folder, a hidden name beside the target Name that no other run picks.
std::string TempNameBeside(const std::string& Folder, const std::string& Name);

// Adds Path to the names a stop removes before the process ends.
void RemoveOnStop(const std::string& Path);
// Takes Path off them again.
void KeepOnStop(const std::string& Path);

// Runs Place so that a stop (SIGINT or SIGTERM; Ctrl+C, Ctrl+Break or closing the console
// on Windows) that comes meanwhile ends the process only once Place has returned.
void WithStopsHeld(const std::function<void()>& Place);

} // namespace quillmere::detail
