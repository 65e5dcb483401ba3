#include "TestFiles.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>

namespace quillmere::test {

TScratchDir::TScratchDir()
{
    std::string Template = (std::filesystem::temp_directory_path() / "quillmere-test-XXXXXX").string();
    if (!::mkdtemp(Template.data()))
        throw std::runtime_error("cannot create a scratch folder");
    Dir = Template;
}

TScratchDir::~TScratchDir()
{
    std::error_code Ignored;
    std::filesystem::remove_all(Dir, Ignored);
}

void WriteBytes(const std::string& Path, std::string_view Bytes)
{
    std::ofstream Out(Path, std::ios::binary | std::ios::trunc);
    Out.write(Bytes.data(), static_cast<std::streamsize>(Bytes.size()));
    if (!Out)
        throw std::runtime_error("cannot write " + Path);
}

std::string ReadBytes(const std::string& Path)
{
    std::ifstream In(Path, std::ios::binary);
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
    Options.Reading = TReading::Svg;
    return ConvertSvgBytes(Svg, "icon.svg", Options);
}

TReport Losses(TReport Report)
{
    std::erase_if(Report, [](const TFinding& Finding) { return Finding.Kind != TFindingKind::Loss; });
    return Report;
}

} // namespace quillmere::test
