/*
 * Gives the converter's tests a temporary folder, whole-file binary reads and writes, and short
 * ways into the converter. Paths are kept as UTF-8 strings and become file system paths only where
 * the disk is touched. A folder that cannot be made, or a file that cannot be opened, throws
 * std::runtime_error or the library's own error, so a test stops at the cause.
 */
#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <stdexcept>

namespace quillmere::test {

namespace {

// A UTF-8 path as the file system library takes it on every system.
std::filesystem::path FsPath(const std::string& Utf8)
{
    // The char8_t string makes the library read the bytes as UTF-8; a plain char string would be
    // read in the system's native encoding, which on Windows need not be UTF-8.
    return std::filesystem::path(std::u8string(Utf8.begin(), Utf8.end()));
}

} // namespace

TScratchDir::TScratchDir()
{
    const std::filesystem::path Temp = std::filesystem::temp_directory_path();
    std::random_device Random;
    for (int Attempt = 0; Attempt < 100; ++Attempt) {
        const std::filesystem::path Candidate = Temp / ("quillmere-test-" + std::to_string(Random()));
        // Returns false when the name is already taken, which leads to another random number;
        // other failures throw at once.
        if (std::filesystem::create_directory(Candidate)) {
            const std::u8string Utf8 = Candidate.u8string();
            Dir.assign(Utf8.begin(), Utf8.end());
            return;
        }
    }
    throw std::runtime_error("cannot create a scratch folder");
}

TScratchDir::~TScratchDir()
{
    // The overload with an error code reports failure without throwing, and an exception leaving a
    // destructor would end the whole test run.
    std::error_code Ignored;
    std::filesystem::remove_all(FsPath(Dir), Ignored);
}

void WriteBytes(const std::string& Path, std::string_view Bytes)
{
    std::ofstream Out(FsPath(Path), std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

std::string ReadBytes(const std::string& Path)
{
    std::ifstream In(FsPath(Path), std::ios::binary);
    if (!In)
        throw std::runtime_error("cannot read " + Path);
    return {std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>()};
}

std::string DataPath(std::string_view Name)
{
    return std::string(QUILLMERE_TEST_DATA) + "/" + std::string(Name);
}

TDrawables ReadAsSvg(std::string_view Svg, TConvertOptions Options)
{
    // Overrides whatever reading the caller's options asked for.
    Options.Reading = TReading::Svg;
    return ConvertSvgBytes(Svg, "icon.svg", Options);
}

TReport Losses(TReport Report)
{
    std::erase_if(Report, [](const TFinding& Finding) { return Finding.Kind != TFindingKind::Loss; });
    return Report;
}

} // namespace quillmere::test
