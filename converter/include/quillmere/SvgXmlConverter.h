// Quillmere conversion library: turns one SVG into the three Android
// vector drawables of an adaptive launcher icon. No Qt in here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere {

// The window's colour value: byte 0 red, 1 green, 2 blue; a negative value
// names a system colour by the index in byte 0.
using TColor = std::int32_t;
// ARGB, $AARRGGBB, as the preview takes it; 0 means "no override colour".
using TAlphaColor = std::uint32_t;

inline constexpr TColor clNone = 0x1FFFFFFF;
inline constexpr TColor clDefault = 0x20000000;
inline constexpr TColor clBlack = 0x00000000;
inline constexpr TColor clWhite = 0x00FFFFFF;

// Base of every error the conversions raise; what() is the text the user sees.
class EConvertError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// An input that cannot be opened or read: `Cannot open file "PATH". REASON`.
class EFileOpenError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// A file with a UTF-8 byte-order mark whose bytes are not valid UTF-8.
class EEncodingError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// A value that would be written holds a character XML 1.0 does not allow.
class EInvalidCharError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// An output that cannot be created or written: `Cannot create file "PATH". REASON`.
class EFileWriteError : public EConvertError {
public:
    using EConvertError::EConvertError;
};
// An output that exists and may not be written, left as it is unless forced:
// `Cannot create file "PATH". The file is read-only`.
class EReadOnlyError : public EFileWriteError {
public:
    using EFileWriteError::EFileWriteError;
};

// "#RRGGBB" (upper-case digits) of Color; system colours are resolved first.
std::string ColorToHex(TColor Color);

// Alpha in the top byte, then Color's red, green and blue; system colours are not resolved.
TAlphaColor ColorToAlphaColor(TColor Color, std::uint8_t Alpha);

// RGB ($00BBGGRR) that a system colour value stands for; other values are returned as they are.
TColor ResolveSystemColor(TColor Color);

// How an SVG is read: the text search for path tags (the default), or the whole
// document as SVG (shapes, styles, transforms, strokes, gradients, clips).
enum class TReading { Text, Svg };

// One kind of thing the SVG holds that the drawables leave out or draw otherwise.
struct TFinding {
    // What the SVG writes, as it writes it: "<circle>", "transform", "style", "stroke", ...
    std::string Subject;
    // What became of it, a short phrase for the user: "not drawn", "ignored", ...
    std::string Effect;
    // How often it occurs, and the 1-based line of the first occurrence (0: no line).
    std::size_t Count = 0;
    std::size_t Line = 0;
    // Whether reading the SVG as SVG (TReading::Svg) would keep it.
    bool KeptByFullReading = false;
};

// What one conversion left out, in the order first found; empty for a faithful one.
using TReport = std::vector<TFinding>;

// One line for the user that names the finding, its count and its first line.
std::string FormatFinding(const TFinding& Finding);

// Largest input read unless the caller says otherwise: 256 MiB.
inline constexpr std::uint64_t DefaultMaxInputSize = 256ull << 20;

// Everything one conversion of an SVG into its drawables may be told.
struct TConvertOptions {
    // Colour of paths that have none of their own.
    TColor FillColor = clBlack;
    // Colour of the background layer.
    TColor BackgroundColor = clWhite;
    TReading Reading = TReading::Text;
    // Significant digits of the numbers the full SVG reading writes (1 to 17).
    int Precision = 5;
    // The artwork scaled about the canvas centre (1: as the SVG places it).
    double Scale = 1.0;
    // A finding fails the conversion and nothing is written.
    bool Strict = false;
    // Read-only outputs are replaced as well.
    bool Force = false;
    // Inputs larger than this fail, read in bounded memory.
    std::uint64_t MaxInputSize = DefaultMaxInputSize;
};

// Thrown by a strict conversion that has findings; what() names the first of them.
class EStrictError : public EConvertError {
public:
    EStrictError(const std::string& Message, TReport Report)
        : EConvertError(Message), Report(std::move(Report)) {}
    TReport Report;
};

// Writes the foreground drawable for SvgPath to XmlPath; paths without a fill get FillColor.
// Returns true or throws EConvertError; an existing XmlPath is replaced whole or not at all.
bool ConvertForeground(const std::string& SvgPath, const std::string& XmlPath, TColor FillColor);

// Writes the monochrome (white) drawable for SvgPath to XmlPath. Returns true or throws.
bool ConvertMonochrome(const std::string& SvgPath, const std::string& XmlPath);

// Writes the 108 x 108 one-colour background drawable. Never throws: false when it failed.
bool CreateBackground(const std::string& XmlPath, TColor Color);

// The message that tells the user CreateBackground could not write XmlPath.
std::string BackgroundFailureMessage(const std::string& XmlPath);

// The three output paths that belong to one SVG.
struct TOutputPaths {
    std::string Foreground;
    std::string Monochrome;
    std::string Background;
};

// Output paths beside SvgPath: its stem (extension after the last separator removed)
// plus "_Foreground.xml", "_Monochrome.xml" and "_Background.xml".
TOutputPaths DeriveOutputPaths(const std::string& SvgPath);

// The same outputs in another folder: Folder joined with the file name part of each.
TOutputPaths DeriveOutputPaths(const std::string& SvgPath, const std::string& Folder);

// The three drawables of one SVG as text, and what they leave out.
struct TDrawables {
    std::string Foreground;
    std::string Monochrome;
    std::string Background;
    TReport Report;
};

// Converts SVG bytes already in memory; SvgName names the input in messages.
// Throws EConvertError as the conversions do; nothing is written.
TDrawables ConvertSvgBytes(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options);

// Reads SvgPath once and writes its three drawables to Paths as one set: all three
// are made first, then they replace the old files together, so on any failure every
// output stays as it was; an output that is SvgPath under any name is refused.
// Returns the report; throws EConvertError.
TReport ConvertSvg(const std::string& SvgPath, const TOutputPaths& Paths, const TConvertOptions& Options);

// All bytes of an input, read as the conversions read theirs. Throws EFileOpenError.
std::string ReadInputFile(const std::string& Path, std::uint64_t MaxSize = DefaultMaxInputSize);

// One output and the whole of its new content.
struct TOutputFile {
    std::string Path;
    std::string Bytes;
};

// Writes Files, made from the input file Owner (named in messages), as one set: all are
// made first, then they replace their targets together, so on a failure before that every
// target stays as it was. A target that is Owner under any name (a link, a hard link) is
// refused, read-only targets unless Force. Throws EFileWriteError.
void ReplaceFileSet(const std::string& Owner, std::span<const TOutputFile> Files, bool Force);

// Resource name of an exported icon unless the user names it.
inline constexpr std::string_view DefaultIconName = "ic_launcher";

// Why Name cannot name an Android resource, as a phrase ("must start with a letter"); empty when it can.
std::string ResourceNameProblem(std::string_view Name);

// Density qualifiers of the legacy launcher icons and their size in pixels, 48 dp at each density.
struct TLegacyIconDensity {
    std::string_view Density;
    int Size;
};
inline constexpr TLegacyIconDensity LegacyIconDensities[] = {
    {"mdpi", 48}, {"hdpi", 72}, {"xhdpi", 96}, {"xxhdpi", 144}, {"xxxhdpi", 192}};

// Side in pixels of the store listing's icon.
inline constexpr int StoreIconSize = 512;

// One density's legacy launcher icons: square (rounded) and round.
struct TLegacyIconPaths {
    int Size = 0;
    std::string Square;
    std::string Round;
};

// Every file one icon puts into an Android project.
struct TAndroidIconPaths {
    TOutputPaths Drawables;
    std::string AdaptiveIcon;
    std::string RoundAdaptiveIcon;
    std::vector<TLegacyIconPaths> LegacyIcons;
    std::string StoreIcon;
};

// ResDir's drawable/NAME_{foreground,monochrome,background}.xml, mipmap-anydpi-v26/NAME.xml and
// NAME_round.xml, mipmap-<density>/NAME.png and NAME_round.png, and NAME-playstore.png beside ResDir.
TAndroidIconPaths DeriveAndroidIconPaths(const std::string& ResDir, const std::string& Name);

// The adaptive-icon resource that ties Name's background, foreground and monochrome drawables together.
std::string AdaptiveIconXml(std::string_view Name);

// Converts many SVGs with one flush to disk for all their drawables, as a build does:
// Add reads an SVG once and makes its three drawables, Commit puts them in place. Each
// SVG's three files replace the old ones together or not at all; what is not
// committed is never written.
class TConvertBatch {
public:
    explicit TConvertBatch(const TConvertOptions& Options);
    ~TConvertBatch();
    TConvertBatch(const TConvertBatch&) = delete;
    TConvertBatch& operator=(const TConvertBatch&) = delete;

    // Reads SvgPath once and makes its drawables for Paths. Throws EConvertError and
    // writes nothing of SvgPath, also when Paths name files an earlier SVG of this batch
    // writes, or an input (SvgPath, or one of ProtectInputs) under any name. Keeps a bounded number of files open: when they run out, the SVGs added
    // before are put in place first, and their results come with the next Commit.
    TReport Add(const std::string& SvgPath, const TOutputPaths& Paths);

    // As Add, for the drawables ConvertSvgBytes made of SvgPath with this batch's options,
    // so that conversions may run ahead on other threads.
    TReport Add(const std::string& SvgPath, const TOutputPaths& Paths, TDrawables Drawables);

    // Inputs still to come, or read elsewhere, that no output of this batch may replace.
    void ProtectInputs(std::span<const std::string> Paths);

    // What became of one added SVG: its drawables are in place when Error is empty.
    struct TResult {
        std::string SvgPath;
        std::string Error;
    };
    // Puts the drawables of every SVG added since the last Commit in place, after one
    // flush to disk for all of them. One result per SVG, in the order added.
    std::vector<TResult> Commit();

private:
    // Puts the staged sets in place when another would exceed the files the batch keeps open.
    void PlaceWhenOutOfFiles();

    struct TState;
    std::unique_ptr<TState> State;
};

// One entry of the colour list the window offers.
struct TNamedColor {
    std::string_view Name;
    TColor Value;
};

// Name of the list's first entry, whose value is the user's custom colour.
inline constexpr std::string_view CustomColorName = "Custom...";

// The window's 187 colour entries in display order, "Custom..." first (its value: black).
std::span<const TNamedColor> NamedColors();

// Value of the first entry named Name, ignoring ASCII letter case; "Custom..." is not a colour.
std::optional<TColor> FindNamedColor(std::string_view Name);

// Decodes an SVG file's bytes for display: a byte-order mark picks UTF-8 or UTF-16,
// else valid UTF-8 is taken as such, else Windows-1252. Returns UTF-8; never throws.
std::string DecodeSvgBytes(std::string_view Bytes);

} // namespace quillmere
