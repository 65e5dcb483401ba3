// The file layer as Windows has it: what differs from the other systems' tests.
#include "output/FileIo.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <windows.h>
// windows.h's macro for ReplaceFileA would rename the library's function.
#undef ReplaceFile

namespace quillmere::detail {
namespace {

using test::ReadBytes;
using test::TScratchDir;
using test::WriteBytes;

std::filesystem::path FsPath(const std::string& Utf8)
{
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

std::set<std::string> FilesIn(const std::string& Folder)
{
    std::set<std::string> Names;
    for (const auto& Entry : std::filesystem::directory_iterator(FsPath(Folder))) {
        const std::u8string Name = Entry.path().filename().u8string();
        Names.emplace(Name.begin(), Name.end());
    }
    return Names;
}

std::wstring WideOf(const std::string& Utf8)
{
    return FsPath(Utf8).wstring();
}

// Bytes as they are: a text mode would stop at 0x1A and turn "\n" into "\r\n".
TEST(FileIoWindows, FilesAreReadAndWrittenInBinary)
{
    TScratchDir Dir;
    const std::string Bytes = std::string("a\x1A\r\nb\n\0c", 8);
    WriteBytes(Dir / "in.svg", Bytes);
    EXPECT_EQ(ReadFileBytes(Dir / "in.svg", 100), Bytes);
    ReplaceFile(Dir / "out.xml", Bytes);
    EXPECT_EQ(ReadBytes(Dir / "out.xml"), Bytes);
}

// Paths are UTF-8 inside and reach the system whole, with either separator.
TEST(FileIoWindows, NamesOutsideTheCodePageAndBackslashesWork)
{
    TScratchDir Dir;
    std::filesystem::create_directory(FsPath(Dir / "sub.v2"));
    for (const std::string Name : {"\xC4\x9A\xC5\xA1\xC4\x8D.xml", "\xE5\x9B\xBE\xE6\xA0\x87.xml",
                                   "emoji \xF0\x9F\x98\x80.xml", "sub.v2\\noext"}) {
        ReplaceFile(Dir.Path() + "\\" + Name, "x");
        EXPECT_EQ(ReadFileBytes(Dir / Name, 10), "x") << Name;
    }
    EXPECT_EQ(FilesIn(Dir / "sub.v2"), std::set<std::string>{"noext"});
}

// A name Windows does not allow names no file: it is missing, as on other systems.
TEST(FileIoWindows, ANameWindowsForbidsIsMissing)
{
    TScratchDir Dir;
    for (const std::string Name : {"a*b.svg", "a?.svg", "a<b>.svg", "a|b.svg"}) {
        try {
            ReadFileBytes(Dir / Name, 100);
            ADD_FAILURE() << Name << " read";
        } catch (const EFileOpenError& Error) {
            EXPECT_EQ(Error.what(), "Cannot open file \"" + (Dir / Name) + "\". No such file or directory");
        }
    }
}

// A target another program holds open without shared deletion, as the C library's fopen
// does, cannot be replaced on Windows: the write fails naming it, and it stays whole.
TEST(FileIoWindows, ATargetHeldOpenFailsAndStaysWhole)
{
    TScratchDir Dir;
    WriteBytes(Dir / "out.xml", "old");
    const HANDLE Open = ::CreateFileW(WideOf(Dir / "out.xml").c_str(), GENERIC_READ,
                                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(Open, INVALID_HANDLE_VALUE);
    try {
        ReplaceFile(Dir / "out.xml", "new");
        ADD_FAILURE() << "replaced while held open";
    } catch (const EFileWriteError& Error) {
        EXPECT_EQ(Error.what(), "Cannot create file \"" + (Dir / "out.xml") + "\". Permission denied");
    }
    ::CloseHandle(Open);
    EXPECT_EQ(ReadBytes(Dir / "out.xml"), "old");
    EXPECT_EQ(FilesIn(Dir.Path()), std::set<std::string>{"out.xml"});
}

// Staged data has a hidden name beside its target until it is placed, and none after.
TEST(FileIoWindows, OnlyAHiddenNameShowsBeforeTheFileIsPlaced)
{
    TScratchDir Dir;
    WriteBytes(Dir / "out.xml", "old");
    {
        TStagedFile File(Dir / "out.xml", false);
        File.Write(std::string(200000, 'n'));
        File.Finish();
        const std::set<std::string> Names = FilesIn(Dir.Path());
        ASSERT_EQ(Names.size(), 2u);
        EXPECT_TRUE(Names.begin()->starts_with(".out.xml.")) << *Names.begin();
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

// The read-only attribute stands for Unix's missing write permission.
TEST(FileIoWindows, AReadOnlyOutputIsRefusedUnlessForcedAndStaysReadOnly)
{
    TScratchDir Dir;
    WriteBytes(Dir / "out.xml", "old");
    ASSERT_TRUE(::SetFileAttributesW(WideOf(Dir / "out.xml").c_str(), FILE_ATTRIBUTE_READONLY));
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
    EXPECT_TRUE(::GetFileAttributesW(WideOf(Dir / "out.xml").c_str()) & FILE_ATTRIBUTE_READONLY);
    ::SetFileAttributesW(WideOf(Dir / "out.xml").c_str(), FILE_ATTRIBUTE_NORMAL);
}

std::vector<std::string> SetOf(const std::string& Folder, const std::string& Stem)
{
    return {Folder + "/" + Stem + "_Foreground.xml", Folder + "/" + Stem + "_Monochrome.xml",
            Folder + "/" + Stem + "_Background.xml"};
}

// The C library's inode numbers are all 0: folders are told apart by the system's file
// index, and a name is one claim however its case or separators are written.
TEST(FileIoWindows, ClaimsGoByFolderIdentityAndIgnoreCase)
{
    TScratchDir Dir;
    std::filesystem::create_directory(Dir / "a");
    std::filesystem::create_directory(Dir / "b");
    TOutputBatch Batch(false);
    Batch.Stage("a/icon.svg", SetOf(Dir / "a", "icon"));
    EXPECT_NO_THROW(Batch.Stage("b/icon.svg", SetOf(Dir / "b", "icon")));
    const std::vector<std::string> Spellings[] = {
        {Dir.Path() + "\\a\\icon_Foreground.xml"},
        {Dir / "A/ICON_monochrome.XML"},
        {Dir / "b/../a/icon_Background.xml"},
    };
    for (const auto& Paths : Spellings) {
        try {
            Batch.Stage("c/icon.svg", Paths);
            ADD_FAILURE() << Paths[0] << " staged";
        } catch (const EFileWriteError& Error) {
            EXPECT_EQ(Error.what(), "Cannot create file \"" + Paths[0] +
                                        "\" for \"c/icon.svg\". It is written for \"a/icon.svg\" already");
        }
    }
    for (const auto& Set : Batch.Commit())
        EXPECT_EQ(Set.Error, "") << Set.Owner;
    EXPECT_EQ(FilesIn(Dir / "b").size(), 3u);
}

} // namespace
} // namespace quillmere::detail
