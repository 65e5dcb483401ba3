#include "quillmere/AndroidExport.h"

#include "LauncherIcon.h"
#include "Platform.h"

#include <cerrno>
#include <cstring>
#include <future>
#include <vector>

namespace quillmere {

namespace {

[[noreturn]] void ThrowFolderError(const std::string& Folder, int Error)
{
    throw EFileWriteError("Cannot create folder \"" + Folder + "\". " + std::strerror(Error));
}

// The folders an export makes, parents first; removed again, if still empty, unless kept.
class TMadeFolders {
public:
    TMadeFolders() = default;
    TMadeFolders(const TMadeFolders&) = delete;
    TMadeFolders& operator=(const TMadeFolders&) = delete;
    ~TMadeFolders()
    {
        if (Kept)
            return;
        for (auto Folder = Made.rbegin(); Folder != Made.rend(); ++Folder)
            platform::RemoveEmptyFolder(*Folder);
    }

    void Make(const std::string& Folder)
    {
        if (Folder.empty())
            return;
        const platform::TPathStatus Status = platform::StatusOf(Folder);
        if (Status.Kind != platform::TPathStatus::Missing) {
            if (Status.Kind != platform::TPathStatus::Folder)
                ThrowFolderError(Folder, ENOTDIR);
            return;
        }
        // A file on the way up is named rather than the folder below it.
        if (Status.Error != ENOENT && Status.Error != ENOTDIR)
            ThrowFolderError(Folder, Status.Error);
        Make(platform::FolderOf(Folder));
        if (const int Error = platform::MakeFolder(Folder))
            ThrowFolderError(Folder, Error);
        Made.push_back(Folder);
    }

    void Keep() { Kept = true; }

private:
    std::vector<std::string> Made;
    bool Kept = false;
};

} // namespace

TAndroidExport ExportAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                 const TAndroidExportOptions& Options)
{
    if (const std::string Problem = ResourceNameProblem(Options.Name); !Problem.empty())
        throw EConvertError("The icon's name \"" + Options.Name + "\" " + Problem);
    const std::string Svg = ReadInputFile(SvgPath, Options.Convert.MaxInputSize);
    TConvertOptions Convert = Options.Convert;
    TDrawables Drawables = ConvertSvgBytes(Svg, SvgPath, Convert);
    if (Options.FitSafeZone) {
        Convert.Scale = SafeZoneScale(Drawables.Foreground);
        if (Convert.Scale != Options.Convert.Scale)
            Drawables = ConvertSvgBytes(Svg, SvgPath, Convert);
    }

    TAndroidIconPaths Paths = DeriveAndroidIconPaths(ResDir, Options.Name);
    if (!Options.StoreIconPath.empty())
        Paths.StoreIcon = Options.StoreIconPath;
    std::vector<TOutputFile> Files;
    Files.push_back({Paths.Drawables.Foreground, Drawables.Foreground});
    Files.push_back({Paths.Drawables.Monochrome, Drawables.Monochrome});
    Files.push_back({Paths.Drawables.Background, Drawables.Background});
    const std::string AdaptiveIcon = AdaptiveIconXml(Options.Name);
    Files.push_back({Paths.AdaptiveIcon, AdaptiveIcon});
    Files.push_back({Paths.RoundAdaptiveIcon, AdaptiveIcon});
    // The store icon costs as much as all the legacy icons together: it is drawn on a
    // second thread meanwhile. The legacy icons go largest first, so that every smaller
    // picture fits in memory a larger one has freed.
    const TLauncherIcon Icon(Drawables.Background, Drawables.Foreground);
    std::future<std::string> StorePng =
        std::async(std::launch::async, [&Icon] { return Icon.StorePng(StoreIconSize); });
    std::vector<std::pair<std::string, std::string>> LegacyPngs(Paths.LegacyIcons.size());
    for (std::size_t I = Paths.LegacyIcons.size(); I-- > 0;) {
        const int Size = Paths.LegacyIcons[I].Size;
        LegacyPngs[I] = {Icon.LegacyPng(Size, drawing::TMask::RoundedSquare), Icon.LegacyPng(Size, drawing::TMask::Circle)};
    }
    for (std::size_t I = 0; I < Paths.LegacyIcons.size(); ++I) {
        Files.push_back({Paths.LegacyIcons[I].Square, std::move(LegacyPngs[I].first)});
        Files.push_back({Paths.LegacyIcons[I].Round, std::move(LegacyPngs[I].second)});
    }
    Files.push_back({Paths.StoreIcon, StorePng.get()});

    TMadeFolders Folders;
    for (const TOutputFile& File : Files)
        Folders.Make(platform::FolderOf(File.Path));
    ReplaceFileSet(SvgPath, Files, Options.Convert.Force);
    Folders.Keep();

    TAndroidExport Result;
    for (const TOutputFile& File : Files)
        Result.Written.push_back(File.Path);
    Result.Scale = Convert.Scale;
    Result.Report = std::move(Drawables.Report);
    return Result;
}

} // namespace quillmere
