/*
 * Exports an SVG as an Android icon's resource files in two phases. StageAndroidIcon converts the
 * SVG, looks for files that would compete with the new ones, makes the folders and writes each
 * file through one TFileSetWriter. Commit then commits that set, keeps the folders and only after
 * that removes the competing files. Everything between the phases lives in one TState, which also
 * holds the lock on StagingFolders, so dropping a staged export without committing it undoes its
 * folders. ExportAndroidIcon runs both phases in one go.
 */
#include "quillmere/AndroidExport.h"

#include "IconPngs.h"
#include "Platform.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <future>
#include <mutex>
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
        // Parents were recorded before their children, so going backwards empties a parent of its
        // made folders before its own turn comes.
        for (auto Folder = Made.rbegin(); Folder != Made.rend(); ++Folder)
            platform::RemoveEmptyFolder(*Folder);
    }

    // Recurses upwards until it meets an existing folder or an empty name, then makes the missing
    // ones on the way back. With only "res" present, "res/a/b" records "res/a" and then "res/a/b".
    void Make(const std::string& Folder)
    {
        if (Folder.empty())
            return;
        const platform::TPathStatus Status = platform::StatusOf(Folder);
        // A folder that already exists is not recorded, so the destructor leaves it alone even
        // when it is empty.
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
        // Recorded straight after it is made, so that a failure further down still removes it.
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
    // The search starts before the last slash: "res/mipmap-hdpi/a.png" gives "mipmap-hdpi/a.png",
    // while "mipmap-hdpi/a.png" has no second slash and comes back whole.
    Slash = Path.rfind('/', Slash - 1);
    return Slash == std::string::npos ? Path : Path.substr(Slash + 1);
}

} // namespace

// Looks one level deep, at the files in each resource folder of ResDir, for those that define one
// of the icon's resources but are not in Written. A ResDir that is missing or can't be read gives
// an empty result, not an exception.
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
        // The type ends at the first hyphen: "mipmap-anydpi-v26" is of type "mipmap", and
        // "drawable" without one is its own type.
        const std::string Type = FolderName.substr(0, FolderName.find('-'));
        const auto Kind = std::find_if(std::begin(Resources), std::end(Resources),
                                       [&](const auto& R) { return R.first == Type; });
        // Kept apart from Error, so that a subfolder that can't be read is passed over without
        // ending the outer loop.
        std::error_code Ignored;
        if (Kind == std::end(Resources) || FolderName[0] == '.' || !Folder->is_directory(Ignored))
            continue;
        // Two files for one resource in the same folder clash, while one in another folder is
        // chosen by that folder's qualifier.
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
            // FolderName is either Type itself or Type, a hyphen and the qualifier, so the substr
            // stays in range: "drawable-night" gives "night".
            Found.push_back({platform::Utf8Of(File->path()),
                             OursToo ? "a second file for " + Id + ", which fails the build"
                                     : "used for " + Id + " instead of the new icon where " +
                                           (FolderName == Type ? "no other folder matches"
                                                               : "\"" + FolderName.substr(Type.size() + 1) + "\" applies")});
        }
    }
    // Directory iteration has no set order; sorting keeps the conflict message and the list of
    // removed files the same from run to run.
    std::sort(Found.begin(), Found.end(), [](const TOtherForm& A, const TOtherForm& B) { return A.Path < B.Path; });
    return Found;
}

namespace {

// Held by each staged export, from making its folders until it is committed or dropped: a dropped
// export removes the folders it made once they look empty, which another export's unnamed files
// in them would not stop.
std::mutex StagingFolders;

} // namespace

struct TStagedAndroidExport::TState {
    // Declared first and so destroyed last: the lock is still held while Folders removes what it
    // made.
    std::unique_lock<std::mutex> Staging;
    // Declared before the files, so that an uncommitted set is gone before its folders are removed.
    TMadeFolders Folders;
    // Empty until the folders exist, as the writer is made after them.
    std::optional<TFileSetWriter> Files;
    std::vector<TOtherForm> OtherForms;
    TAndroidExport Result;
};

// These members are defined below TState because unique_ptr can destroy it only where the type is
// complete.
TStagedAndroidExport::TStagedAndroidExport(std::unique_ptr<TState> State) : State(std::move(State)) {}
TStagedAndroidExport::TStagedAndroidExport(TStagedAndroidExport&&) noexcept = default;
TStagedAndroidExport& TStagedAndroidExport::operator=(TStagedAndroidExport&&) noexcept = default;
TStagedAndroidExport::~TStagedAndroidExport() = default;

// To be called once, since it gives up the lock and moves the result out. If committing the files
// throws, the folders are not yet kept and go with the state.
TAndroidExport TStagedAndroidExport::Commit()
{
    State->Files->Commit();
    State->Folders.Keep();
    for (const TOtherForm& Other : State->OtherForms) {
        // A failure here throws with the new files already committed; the competing files after
        // this one stay in place.
        if (const int Failure = platform::RemoveFile(Other.Path))
            throw EFileWriteError("Cannot remove file \"" + Other.Path + "\", the icon in another form. " +
                                  std::strerror(Failure));
        State->Result.Removed.push_back(Other.Path);
    }
    State->Staging.unlock();
    return std::move(State->Result);
}

// Returns nothing when Cancelled says so and throws on other failures. Either way the local State
// is destroyed, which drops the writer, then the folders, then the lock.
std::optional<TStagedAndroidExport> StageAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                                     const TAndroidExportOptions& Options,
                                                     const std::function<bool()>& Cancelled)
{
    if (const std::string Problem = ResourceNameProblem(Options.Name); !Problem.empty())
        throw EConvertError("The icon's name \"" + Options.Name + "\" " + Problem);
    const std::string Svg = ReadInputFile(SvgPath, Options.Convert.MaxInputSize);
    TDrawables Drawables = ConvertSvgBytes(Svg, SvgPath, Options.Convert);

    TAndroidIconPaths Paths = DeriveAndroidIconPaths(ResDir, Options.Name);
    if (!Options.StoreIconPath.empty())
        Paths.StoreIcon = Options.StoreIconPath;
    const std::string AdaptiveIcon = AdaptiveIconXml(Options.Name);
    // The files in the order they are told, the ones written as text with their bytes.
    std::vector<TOutputFile> Files{{Paths.Drawables.Foreground, std::move(Drawables.Foreground)},
                                   {Paths.Drawables.Monochrome, std::move(Drawables.Monochrome)},
                                   {Paths.Drawables.Background, std::move(Drawables.Background)},
                                   {Paths.AdaptiveIcon, AdaptiveIcon},
                                   {Paths.RoundAdaptiveIcon, AdaptiveIcon}};
    const std::size_t TextFiles = Files.size();
    for (const TLegacyIconPaths& Legacy : Paths.LegacyIcons) {
        Files.push_back({Legacy.Square, {}});
        Files.push_back({Legacy.Round, {}});
    }
    Files.push_back({Paths.StoreIcon, {}});

    auto State = std::make_unique<TStagedAndroidExport::TState>();
    TAndroidExport& Result = State->Result;
    for (const TOutputFile& File : Files)
        Result.Written.push_back(File.Path);
    State->OtherForms = IconInOtherForms(ResDir, Options.Name, Result.Written);
    // With Force the competing files stay listed in the state, for Commit to remove.
    if (!State->OtherForms.empty() && !Options.Convert.Force) {
        std::string Message = "The folder \"" + ResDir + "\" holds the icon in another form:";
        for (std::size_t I = 0; I < State->OtherForms.size(); ++I)
            Message += (I == 0 ? " \"" : "; \"") + State->OtherForms[I].Path + "\", " + State->OtherForms[I].Why;
        throw EIconConflictError(Message);
    }
    if (Cancelled())
        return std::nullopt;

    // Waits until any other staged export is committed or dropped. The mutex is not recursive, so
    // a thread must finish one staged export before it stages the next.
    State->Staging = std::unique_lock(StagingFolders);
    for (const TOutputFile& File : Files)
        State->Folders.Make(platform::FolderOf(File.Path));
    // The writer gets the paths in the order of Files, so an index into Files is also the index to
    // pass to Write.
    State->Files.emplace(SvgPath, Result.Written, Options.Convert.Force);
    TFileSetWriter& Writer = *State->Files;
    for (std::size_t I = 0; I < TextFiles; ++I)
        Writer.Write(I, Files[I].Bytes);

    // The store icon costs as much as all the legacy icons together: it is drawn on a
    // second thread meanwhile. The legacy icons go largest first, each written as soon as
    // it is drawn, so that every smaller picture fits in memory a larger one has freed.
    const std::string& Background = Files[2].Bytes;
    const TLauncherIcon Icon(Background, Files[0].Bytes);
    // The task uses Icon by reference. The future is declared after Icon, and its destructor waits
    // for the task, so an early return can't destroy Icon under it; a cancelled export therefore
    // still waits for the store icon.
    std::future<std::string> StorePng =
        std::async(std::launch::async, [&Icon] { return Icon.StorePng(StoreIconSize); });
    // The test comes before the decrement, so the unsigned index runs from the last icon down to 0
    // without wrapping inside the body.
    for (std::size_t I = Paths.LegacyIcons.size(); I-- > 0;) {
        const int Size = Paths.LegacyIcons[I].Size;
        const std::size_t Square = TextFiles + 2 * I;
        if (Cancelled())
            return std::nullopt;
        Writer.Write(Square, Icon.LegacyPng(Size, drawing::TMask::RoundedSquare));
        if (Cancelled())
            return std::nullopt;
        Writer.Write(Square + 1, Icon.LegacyPng(Size, drawing::TMask::Circle));
    }
    // get also rethrows here whatever the drawing threw on its thread.
    Writer.Write(Files.size() - 1, StorePng.get());
    if (Cancelled())
        return std::nullopt;

    Result.Scale = Drawables.Scale;
    Result.Report = std::move(Drawables.Report);
    return TStagedAndroidExport(std::move(State));
}

TAndroidExport ExportAndroidIcon(const std::string& SvgPath, const std::string& ResDir,
                                 const TAndroidExportOptions& Options)
{
    // The callback never cancels, so the optional always holds an export here.
    return StageAndroidIcon(SvgPath, ResDir, Options, [] { return false; })->Commit();
}

} // namespace quillmere
