/*
 * Checks how a resource name becomes an Android icon: which names are allowed, where each file
 * goes in the resource tree, and which drawables the adaptive icon refers to. ResourceNameProblem
 * answers with an empty string for a good name and with the reason otherwise.
 * DeriveAndroidIconPaths and AdaptiveIconXml build on the same name with the same suffixes, and
 * must stay in step or the icon points at drawables that do not exist.
 */
#include "quillmere/SvgXmlConverter.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>

namespace quillmere {
namespace {

TEST(ResourceName, AcceptsWhatAapt2Accepts)
{
    // Keywords are matched against the whole name: classic and int_icon merely begin with one.
    for (const char* Name : {"ic_launcher", "a", "fe_heart", "icon2", "x_1_", "classic", "int_icon"})
        EXPECT_EQ(ResourceNameProblem(Name), "") << Name;
    EXPECT_EQ(ResourceNameProblem(std::string(240, 'a')), "");
}

TEST(ResourceName, SaysWhyItRefuses)
{
    // The hint after the colon depends on the character: Icon gets the one on lower case, but
    // fe-heart_Foreground, with a hyphen before its capital, gets the plain message.
    const struct {
        std::string Name;
        std::string Problem;
    } Cases[] = {
        {"", "must not be empty"},
        {"fe-heart_Foreground", "must contain only [a-z0-9_]"},
        {"Icon", "must contain only [a-z0-9_]: Android wants lower-case letters"},
        {"ic.launcher", "must contain only [a-z0-9_]: a '.' in a resource file's name starts its extension"},
        {"ic launcher", "must contain only [a-z0-9_]"},
        {"caf\xC3\xA9", "must contain only [a-z0-9_]"},
        {"2icon", "must start with a letter"},
        {"_icon", "must start with a letter"},
        {"class", "must not be a Java keyword"},
        {"true", "must not be a Java keyword"},
        {"synchronized", "must not be a Java keyword"},
        {std::string(241, 'a'), "must be at most 240 characters long"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ResourceNameProblem(Case.Name), Case.Problem) << Case.Name;
}

TEST(AndroidIconPaths, LaysOutTheResourceTree)
{
    const TAndroidIconPaths Paths = DeriveAndroidIconPaths("app/src/main/res", "ic_quill");
    EXPECT_EQ(Paths.Drawables.Foreground, "app/src/main/res/drawable/ic_quill_foreground.xml");
    EXPECT_EQ(Paths.Drawables.Monochrome, "app/src/main/res/drawable/ic_quill_monochrome.xml");
    EXPECT_EQ(Paths.Drawables.Background, "app/src/main/res/drawable/ic_quill_background.xml");
    EXPECT_EQ(Paths.AdaptiveIcon, "app/src/main/res/mipmap-anydpi-v26/ic_quill.xml");
    EXPECT_EQ(Paths.RoundAdaptiveIcon, "app/src/main/res/mipmap-anydpi-v26/ic_quill_round.xml");
    // The loop below indexes five entries, so a list of another length has to end the test here.
    ASSERT_EQ(Paths.LegacyIcons.size(), 5u);
    // The sizes are 48 times 1, 1.5, 2, 3 and 4, the scales of Android's density folders.
    const struct {
        int Size;
        const char* Folder;
    } Legacy[] = {{48, "mdpi"}, {72, "hdpi"}, {96, "xhdpi"}, {144, "xxhdpi"}, {192, "xxxhdpi"}};
    for (std::size_t I = 0; I < 5; ++I) {
        const std::string Stem = std::string("app/src/main/res/mipmap-") + Legacy[I].Folder + "/ic_quill";
        EXPECT_EQ(Paths.LegacyIcons[I].Size, Legacy[I].Size);
        EXPECT_EQ(Paths.LegacyIcons[I].Square, Stem + ".png");
        EXPECT_EQ(Paths.LegacyIcons[I].Round, Stem + "_round.png");
    }
    EXPECT_EQ(Paths.StoreIcon, "app/src/main/ic_quill-playstore.png");
}

TEST(AndroidIconPaths, StoreIconBesideAnyWayOfWritingTheFolder)
{
    // The store icon belongs beside the resource folder, so the last part of the path is dropped,
    // after any trailing slashes: "/p/res//" gives "/p/". Dropping ".." from "a/.." would give
    // "a", which is not the parent, so for ".", ".." and "/" a further ".." is added instead.
    const struct {
        const char* ResDir;
        const char* StoreIcon;
    } Cases[] = {
        {"res", "n-playstore.png"},       {"res/", "n-playstore.png"},         {"/p/res//", "/p/n-playstore.png"},
        {"/res", "/n-playstore.png"},     {".", "./../n-playstore.png"},       {"a/..", "a/../../n-playstore.png"},
        {"/", "/../n-playstore.png"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(DeriveAndroidIconPaths(Case.ResDir, "n").StoreIcon, Case.StoreIcon) << Case.ResDir;
    // A trailing slash must not be doubled in the paths inside the folder either.
    EXPECT_EQ(DeriveAndroidIconPaths("res/", "n").AdaptiveIcon, "res/mipmap-anydpi-v26/n.xml");
}

TEST(AdaptiveIcon, NamesTheThreeLayers)
{
    pugi::xml_document Doc;
    ASSERT_TRUE(Doc.load_string(AdaptiveIconXml("ic_quill").c_str()));
    const pugi::xml_node Icon = Doc.child("adaptive-icon");
    EXPECT_STREQ(Icon.attribute("xmlns:android").value(), "http://schemas.android.com/apk/res/android");
    const char* Layers[][2] = {{"background", "@drawable/ic_quill_background"},
                               {"foreground", "@drawable/ic_quill_foreground"},
                               {"monochrome", "@drawable/ic_quill_monochrome"}};
    // The walk goes in step with the table, so the order of the layers counts as well. Past the
    // last sibling pugixml gives an empty node with empty strings, so a missing layer fails the
    // comparisons rather than crashing.
    pugi::xml_node Layer = Icon.first_child();
    for (const auto& [Element, Drawable] : Layers) {
        EXPECT_STREQ(Layer.name(), Element);
        EXPECT_STREQ(Layer.attribute("android:drawable").value(), Drawable);
        Layer = Layer.next_sibling();
    }
    // A fourth element would still be here after three steps.
    EXPECT_TRUE(Layer.empty());
}

} // namespace
} // namespace quillmere
