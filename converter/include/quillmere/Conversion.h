// Converting one SVG, or many, into the three drawables of an adaptive icon: the
// options, the report of what the drawables leave out, and the conversions themselves.
#pragma once

#include "quillmere/Colors.h"
#include "quillmere/ConvertErrors.h"
#include "quillmere/Files.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace quillmere {

// How an SVG is read: the text search for path tags (the default), or the whole
// document as SVG (shapes, styles, transforms, strokes, gradients, clips).
enum class TReading { Text, Svg };

// What a finding tells: something of the SVG the drawables lose or draw otherwise; where
// the picture stands on the launcher's canvas; or how the themed icon shows the picture.
// A strict conversion refuses losses only.
enum class TFindingKind { Loss, Placement, ThemedIcon };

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
    TFindingKind Kind = TFindingKind::Loss;
};

// What one conversion left out, in the order first found; empty for a faithful one.
using TReport = std::vector<TFinding>;

// One line for the user that names the finding, its count and its first line.
std::string FormatFinding(const TFinding& Finding);

// How the monochrome layer, from whose alpha alone Android draws the themed icon, shows
// a picture of several colours: one white silhouette, or each painted region with an
// alpha from its colour's luminance, darker more opaque, so that the colours stay apart.
enum class TMonochrome { Silhouette, Tones };

// Diameter in dp of the safe zone, the circle at the centre of the 108 dp canvas that no launcher mask cuts.
inline constexpr double SafeZoneDp = 66;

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
    // Scale is replaced by the largest that puts the painted picture (fills, and strokes
    // with their width) inside the safe zone; TDrawables::Scale tells which it was.
    bool FitSafeZone = false;
    // Unset: the reading's own, Silhouette for the text reading, Tones for the full one.
    std::optional<TMonochrome> Monochrome;
    // A loss among the findings fails the conversion and nothing is written.
    bool Strict = false;
    // Read-only outputs are replaced as well.
    bool Force = false;
    // Inputs larger than this fail, read in bounded memory.
    std::uint64_t MaxInputSize = DefaultMaxInputSize;
};

// Thrown by a strict conversion that has a loss among its findings; what() names the first loss.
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

// The three drawables of one SVG as text, and what they leave out.
struct TDrawables {
    std::string Foreground;
    std::string Monochrome;
    std::string Background;
    TReport Report;
    // The scale the artwork was drawn at: the options' Scale, or the one FitSafeZone found.
    double Scale = 1.0;
};

// Converts SVG bytes already in memory; SvgName names the input in messages.
// Throws EConvertError as the conversions do; nothing is written.
TDrawables ConvertSvgBytes(std::string_view SvgBytes, const std::string& SvgName, const TConvertOptions& Options);

// Reads SvgPath once and writes its three drawables to Paths as one set: all three
// are made first, then they replace the old files together, so on any failure every
// output stays as it was; an output that is SvgPath under any name is refused.
// Returns the report; throws EConvertError.
TReport ConvertSvg(const std::string& SvgPath, const TOutputPaths& Paths, const TConvertOptions& Options);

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

// Decodes an SVG file's bytes for display: a byte-order mark picks UTF-8 or UTF-16,
// else valid UTF-8 is taken as such, else Windows-1252. Returns UTF-8; never throws.
std::string DecodeSvgBytes(std::string_view Bytes);

} // namespace quillmere
