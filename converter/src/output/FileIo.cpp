// The file layer's logic, the same on every system: buffering, claims and the batch that
// places its sets whole. The system's calls are behind FileIoSystem.h.
#include "output/FileIo.h"

#include "Platform.h"
#include "output/FileIoSystem.h"
#include "quillmere/ConvertErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <new>

namespace quillmere::detail {

std::string Reason(int Error)
{
    std::string Text = std::strerror(Error);
    while (!Text.empty() && (Text.back() == ' ' || Text.back() == '.'))
        Text.pop_back();
    return Text;
}

void ThrowOpenError(const std::string& Path, const std::string& Why)
{
    throw EFileOpenError("Cannot open file \"" + Path + "\". " + Why);
}

void ThrowOpenError(const std::string& Path, int Error)
{
    ThrowOpenError(Path, Reason(Error));
}

std::string MakeHidden(const std::string& Folder, const std::string& Name,
                       const std::function<bool(const std::string&)>& Make)
{
    for (;;) {
        std::string Temp = TempNameBeside(Folder, Name);
        RemoveOnStop(Temp);
        if (Make(Temp))
            return Temp;
        const int Error = errno;
        KeepOnStop(Temp);
        errno = Error;
        if (Error != EEXIST)
            return {};
    }
}

namespace {

constexpr std::size_t BufferSize = 1 << 16;
constexpr std::size_t WriteBackStep = 4 << 20;
// Up to this many files a batch syncs one by one; more, and one sync of their whole
// file system is cheaper than a journal commit per file.
constexpr std::size_t FilesSyncedOneByOne = 8;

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
        const long long Read = ReadSome(Fd, To, Direct ? Room : sizeof Step);
        if (Direct)
            Bytes.resize(Before + static_cast<std::size_t>(std::max<long long>(Read, 0)));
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

std::string IdentityKey(std::uint64_t Device, std::uint64_t Inode)
{
    return std::to_string(Device) + ":" + std::to_string(Inode);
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

std::string ReadOpenFile(int Fd, const std::string& Path, bool Regular, std::uint64_t Size, std::uint64_t MaxSize)
{
    if (Regular && Size > MaxSize)
        ThrowOpenError(Path, "It is larger than the input limit of " + FormatByteSize(MaxSize));
    std::string Bytes;
    try {
        // Only a regular file's size is believed, and only up to the limit; a pipe or
        // device grows the buffer as its bytes come.
        if (Regular)
            Bytes.reserve(static_cast<std::size_t>(Size));
        ReadToEnd(Fd, Path, MaxSize, Bytes);
    } catch (const std::bad_alloc&) {
        ThrowOpenError(Path, ENOMEM);
    }
    return Bytes;
}

void TInputFiles::Add(const std::string& Path)
{
    if (!Added.insert(Path).second)
        return;
    std::uint64_t Device = 0;
    std::uint64_t Index = 0;
    if (IdentityOf(Path, Device, Index) == 0)
        ByIdentity.emplace(IdentityKey(Device, Index), Path);
}

const std::string* TInputFiles::Find(std::uint64_t Device, std::uint64_t Inode) const
{
    if (ByIdentity.empty())
        return nullptr;
    const auto Found = ByIdentity.find(IdentityKey(Device, Inode));
    return Found == ByIdentity.end() ? nullptr : &Found->second;
}

void TStagedFile::Discard()
{
    if (Fd >= 0)
        CloseFile(Fd);
    Fd = -1;
    if (!TempPath.empty()) {
        platform::RemoveFile(TempPath);
        KeepOnStop(TempPath);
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
    // sync before the rename has little left to wait for.
    if (Written - WrittenBack >= WriteBackStep) {
        HintWriteBack(Fd, WrittenBack, Written - WrittenBack);
        WrittenBack = Written;
    }
}

void TStagedFile::StartWriteBack()
{
    HintWriteBack(Fd, 0, 0);
}

void TStagedFile::Sync()
{
    if (const int Error = SyncData(Fd))
        Fail(Error);
}

void TStagedFile::Fail(int Error) const
{
    throw EFileWriteError("Cannot create file \"" + Target + "\". " + Reason(Error));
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
        std::string Key = IdentityKey(Folder.Device, Folder.Inode) + "/" + ComparedName(File->Name());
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
    TFolderId Id{};
    if (const int Error = IdentityOf(File.Folder(), Id.Device, Id.Inode))
        File.Fail(Error);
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

    // Everything written out, then on disk in one pass, before any file takes its place.
    for (std::size_t I = 0; I < Sets.size(); ++I) {
        try {
            for (const auto& File : Sets[I].Files)
                File->Finish();
        } catch (const EConvertError& Error) {
            Failed(I, Error);
        }
    }
    // Many files: one sync per file system, where the system lets the process; its error
    // belongs to every file on it.
    bool OneByOne = FileCount <= FilesSyncedOneByOne;
    std::vector<std::pair<std::uint64_t, int>> Synced;
    for (std::size_t I = 0; I < Sets.size() && !OneByOne; ++I) {
        for (const auto& File : Sets[I].Files) {
            if (!Results[I].Error.empty())
                continue;
            // The staged file lives on its folder's file system.
            const std::uint64_t Device = FolderIds.at(File->Folder()).Device;
            auto Done = std::find_if(Synced.begin(), Synced.end(), [&](const auto& D) { return D.first == Device; });
            if (Done == Synced.end())
                Done = Synced.insert(Synced.end(), {Device, SyncFileSystem(File->Descriptor())});
            if (Done->second == ENOSYS) {
                OneByOne = true;
                break;
            }
            if (Done->second != 0) {
                try {
                    File->Fail(Done->second);
                } catch (const EConvertError& Error) {
                    Failed(I, Error);
                }
            }
        }
    }
    if (OneByOne) {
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
    }

    std::vector<std::string> Folders;
    std::vector<std::vector<std::size_t>> SetsInFolder;
    for (std::size_t I = 0; I < Sets.size(); ++I) {
        if (!Results[I].Error.empty())
            continue;
        WithStopsHeld([&] {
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
        });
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
