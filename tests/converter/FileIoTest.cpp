#include "output/FileIo.h"
#include "quillmere/SvgXmlConverter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <functional>
#include <filesystem>
#include <set>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <utility>

// Run once after the next read of the test process that returns bytes, then cleared: a
// test changes a file there, between the first and the second read of it.
std::function<void()> AfterNextRead;

// Every read of the test process comes here, the converter's included, and goes on to
// the C library's.
extern "C" ssize_t read(int Fd, void* Buffer, size_t Size)
{
    using TRead = ssize_t (*)(int, void*, size_t);
    static const auto Real = reinterpret_cast<TRead>(::dlsym(RTLD_NEXT, "read"));
    const ssize_t Result = Real(Fd, Buffer, Size);
    if (Result > 0 && AfterNextRead)
        std::exchange(AfterNextRead, nullptr)();
    return Result;
}

namespace quillmere::detail {
namespace {

using test::ReadBytes;
using test::TScratchDir;
using test::WriteBytes;

std::set<std::string> FilesIn(const std::string& Folder)
{
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(Folder))
        Names.insert(Entry.path().filename().string());
    return Names;
}

std::string OpenErrorOf(const std::string& Path, std::uint64_t MaxSize)
{
    try {
        ReadFileBytes(Path, MaxSize);
    } catch (const EFileOpenError& Error) {
        return Error.what();
    }
    return "no error";
}

// Feeds Bytes into a pipe from another thread; the pipe is read through /dev/fd, as a
// shell hands over "<(...)" or /dev/stdin.
class TPipeInput {
public:
    explicit TPipeInput(std::string Bytes)
    {
        int Fds[2];
        if (::pipe(Fds) != 0)
            throw std::runtime_error("pipe");
        ReadFd = Fds[0];
        Writer = std::thread([Fd = Fds[1], Bytes = std::move(Bytes)] {
            std::string_view Rest = Bytes;
            while (!Rest.empty()) {
                const ssize_t Written = ::write(Fd, Rest.data(), Rest.size());
                if (Written <= 0)
                    break;
                Rest.remove_prefix(static_cast<std::size_t>(Written));
            }
            ::close(Fd);
        });
    }
    ~TPipeInput()
    {
        ::close(ReadFd);
        Writer.join();
    }
    std::string Path() const { return "/dev/fd/" + std::to_string(ReadFd); }

private:
    int ReadFd = -1;
    std::thread Writer;
};

TEST(FileIo, PipesAndFifosAreReadWholeOnce)
{
    const std::string Bytes = std::string(300000, 'x') + "<path d=\"M0 0\"/>";
    {
        TPipeInput Pipe(Bytes);
        EXPECT_EQ(ReadFileBytes(Pipe.Path(), DefaultMaxInputSize), Bytes);
    }
    TScratchDir Dir;
    ASSERT_EQ(::mkfifo((Dir / "icon.svg").c_str(), 0600), 0);
    std::thread Writer([&] { WriteBytes(Dir / "icon.svg", Bytes); });
    EXPECT_EQ(ReadFileBytes(Dir / "icon.svg", DefaultMaxInputSize), Bytes);
    Writer.join();
}

// A regular file is read into a string sized by the file: sizes around the read step and
// the string's own small buffer must come back whole.
TEST(FileIo, RegularFilesAreReadWholeWhateverTheirSize)
{
    TScratchDir Dir;
    for (const std::size_t Size : {0, 1, 15, 16, 4097, 65535, 65536, 65537, 200001}) {
        std::string Bytes(Size, '\0');
        for (std::size_t I = 0; I < Size; ++I)
            Bytes[I] = static_cast<char>('a' + I % 23);
        WriteBytes(Dir / "icon.svg", Bytes);
        EXPECT_TRUE(ReadFileBytes(Dir / "icon.svg", DefaultMaxInputSize) == Bytes) << Size << " bytes";
    }
}

// Whatever the input claims or never stops giving, reading ends at the limit with a
// message that names the file and the limit.
TEST(FileIo, InputsLargerThanTheLimitFailNamingFileAndLimit)
{
    TScratchDir Dir;
    WriteBytes(Dir / "big.svg", std::string(1025, 'x'));
    WriteBytes(Dir / "fits.svg", std::string(1024, 'x'));
    EXPECT_EQ(OpenErrorOf(Dir / "big.svg", 1024),
              "Cannot open file \"" + (Dir / "big.svg") + "\". It is larger than the input limit of 1 KiB");
    EXPECT_EQ(ReadFileBytes(Dir / "fits.svg", 1024).size(), 1024u);
    EXPECT_EQ(OpenErrorOf("/dev/zero", 3 << 20), "Cannot open file \"/dev/zero\". It is larger than the input limit of 3 MiB");
    // The writer finds the pipe closed once the reader gave up.
    std::signal(SIGPIPE, SIG_IGN);
    TPipeInput Pipe(std::string(200000, 'x'));
    EXPECT_EQ(OpenErrorOf(Pipe.Path(), 100000),
              "Cannot open file \"" + Pipe.Path() + "\". It is larger than the input limit of 100000 bytes");
}

// A file written while it is read is an error naming what happened, never a
// conversion of a prefix or of a mix of old and new bytes.
TEST(FileIo, AFileChangedWhileItIsReadIsAnError)
{
    TScratchDir Dir;
    const std::string Path = Dir / "icon.svg";
    const struct {
        std::function<void()> Change;
        std::string Why;
    } Cases[] = {
        {[&] { ::truncate(Path.c_str(), 1000); }, "It shrank from 300000 bytes to 1000 bytes while it was read"},
        {[&] { WriteBytes(Path, std::string(400000, 'y')); }, "It grew from 300000 bytes to 400000 bytes while it was read"},
        {[&] { WriteBytes(Path, std::string(300000, 'z')); }, "It was written to while it was read"},
        {nullptr, ""},
    };
    for (const auto& Case : Cases) {
        WriteBytes(Path, std::string(300000, 'x'));
        // Last changed long ago, so that any change now shows in the time.
        const timespec Old[2] = {{1000000000, 0}, {1000000000, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, Path.c_str(), Old, 0), 0);
        AfterNextRead = Case.Change;
        if (Case.Why.empty())
            EXPECT_EQ(ReadFileBytes(Path, DefaultMaxInputSize), std::string(300000, 'x'));
        else
            EXPECT_EQ(OpenErrorOf(Path, DefaultMaxInputSize), "Cannot open file \"" + Path + "\". " + Case.Why);
        AfterNextRead = nullptr;
    }
    // A file the system makes up tells no size and is read whole.
    EXPECT_NE(ReadFileBytes("/proc/self/status", DefaultMaxInputSize).find("Pid:"), std::string::npos);
}

TEST(FileIo, NothingShowsBeforeTheFileIsPlaced)
{
    TScratchDir Dir;
    WriteBytes(Dir / "out.xml", "old");
    {
        TStagedFile File(Dir / "out.xml", false);
        File.Write(std::string(200000, 'n'));
        File.Finish();
        EXPECT_EQ(FilesIn(Dir.Path()), std::set<std::string>{"out.xml"});
        EXPECT_EQ(ReadBytes(Dir / "out.xml"), "old");
        File.Sync();
        File.Place();
    }
    EXPECT_EQ(ReadBytes(Dir / "out.xml"), std::string(200000, 'n'));
    {
        TStagedFile Dropped(Dir / "new.xml", false);
        Dropped.Write("never placed");
        Dropped.Finish();
    }
    EXPECT_EQ(FilesIn(Dir.Path()), std::set<std::string>{"out.xml"});
}

TEST(FileIo, ASymlinkedOutputIsWrittenThroughAndStaysALink)
{
    TScratchDir Dir;
    std::filesystem::create_directories(Dir / "shared/drawable");
    std::filesystem::create_directories(Dir / "res");
    WriteBytes(Dir / "shared/drawable/icon.xml", "old");
    ::chmod((Dir / "shared/drawable/icon.xml").c_str(), 0640);
    std::filesystem::create_symlink("../shared/drawable/icon.xml", Dir / "res/icon.xml");
    // A chain of links, and one whose target does not exist yet.
    std::filesystem::create_symlink("icon.xml", Dir / "res/alias.xml");
    std::filesystem::create_symlink("../shared/drawable/later.xml", Dir / "res/later.xml");

    ReplaceFile(Dir / "res/alias.xml", "new");
    ReplaceFile(Dir / "res/later.xml", "made");
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "res/icon.xml"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "res/alias.xml"));
    EXPECT_TRUE(std::filesystem::is_symlink(Dir / "res/later.xml"));
    EXPECT_EQ(ReadBytes(Dir / "shared/drawable/icon.xml"), "new");
    EXPECT_EQ(ReadBytes(Dir / "shared/drawable/later.xml"), "made");
    EXPECT_EQ(std::filesystem::status(Dir / "shared/drawable/icon.xml").permissions() & std::filesystem::perms::all,
              std::filesystem::perms(0640));
    EXPECT_EQ(FilesIn(Dir / "res"), (std::set<std::string>{"alias.xml", "icon.xml", "later.xml"}));
    EXPECT_EQ(FilesIn(Dir / "shared/drawable"), (std::set<std::string>{"icon.xml", "later.xml"}));
}

TEST(FileIo, AReadOnlyOutputIsRefusedUnlessForced)
{
    TScratchDir Dir;
    WriteBytes(Dir / "out.xml", "old");
    ::chmod((Dir / "out.xml").c_str(), 0444);
    try {
        ReplaceFile(Dir / "out.xml", "new");
        ADD_FAILURE() << "a read-only output was replaced";
    } catch (const EReadOnlyError& Error) {
        EXPECT_EQ(Error.what(), "Cannot create file \"" + (Dir / "out.xml") + "\". The file is read-only");
    }
    EXPECT_EQ(ReadBytes(Dir / "out.xml"), "old");

    TReplacingFile Forced(Dir / "out.xml", true);
    Forced.Write("new");
    Forced.Commit();
    EXPECT_EQ(ReadBytes(Dir / "out.xml"), "new");
    struct stat Info {};
    ASSERT_EQ(::stat((Dir / "out.xml").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_mode & 07777, 0444u);
}

TEST(FileIo, AReplacedFileKeepsItsOwner)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "only root may give a file to another user";
    TScratchDir Dir;
    WriteBytes(Dir / "out.xml", "old");
    ASSERT_EQ(::chown((Dir / "out.xml").c_str(), 4321, 8765), 0);
    ReplaceFile(Dir / "out.xml", "new");
    struct stat Info {};
    ASSERT_EQ(::stat((Dir / "out.xml").c_str(), &Info), 0);
    EXPECT_EQ(Info.st_uid, 4321u);
    EXPECT_EQ(Info.st_gid, 8765u);
}

std::vector<std::string> SetOf(const TScratchDir& Dir, const std::string& Stem)
{
    return {Dir / (Stem + "_Foreground.xml"), Dir / (Stem + "_Monochrome.xml"), Dir / (Stem + "_Background.xml")};
}

void WriteSet(std::span<const std::unique_ptr<TStagedFile>> Files, const std::string& Text)
{
    for (const auto& File : Files) {
        File->Write(Text);
        File->Finish();
    }
}

TEST(FileIo, ABatchPlacesEverySetAtCommit)
{
    TScratchDir Dir;
    TOutputBatch Batch(false);
    for (int I = 0; I < 20; ++I)
        WriteSet(Batch.Stage("icon" + std::to_string(I) + ".svg", SetOf(Dir, "icon" + std::to_string(I))),
                 "drawable " + std::to_string(I));
    EXPECT_EQ(Batch.StagedFiles(), 60u);
    EXPECT_TRUE(FilesIn(Dir.Path()).empty());
    const auto Placed = Batch.Commit();
    ASSERT_EQ(Placed.size(), 20u);
    for (int I = 0; I < 20; ++I) {
        EXPECT_EQ(Placed[I].Owner, "icon" + std::to_string(I) + ".svg");
        EXPECT_EQ(Placed[I].Error, "");
        for (const std::string& Path : SetOf(Dir, "icon" + std::to_string(I)))
            EXPECT_EQ(ReadBytes(Path), "drawable " + std::to_string(I));
    }
    EXPECT_EQ(FilesIn(Dir.Path()).size(), 60u);
    EXPECT_EQ(Batch.StagedFiles(), 0u);
}

// Two inputs of one batch that would write the same files: the second fails naming
// both, however its paths are spelt, and the first one's drawables are written.
TEST(FileIo, TheSecondSetForTheSameFilesFailsNamingBoth)
{
    TScratchDir Dir;
    std::filesystem::create_directory(Dir / "sub");
    TOutputBatch Batch(false);
    WriteSet(Batch.Stage("a/icon.svg", SetOf(Dir, "icon")), "a");
    const std::vector<std::string> Spellings[] = {
        SetOf(Dir, "icon"),
        {Dir / "other.xml", Dir / "sub/../icon_Monochrome.xml"},
        {Dir / "twice.xml", Dir / "./twice.xml"},
    };
    const std::string Firsts[] = {"a/icon.svg", "a/icon.svg", "b/icon.svg"};
    const std::string Named[] = {SetOf(Dir, "icon")[0], Dir / "sub/../icon_Monochrome.xml", Dir / "./twice.xml"};
    for (std::size_t I = 0; I < std::size(Spellings); ++I) {
        try {
            Batch.Stage("b/icon.svg", Spellings[I]);
            ADD_FAILURE() << "case " << I << " staged";
        } catch (const EFileWriteError& Error) {
            EXPECT_EQ(Error.what(), "Cannot create file \"" + Named[I] + "\" for \"b/icon.svg\". It is written for \"" +
                                        Firsts[I] + "\" already");
        }
    }
    EXPECT_EQ(Batch.StagedFiles(), 3u);
    WriteSet(Batch.Stage("c/icon.svg", std::vector{Dir / "c.xml"}), "c");
    Batch.DropLast();
    const auto Placed = Batch.Commit();
    ASSERT_EQ(Placed.size(), 1u);
    EXPECT_EQ(Placed[0].Error, "");
    EXPECT_EQ(FilesIn(Dir.Path()), (std::set<std::string>{"icon_Background.xml", "icon_Foreground.xml",
                                                           "icon_Monochrome.xml", "sub"}));
    // Still claimed after the commit; the dropped set's name is free again.
    EXPECT_THROW(Batch.Stage("d/icon.svg", std::vector{Dir / "icon_Background.xml"}), EFileWriteError);
    EXPECT_NO_THROW(Batch.Stage("d/icon.svg", std::vector{Dir / "c.xml"}));
}

// A small file system of its own, mounted for the test; empty when mounting is refused.
class TSmallDisk {
public:
    explicit TSmallDisk(const std::string& Folder) : Folder(Folder)
    {
        std::filesystem::create_directory(Folder);
        Mounted = ::mount("quillmere-test", Folder.c_str(), "tmpfs", 0, "size=256k") == 0;
        Why = Mounted ? "" : std::strerror(errno);
    }
    ~TSmallDisk()
    {
        if (Mounted)
            ::umount2(Folder.c_str(), MNT_DETACH);
    }
    bool Mounted = false;
    std::string Why;

private:
    std::string Folder;
};

// A disk that fills up while the second file of a set is written keeps the old set
// whole: nothing of the new one replaces anything.
TEST(FileIo, AFullDiskKeepsTheOldSet)
{
    TScratchDir Dir;
    TSmallDisk Disk(Dir / "disk");
    if (!Disk.Mounted)
        GTEST_SKIP() << "mounting a small tmpfs was refused (needs root): " << Disk.Why;
    const std::vector<std::string> Paths = SetOf(Dir, "disk/icon");
    for (const std::string& Path : Paths)
        WriteBytes(Path, "old " + Path);
    for (const bool Batched : {false, true}) {
        TOutputBatch Batch(false);
        try {
            const auto Files = Batch.Stage("icon.svg", Paths);
            Files[0]->Write(std::string(100000, 'f'));
            Files[0]->Finish();
            Files[1]->Write(std::string(400000, 'm'));
            Files[1]->Finish();
            ADD_FAILURE() << "the disk did not fill up";
        } catch (const EFileWriteError& Error) {
            EXPECT_EQ(Error.what(), "Cannot create file \"" + Paths[1] + "\". No space left on device");
            if (Batched) {
                Batch.DropLast();
                EXPECT_TRUE(Batch.Commit().empty());
            }
        }
        for (const std::string& Path : Paths)
            EXPECT_EQ(ReadBytes(Path), "old " + Path);
        EXPECT_EQ(FilesIn(Dir / "disk").size(), 3u);
    }
}

// A process killed while it writes a large file leaves no file of its own behind,
// whichever signal ends it.
TEST(FileIo, AKilledWriterLeavesNothingBehind)
{
    for (const int Signal : {SIGKILL, SIGTERM, SIGINT}) {
        TScratchDir Dir;
        WriteBytes(Dir / "out.xml", "old");
        int Ready[2];
        ASSERT_EQ(::pipe(Ready), 0);
        const pid_t Child = ::fork();
        ASSERT_GE(Child, 0);
        if (Child == 0) {
            ::close(Ready[0]);
            TReplacingFile File(Dir / "out.xml");
            const std::string Chunk(1 << 20, 'x');
            for (int I = 0;; ++I) {
                File.Write(Chunk);
                if (I == 8)
                    (void)!::write(Ready[1], "w", 1);
            }
        }
        ::close(Ready[1]);
        char Byte = 0;
        ASSERT_EQ(::read(Ready[0], &Byte, 1), 1);
        ::close(Ready[0]);
        ::kill(Child, Signal);
        int Status = 0;
        ASSERT_EQ(::waitpid(Child, &Status, 0), Child);
        EXPECT_TRUE(WIFSIGNALED(Status) && WTERMSIG(Status) == Signal) << "signal " << Signal;
        EXPECT_EQ(FilesIn(Dir.Path()), std::set<std::string>{"out.xml"}) << "signal " << Signal;
        EXPECT_EQ(ReadBytes(Dir / "out.xml"), "old");
    }
}

} // namespace
} // namespace quillmere::detail
