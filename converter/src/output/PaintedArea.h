// Where a drawable's painted picture stands on the launcher's 108 x 108 dp canvas: how far
// from the centre it reaches, and how much of it a round mask cuts. Gathered path by path
// in bounded memory, so that drawings of a million paths cost no more than their reading.
#pragma once

#include "quillmere/SvgXmlConverter.h"
#include "svg/Geometry.h"
#include "svg/ResolvedPaths.h"

#include <array>
#include <bitset>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace quillmere::detail {

// Curves are flattened to within this many dp of their course where the picture's reach is
// measured: far below a launcher's pixel.
inline constexpr double ReachFlatness = 0.01;

class TPaintedArea {
public:
    TPaintedArea();
    ~TPaintedArea();

    // Starts a clip by Outline (non-zero rule) over what is added until its CloseClip.
    void OpenClip(const TOutline& Outline);
    void CloseClip();
    void AddFill(const TOutline& Outline, bool EvenOdd);
    void AddStroke(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit);
    // A resolved path's fill and stroke.
    void Add(const TResolvedPath& Path);

    // Distance in dp from the canvas centre of the farthest painted point, also off the canvas; 0 when nothing is painted.
    double Reach() const { return PictureReach; }
    // The same for what the canvas shows.
    double ReachOnCanvas() const { return CanvasReach; }
    // Share (0 to 1) of the painted canvas that a round mask leaves out.
    double ShareOutsideRoundMask() const;

    // The canvas's cells of 1 dp a side, in rows, by which the share is measured.
    static constexpr int Cells = 108;

private:
    using TRow = std::bitset<Cells>;
    using TGrid = std::array<TRow, Cells>;

    // The cells of a row from column From to To.
    static TRow Span(int From, int To);
    class TFillWalker;
    // Where the lines of the outline being filled cross the centre lines of the rows: the
    // change of winding at the first cell whose centre lies at or right of each crossing.
    // Only the cells of the rows and columns changed are looked at and cleared again.
    struct TWindings {
        std::array<std::array<int, Cells + 1>, Cells> Change{};
        std::array<int, Cells> First = FilledArray(Cells + 1), Last = FilledArray(-1);
        int FirstRow = Cells, LastRow = -1;

        static std::array<int, Cells> FilledArray(int Value)
        {
            std::array<int, Cells> Values;
            Values.fill(Value);
            return Values;
        }
    };

    // Takes the line from A to B into the windings, by the rule.
    void Cross(TPoint A, TPoint B, bool EvenOdd);
    // Marks the cells whose centres the windings taken so far fill by the rule, a row at a
    // time, and clears the windings.
    template <typename TMark>
    void TakeCells(bool EvenOdd, TMark&& Mark);
    // Takes how far the points painted reach, as far as the open clips let them.
    void Reached(double Picture, double Canvas);
    // Whether every cell whose centre lies within Bounds is painted: also when there is none.
    bool AllPainted(const TBounds& Bounds) const;
    // Paints Cells of a row, as far as the open clips let them.
    void Mark(int Row, const TRow& Cells);

    std::unique_ptr<TGrid> Painted;
    std::unique_ptr<TWindings> Windings;
    // Each open clip's cells, cut by those around it, and how far it reaches.
    std::vector<std::unique_ptr<TGrid>> ClipGrids;
    std::vector<double> ClipReach;
    double PictureReach = 0;
    double CanvasReach = 0;
};

// The largest scale, to a tenth of a per cent, that puts the picture Area gathered at
// scale 1 inside the safe zone; 1 when nothing is painted.
double SafeZoneFitScale(const TPaintedArea& Area);

// A placement finding when the painted picture on the canvas reaches beyond the safe zone,
// with the share of it a round mask cuts.
std::optional<TFinding> SafeZoneFinding(const TPaintedArea& Area);

} // namespace quillmere::detail
