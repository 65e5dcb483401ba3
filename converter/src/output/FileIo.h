// Reading inputs once within a limit, and replacing outputs whole, one at a time or a batch at once.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace quillmere::detail {

// All bytes of Path, read once (a pipe or FIFO works), never more than MaxSize of them.
// Throws EFileOpenError: `Cannot open file "PATH". REASON`, also when Path holds more.
std::string ReadFileBytes(const std::string& Path, std::uint64_t MaxSize);

// "256 MiB", "12 KiB", "1000 bytes": a size as a user would write it.
std::string FormatByteSize(std::uint64_t Size);

// The files a conversion reads, known by identity: an output that is one of them under
// any name (the same path, a symlink to it, another hard link) is refused.
class TInputFiles {
public:
    // Adds the file Path names, after symlinks; a path that names nothing is left out, and
    // one added before is not looked up again.
    void Add(const std::string& Path);
    // The input, as it was added, that is the file Device and Inode identify (a volume
    // and a file index on Windows); nullptr for none.
    const std::string* Find(std::uint64_t Device, std::uint64_t Inode) const;

private:
    std::unordered_map<std::string, std::string> ByIdentity;
    std::unordered_set<std::string> Added;
};

// A file that will take Path's place, written unnamed in the folder of Path's target
// (a symlink is written through and stays). Until Place, nothing of it is seen and a
// killed process leaves nothing behind (on Windows it has a hidden name there, which a
// process killed outright may leave). A Path that is one of Inputs is refused
// (`... It is the input "INPUT"`); an existing read-only Path is refused unless Force; a
// replaced file keeps its mode and, where the process may, its owner.
// Errors throw EFileWriteError: `Cannot create file "PATH". REASON`.
class TStagedFile {
public:
    TStagedFile(std::string Path, bool Force, const TInputFiles* Inputs = nullptr);
    ~TStagedFile();
    TStagedFile(const TStagedFile&) = delete;
    TStagedFile& operator=(const TStagedFile&) = delete;

    // Buffered; a failing write is reported here or by Finish.
    void Write(std::string_view Bytes);
    // Writes out what is buffered: every byte has been handed to the system.
    void Finish();
    // Hands the data to the disk without waiting: a hint, errors surface at Sync.
    void StartWriteBack();
    // The data on disk; the batch does this for many files at once.
    void Sync();
    // Takes Path's place; on disk once the folder is synced.
    void Place();

    const std::string& Path() const { return Target; }
    // The folder the file is placed in, after symlinks.
    const std::string& Folder() const { return TargetFolder; }
    // Its name in that folder.
    const std::string& Name() const { return TargetName; }
    int Descriptor() const { return Fd; }
    [[noreturn]] void Fail(int Error) const;

private:
    void PutOut(std::string_view Bytes);
    // Closes the file and removes any name it has, as if never made.
    void Discard();

    std::string Target;
    std::string TargetFolder;
    std::string TargetName;
    // Set only for a named temporary, where the file system has no unnamed files.
    std::string TempPath;
    std::string Buffer;
    std::size_t Written = 0;
    std::size_t WrittenBack = 0;
    int Fd = -1;
    bool Existed = false;
};

// Makes a folder's entries durable: what was renamed into it survives a crash.
void SyncFolder(const std::string& Folder);

// Files staged for several inputs that replace their targets only at Commit, after one
// pass that puts all their data on disk: a set (the files of one input) is placed whole
// or, when it failed before, not at all. SIGINT and SIGTERM wait while a set is placed,
// so that a stop leaves every set whole, old or new.
class TOutputBatch {
public:
    explicit TOutputBatch(bool Force);
    ~TOutputBatch();
    TOutputBatch(const TOutputBatch&) = delete;
    TOutputBatch& operator=(const TOutputBatch&) = delete;

    // Refuses, from now on, every output that is the file Path names (see TInputFiles).
    void ProtectInput(const std::string& Path) { Inputs.Add(Path); }

    // Starts Owner's set (Owner names the input in messages) with one staged file per
    // path. Throws EFileWriteError, staging nothing, when a path belongs to an earlier
    // set of this batch (`... also written for "EARLIER"`), is a protected input or
    // cannot be created.
    std::span<const std::unique_ptr<TStagedFile>> Stage(const std::string& Owner, std::span<const std::string> Paths);
    // Forgets the set staged last: none of its files takes its place, its paths are free.
    void DropLast();

    // What became of one set at Commit: empty Error when all its files are in place.
    struct TPlaced {
        std::string Owner;
        std::string Error;
    };
    // Syncs every staged file, then places set after set and syncs each folder once.
    // One entry per set in staging order; the batch is empty afterwards.
    std::vector<TPlaced> Commit();

    // Files staged and not yet committed; each holds an open descriptor.
    std::size_t StagedFiles() const { return FileCount; }

private:
    struct TSet {
        std::string Owner;
        std::vector<std::unique_ptr<TStagedFile>> Files;
        std::vector<std::string> Keys;
    };

    // A folder as the file system knows it, whatever path names it.
    struct TFolderId {
        std::uint64_t Device;
        std::uint64_t Inode;
    };
    // The identity of the folder at Path, looked up once per batch: a batch of icons
    // writes thousands of files into the same few folders.
    const TFolderId& FolderId(const TStagedFile& File);

    bool Force;
    TInputFiles Inputs;
    std::vector<TSet> Sets;
    // Which input each placed or staged file belongs to, by its folder's identity and
    // name, so that two spellings of one path are one claim. Kept across commits.
    std::unordered_map<std::string, std::string> ClaimedBy;
    std::unordered_map<std::string, TFolderId> FolderIds;
    std::size_t FileCount = 0;
};

// Writes one file in place of Path on its own: staged, synced, placed.
class TReplacingFile {
public:
    explicit TReplacingFile(std::string Path, bool Force = false) : File(std::move(Path), Force) {}

    void Write(std::string_view Bytes) { File.Write(Bytes); }
    void Commit();

private:
    TStagedFile File;
};

// Writes Bytes over Path through a TReplacingFile.
void ReplaceFile(const std::string& Path, std::string_view Bytes);

} // namespace quillmere::detail
