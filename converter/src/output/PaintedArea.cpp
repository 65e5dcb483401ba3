#include "output/PaintedArea.h"

#include "output/PathDataText.h"
#include "viewport/Viewport.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>

namespace quillmere::detail {

namespace {

// A row or column of the grid for a coordinate in cells; coordinates far off the canvas,
// which an int cannot hold, become the nearest index just beyond it.
int CellIndex(double Cell)
{
    constexpr double Beyond = TPaintedArea::Cells;
    return !(Cell > -1) ? -1 : Cell < Beyond ? static_cast<int>(Cell) : static_cast<int>(Beyond);
}

// Curves are flattened to within this many dp where only the cells they paint count: a
// twentieth of a cell.
constexpr double CellFlatness = 0.05;
constexpr double Centre = ViewportSize / 2;
// A round mask shows the middle 72 dp of the canvas.
constexpr double RoundMaskRadius = 36;
// The fit aims this far inside the safe zone, so that the anti-aliased pixels at the
// picture's edge stay inside it too.
constexpr double FitMargin = 0.5;
// The farthest a point of the canvas lies from its centre.
const double CanvasCorner = std::hypot(Centre, Centre);

double Distance(TPoint P)
{
    return std::hypot(P.X - Centre, P.Y - Centre);
}

// The square of Distance, cheaper where only the farthest of many points matters.
double SquaredDistance(TPoint P)
{
    const double X = P.X - Centre, Y = P.Y - Centre;
    return X * X + Y * Y;
}

TPoint OnCanvas(TPoint P)
{
    return {std::clamp(P.X, 0.0, ViewportSize), std::clamp(P.Y, 0.0, ViewportSize)};
}

std::string Percent(double Share)
{
    const long Whole = std::lround(Share * 100);
    if (Whole == 0 && Share > 0)
        return "less than 1 %";
    return std::to_string(Whole) + " %";
}

} // namespace

TPaintedArea::TPaintedArea() : Painted(std::make_unique<TGrid>()), Windings(std::make_unique<TWindings>()) {}

TPaintedArea::~TPaintedArea() = default;

// How a walk over a fill's sub-paths feeds its lines to the area, each sub-path closed,
// and how far the points of each sub-path of MinPoints or more reach.
class TPaintedArea::TFillWalker {
public:
    TFillWalker(TPaintedArea& Area, bool EvenOdd, bool Measure, std::size_t MinPoints)
        : Area(Area), EvenOdd(EvenOdd), Measure(Measure), MinPoints(MinPoints)
    {
    }

    void Start(TPoint P)
    {
        First = Previous = P;
        Count = 0;
        Take(P);
    }
    void To(TPoint P)
    {
        Area.Cross(Previous, P, EvenOdd);
        Previous = P;
        Take(P);
    }
    void End(bool)
    {
        if (Count >= 2)
            Area.Cross(Previous, First, EvenOdd);
    }

    // The squares of the farthest distances from the centre, of the points and of the
    // points held to the canvas.
    double Picture = 0, Canvas = 0;

private:
    // Counts P; until its sub-path has MinPoints, its points wait to be taken into the reach.
    void Take(TPoint P)
    {
        ++Count;
        if (!Measure)
            return;
        const double Far = SquaredDistance(P), OnCanvasFar = SquaredDistance(OnCanvas(P));
        if (Count < MinPoints) {
            Waiting = Count == 1 ? Far : std::max(Waiting, Far);
            WaitingOnCanvas = Count == 1 ? OnCanvasFar : std::max(WaitingOnCanvas, OnCanvasFar);
            return;
        }
        if (Count == MinPoints) {
            Picture = std::max(Picture, Waiting);
            Canvas = std::max(Canvas, WaitingOnCanvas);
        }
        Picture = std::max(Picture, Far);
        Canvas = std::max(Canvas, OnCanvasFar);
    }

    TPaintedArea& Area;
    const bool EvenOdd, Measure;
    const std::size_t MinPoints;
    TPoint First, Previous;
    std::size_t Count = 0;
    double Waiting = 0, WaitingOnCanvas = 0;
};

void TPaintedArea::Cross(TPoint A, TPoint B, bool EvenOdd)
{
    const double Low = std::min(A.Y, B.Y), High = std::max(A.Y, B.Y);
    const int From = std::max(0, CellIndex(std::floor(Low - 0.5)));
    const int To = std::min(Cells - 1, CellIndex(std::ceil(High - 0.5)));
    for (int Row = From; Row <= To; ++Row) {
        const double Y = Row + 0.5;
        if ((A.Y <= Y) == (B.Y <= Y))
            continue;
        const double X = A.X + (Y - A.Y) / (B.Y - A.Y) * (B.X - A.X);
        // The first cell whose centre lies at or right of the crossing.
        const int Column = std::max(0, CellIndex(std::ceil(X - 0.5)));
        auto& Changes = *Windings;
        const auto R = static_cast<std::size_t>(Row);
        Changes.Change[R][static_cast<std::size_t>(Column)] += EvenOdd || A.Y < B.Y ? 1 : -1;
        Changes.First[R] = std::min(Changes.First[R], Column);
        Changes.Last[R] = std::max(Changes.Last[R], Column);
        Changes.FirstRow = std::min(Changes.FirstRow, Row);
        Changes.LastRow = std::max(Changes.LastRow, Row);
    }
}

template <typename TMark>
void TPaintedArea::TakeCells(bool EvenOdd, TMark&& Mark)
{
    auto& Changes = *Windings;
    for (int Row = Changes.FirstRow; Row <= Changes.LastRow; ++Row) {
        const auto R = static_cast<std::size_t>(Row);
        TRow Inside;
        int Winding = 0, From = 0;
        // The cells from a change that goes inside up to the one that goes out, a run at once.
        for (int Column = Changes.First[R]; Column <= Changes.Last[R]; ++Column) {
            int& Change = Changes.Change[R][static_cast<std::size_t>(Column)];
            if (Change == 0)
                continue;
            const bool Was = EvenOdd ? Winding % 2 != 0 : Winding != 0;
            Winding += Change;
            Change = 0;
            const bool Is = EvenOdd ? Winding % 2 != 0 : Winding != 0;
            if (Is && !Was)
                From = Column;
            else if (Was && !Is && From < Cells)
                Inside |= Span(From, std::min(Column, Cells) - 1);
        }
        if ((EvenOdd ? Winding % 2 != 0 : Winding != 0) && From < Cells)
            Inside |= Span(From, std::min(Changes.Last[R], Cells - 1));
        Changes.First[R] = Cells + 1;
        Changes.Last[R] = -1;
        if (Inside.any())
            Mark(Row, Inside);
    }
    Changes.FirstRow = Cells;
    Changes.LastRow = -1;
}

void TPaintedArea::Reached(double Picture, double Canvas)
{
    for (const double Clip : ClipReach) {
        Picture = std::min(Picture, Clip);
        Canvas = std::min(Canvas, Clip);
    }
    PictureReach = std::max(PictureReach, Picture);
    CanvasReach = std::max(CanvasReach, Canvas);
}

TPaintedArea::TRow TPaintedArea::Span(int From, int To)
{
    return (~TRow() >> static_cast<std::size_t>(Cells - 1 - (To - From))) << static_cast<std::size_t>(From);
}

bool TPaintedArea::AllPainted(const TBounds& Bounds) const
{
    // The cells whose centres lie within Bounds.
    const int FirstRow = std::max(0, CellIndex(std::ceil(Bounds.MinY - 0.5)));
    const int LastRow = std::min(Cells - 1, CellIndex(std::floor(Bounds.MaxY - 0.5)));
    const int FirstColumn = std::max(0, CellIndex(std::ceil(Bounds.MinX - 0.5)));
    const int LastColumn = std::min(Cells - 1, CellIndex(std::floor(Bounds.MaxX - 0.5)));
    if (!Bounds.Valid || FirstColumn > LastColumn)
        return Bounds.Valid;
    const TRow Columns = Span(FirstColumn, LastColumn);
    for (int Row = FirstRow; Row <= LastRow; ++Row)
        if (((*Painted)[static_cast<std::size_t>(Row)] & Columns) != Columns)
            return false;
    return true;
}

void TPaintedArea::Mark(int Row, const TRow& Cells)
{
    const auto Index = static_cast<std::size_t>(Row);
    (*Painted)[Index] |= ClipGrids.empty() ? Cells : Cells & (*ClipGrids.back())[Index];
}

void TPaintedArea::OpenClip(const TOutline& Outline)
{
    // Every point of a sub-path of two or more takes part in the clip's reach.
    TFillWalker Walker(*this, false, true, 2);
    WalkFlattened(Outline, ReachFlatness, Walker);
    auto Grid = std::make_unique<TGrid>();
    TakeCells(false, [&](int Row, const TRow& Cells) { (*Grid)[static_cast<std::size_t>(Row)] |= Cells; });
    double Reach = std::sqrt(Walker.Picture);
    if (!ClipGrids.empty()) {
        for (std::size_t Row = 0; Row < Cells; ++Row)
            (*Grid)[Row] &= (*ClipGrids.back())[Row];
        Reach = std::min(Reach, ClipReach.back());
    }
    ClipGrids.push_back(std::move(Grid));
    ClipReach.push_back(Reach);
}

void TPaintedArea::CloseClip()
{
    ClipGrids.pop_back();
    ClipReach.pop_back();
}

void TPaintedArea::AddFill(const TOutline& Outline, bool EvenOdd)
{
    const auto MarkCells = [this](int Row, const TRow& Cells) { Mark(Row, Cells); };
    // A curve lies within the hull of its control points, and the canvas's edge brings no
    // point further from the centre: an outline none of whose points lies beyond the reach
    // found so far reaches no further, and only its cells are wanted.
    double Farthest = 0;
    TBounds Bounds;
    for (const TPoint& P : Outline.Points) {
        Farthest = std::max(Farthest, SquaredDistance(P));
        Bounds.Add(P);
    }
    if (Farthest < CanvasReach * CanvasReach) {
        // Nor does it paint a cell where every cell its control points span is painted.
        if (AllPainted(Bounds))
            return;
        TFillWalker Walker(*this, EvenOdd, false, 3);
        WalkFlattened(Outline, CellFlatness, Walker);
        TakeCells(EvenOdd, MarkCells);
        return;
    }
    // Only a sub-path of three points or more has an area.
    TFillWalker Walker(*this, EvenOdd, true, 3);
    WalkFlattened(Outline, ReachFlatness, Walker);
    if (Walker.Picture > 0)
        Reached(std::sqrt(Walker.Picture), std::sqrt(Walker.Canvas));
    TakeCells(EvenOdd, MarkCells);
}

void TPaintedArea::AddStroke(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit)
{
    if (!(Width > 0))
        return;
    const double Half = Width / 2;
    const std::vector<TPolyline> Lines = FlattenOutline(Outline, ReachFlatness);
    double Picture = 0, Canvas = 0;
    const auto Take = [&](TPoint P, double Extra) {
        Picture = std::max(Picture, Distance(P) + Extra);
        Canvas = std::max(Canvas, std::min(Distance(OnCanvas(P)) + Extra, CanvasCorner));
    };
    TGrid Stroked;
    for (const TPolyline& Line : Lines) {
        const std::vector<TPoint>& Points = Line.Points;
        const std::size_t Count = Points.size();
        if (Count < 2)
            continue;
        // Round caps and joins reach half the width from the line; square caps and miter
        // joins reach their corners and tips.
        for (const TPoint& P : Points)
            Take(P, Half);
        for (std::size_t I = 0; I < Count; ++I) {
            const bool Interior = I > 0 && I + 1 < Count;
            if (Join == TJoin::Miter && (Interior || Line.Closed)) {
                const TPoint Here = Points[I];
                const TPoint Before = Points[I > 0 ? I - 1 : Count - 1], After = Points[I + 1 < Count ? I + 1 : 0];
                const double Ax = Before.X - Here.X, Ay = Before.Y - Here.Y, Bx = After.X - Here.X, By = After.Y - Here.Y;
                const double La = std::hypot(Ax, Ay), Lb = std::hypot(Bx, By);
                if (La > 0 && Lb > 0) {
                    const double Cos = std::clamp((Ax * Bx + Ay * By) / (La * Lb), -1.0, 1.0);
                    const double Sin = std::sqrt((1 - Cos) / 2);
                    if (Sin > 0 && 1 / Sin <= MiterLimit) {
                        double Mx = -(Ax / La + Bx / Lb), My = -(Ay / La + By / Lb);
                        const double Lm = std::hypot(Mx, My);
                        if (Lm > 0)
                            Take({Here.X + Mx / Lm * Half / Sin, Here.Y + My / Lm * Half / Sin}, 0);
                    }
                }
            }
        }
        if (Cap == TCap::Square && !Line.Closed)
            for (const auto& [End, Inner] : {std::pair{Points[0], Points[1]}, std::pair{Points[Count - 1], Points[Count - 2]}}) {
                const double Length = std::hypot(End.X - Inner.X, End.Y - Inner.Y);
                if (Length == 0) {
                    Take(End, Half * std::sqrt(2.0));
                    continue;
                }
                const double Tx = (End.X - Inner.X) / Length * Half, Ty = (End.Y - Inner.Y) / Length * Half;
                Take({End.X + Tx - Ty, End.Y + Ty + Tx}, 0);
                Take({End.X + Tx + Ty, End.Y + Ty - Tx}, 0);
            }
        // The stroke's cells: those whose centres lie within half the width of a segment.
        const std::size_t Segments = Line.Closed ? Count : Count - 1;
        for (std::size_t I = 0; I < Segments; ++I) {
            const TPoint A = Points[I], B = Points[(I + 1) % Count];
            const int X0 = std::max(0, static_cast<int>(std::floor(std::min(A.X, B.X) - Half)));
            const int X1 = std::min(Cells - 1, static_cast<int>(std::ceil(std::max(A.X, B.X) + Half)));
            const int Y0 = std::max(0, static_cast<int>(std::floor(std::min(A.Y, B.Y) - Half)));
            const int Y1 = std::min(Cells - 1, static_cast<int>(std::ceil(std::max(A.Y, B.Y) + Half)));
            const double Dx = B.X - A.X, Dy = B.Y - A.Y, Length2 = Dx * Dx + Dy * Dy;
            for (int Y = Y0; Y <= Y1; ++Y)
                for (int X = X0; X <= X1; ++X) {
                    const double Px = X + 0.5 - A.X, Py = Y + 0.5 - A.Y;
                    const double T = Length2 > 0 ? std::clamp((Px * Dx + Py * Dy) / Length2, 0.0, 1.0) : 0;
                    if (std::hypot(Px - T * Dx, Py - T * Dy) <= Half)
                        Stroked[static_cast<std::size_t>(Y)].set(static_cast<std::size_t>(X));
                }
        }
    }
    if (Picture == 0)
        return;
    Reached(Picture, Canvas);
    for (int Row = 0; Row < Cells; ++Row)
        Mark(Row, Stroked[static_cast<std::size_t>(Row)]);
}

void TPaintedArea::Add(const TResolvedPath& Path)
{
    if (Path.Fill.Visible)
        AddFill(OutputOutline(Path), Path.FillEvenOdd);
    if (Path.Stroke.Visible)
        AddStroke(Path.Outline, Path.StrokeWidth, Path.Cap, Path.Join, Path.MiterLimit);
}

double TPaintedArea::ShareOutsideRoundMask() const
{
    std::size_t All = 0, Outside = 0;
    for (int Y = 0; Y < Cells; ++Y) {
        const TRow& Row = (*Painted)[static_cast<std::size_t>(Y)];
        if (Row.none())
            continue;
        // The mask shows the cells whose centres lie within its radius: in each row, those
        // from the first such column to its mirror image about the centre.
        int First = 0;
        while (First < Cells / 2 && SquaredDistance({First + 0.5, Y + 0.5}) > RoundMaskRadius * RoundMaskRadius)
            ++First;
        const std::size_t InRow = Row.count();
        All += InRow;
        Outside += First < Cells / 2 ? InRow - (Row & Span(First, Cells - 1 - First)).count() : InRow;
    }
    return All == 0 ? 0 : double(Outside) / double(All);
}

double SafeZoneFitScale(const TPaintedArea& Area)
{
    if (Area.Reach() <= 0)
        return 1.0;
    return std::floor((SafeZoneDp / 2 - FitMargin) / Area.Reach() * 1000) / 1000;
}

std::optional<TFinding> SafeZoneFinding(const TPaintedArea& Area)
{
    // A hair's breadth over is a curve's flattening at the edge, not a cut.
    const double Reach = Area.ReachOnCanvas();
    if (Reach <= SafeZoneDp / 2 + 0.05)
        return std::nullopt;
    TFinding Finding;
    Finding.Subject = "safe zone";
    Finding.Effect = "the picture reaches " + FormatNumber(Reach, 3) +
                     " dp from the centre, beyond the 33 dp that no launcher mask cuts; a round mask cuts " +
                     Percent(Area.ShareOutsideRoundMask()) + " of it (--scale fit puts it inside)";
    Finding.Kind = TFindingKind::Placement;
    return Finding;
}

} // namespace quillmere::detail
