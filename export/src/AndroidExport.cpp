#include "quillmere/AndroidExport.h"

#include "IconPngs.h"
#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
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

// "mipmap-hdpi/ic_launcher.png" of a path: its folder's name and its own.
std::string LastTwo(const std::string& Path)
{
    std::size_t Slash = Path.rfind('/');
    if (Slash == std::string::npos || Slash == 0)
        return Path;
    Slash = Path.rfind('/', Slash - 1);
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

} // namespace

std::vector<TOtherForm> IconInOtherForms(const std::string& ResDir, const std::string& Name,
                                         const std::vector<std::string>& Written)
{
    // Each resource type the icon has, with its resources' names.
    const std::pair<std::string_view, std::vector<std::string>> Resources[] = {
        {"drawable", {Name + "_foreground", Name + "_monochrome", Name + "_background"}},
        {"mipmap", {Name, Name + "_round"}},
    };
    std::vector<std::string> Ours;
    std::vector<std::string> OurFolders;
    for (const std::string& Path : Written) {
        Ours.push_back(LastTwo(Path));
        OurFolders.push_back(Ours.back().substr(0, Ours.back().find('/')));
    }
    std::vector<TOtherForm> Found;
    std::error_code Error;
    for (std::filesystem::directory_iterator Folder(platform::FsPath(ResDir), Error), End; !Error && Folder != End;
         Folder.increment(Error)) {
        const std::string FolderName = platform::Utf8Of(Folder->path().filename());
        const std::string Type = FolderName.substr(0, FolderName.find('-'));
        const auto Kind = std::find_if(std::begin(Resources), std::end(Resources),
                                       [&](const auto& R) { return R.first == Type; });
        std::error_code Ignored;
        if (Kind == std::end(Resources) || FolderName[0] == '.' || !Folder->is_directory(Ignored))
            continue;
        const bool OursToo = std::find(OurFolders.begin(), OurFolders.end(), FolderName) != OurFolders.end();
        for (std::filesystem::directory_iterator File(Folder->path(), Ignored), FileEnd; !Ignored && File != FileEnd;
             File.increment(Ignored)) {
            const std::string FileName = platform::Utf8Of(File->path().filename());
            // A resource's name is its file's name up to the first dot ("icon.9.png" is "icon").
            const std::string Resource = FileName.substr(0, FileName.find('.'));
            if (FileName[0] == '.' ||
                std::find(Kind->second.begin(), Kind->second.end(), Resource) == Kind->second.end() ||
                std::find(Ours.begin(), Ours.end(), FolderName + "/" + FileName) != Ours.end())
                continue;
            const std::string Id = std::string(Type) + "/" + Resource;
            Found.push_back({platform::Utf8Of(File->path()),
                             OursToo ? "a second file for " + Id + ", which fails the build"
                                     : "used for " + Id + " instead of the new icon where " +
                                           (FolderName == Type ? "no other folder matches"
                                                               : "\"" + FolderName.substr(Type.size() + 1) + "\" applies")});
        }
    }
    std::sort(Found.begin(), Found.end(), [](const TOtherForm& A, const TOtherForm& B) { return A.Path < B.Path; });
    return Found;
}

TAndroidExport ExportAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                 const TAndroidExportOptions& Options)
{
    if (const std::string Problem = ResourceNameProblem(Options.Name); !Problem.empty())
        throw EConvertError("The icon's name \"" + Options.Name + "\" " + Problem);
    const std::string Svg = ReadInputFile(SvgPath, Options.Convert.MaxInputSize);
    TDrawables Drawables = ConvertSvgBytes(Svg, SvgPath, Options.Convert);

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

    TAndroidExport Result;
    for (const TOutputFile& File : Files)
        Result.Written.push_back(File.Path);
    const std::vector<TOtherForm> OtherForms = IconInOtherForms(ResDir, Options.Name, Result.Written);
    if (!OtherForms.empty() && !Options.Convert.Force) {
        std::string Message = "The folder \"" + ResDir + "\" holds the icon in another form:";
        for (std::size_t I = 0; I < OtherForms.size(); ++I)
            Message += (I == 0 ? " \"" : "; \"") + OtherForms[I].Path + "\", " + OtherForms[I].Why;
        throw EIconConflictError(Message);
    }

    TMadeFolders Folders;
    for (const TOutputFile& File : Files)
        Folders.Make(platform::FolderOf(File.Path));
    ReplaceFileSet(SvgPath, Files, Options.Convert.Force);
    Folders.Keep();
    for (const TOtherForm& Other : OtherForms) {
        if (const int Failure = platform::RemoveFile(Other.Path))
            throw EFileWriteError("Cannot remove file \"" + Other.Path + "\", the icon in another form. " +
                                  std::strerror(Failure));
        Result.Removed.push_back(Other.Path);
    }

    Result.Scale = Drawables.Scale;
    Result.Report = std::move(Drawables.Report);
    return Result;
}

} // namespace quillmere
