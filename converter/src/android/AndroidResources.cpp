/*
 * Builds, from text alone, the paths of an Android launcher icon's files under a resource folder,
 * and the XML of the adaptive icon that refers to its drawables. Both public functions add the
 * same _foreground, _monochrome and _background endings to the name, so these must change
 * together, or the XML would point at drawables that have no file.
 */
#include "quillmere/AndroidResources.h"

#include "Platform.h"

namespace quillmere {

namespace {

std::string Join(const std::string& Folder, const std::string& Name)
{
    if (Folder.empty())
        return Name;
    return platform::IsSeparator(Folder.back()) ? Folder + Name : Folder + "/" + Name;
}

// The folder that holds ResDir, where Android Studio keeps the store icon: by the
// path's text, so a "res" that does not exist yet has one too.
std::string ParentFolder(std::string ResDir)
{
    while (ResDir.size() > 1 && platform::IsSeparator(ResDir.back()))
        ResDir.pop_back();
    const std::size_t Slash = platform::LastSeparator(ResDir);
    const std::string Last = Slash == std::string::npos ? ResDir : ResDir.substr(Slash + 1);
    // Cutting off such a part would not give the parent: "app/.." must become "app/../..", not
    // "app". The part is empty for an empty path, which gives "..", and for the root.
    if (Last.empty() || Last == "." || Last == "..")
        return Join(ResDir, "..");
    if (Slash == std::string::npos)
        return {};
    // "/res" gives "/", since cutting at 0 would leave an empty folder, which Join treats as a
    // relative path.
    return Slash == 0 ? "/" : ResDir.substr(0, Slash);
}

} // namespace

TAndroidIconPaths DeriveAndroidIconPaths(const std::string& ResDir, const std::string& Name)
{
    TAndroidIconPaths Paths;
    const std::string Drawable = Join(ResDir, "drawable/" + Name);
    Paths.Drawables = {Drawable + "_foreground.xml", Drawable + "_monochrome.xml", Drawable + "_background.xml"};
    const std::string Adaptive = Join(ResDir, "mipmap-anydpi-v26/" + Name);
    Paths.AdaptiveIcon = Adaptive + ".xml";
    Paths.RoundAdaptiveIcon = Adaptive + "_round.xml";
    for (const auto& [Density, Size] : LegacyIconDensities) {
        const std::string Legacy = Join(ResDir, "mipmap-" + std::string(Density) + "/" + Name);
        Paths.LegacyIcons.push_back({Size, Legacy + ".png", Legacy + "_round.png"});
    }
    Paths.StoreIcon = Join(ParentFolder(ResDir), Name + "-playstore.png");
    return Paths;
}

std::string AdaptiveIconXml(std::string_view Name)
{
    const std::string Drawable = "@drawable/" + std::string(Name);
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
           "<adaptive-icon xmlns:android=\"http://schemas.android.com/apk/res/android\">\n"
           "  <background android:drawable=\"" + Drawable + "_background\"/>\n"
           "  <foreground android:drawable=\"" + Drawable + "_foreground\"/>\n"
           "  <monochrome android:drawable=\"" + Drawable + "_monochrome\"/>\n"
           "</adaptive-icon>\n";
}

} // namespace quillmere
