#include "svg/Regions.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <utility>

namespace quillmere::detail {
namespace {

// Lines an area is swept over at the most: its crossings are sought pairwise within bands.
constexpr std::size_t MaxEdges = 20000;
// Lines a stack of areas is swept over at the most: the budget, not this, bounds the work;
// this bounds the memory.
constexpr std::size_t MaxStackedEdges = 500000;
// A stack of more points than this is swept in slabs of about this many, at most MaxSlabs.
constexpr std::size_t PointsASlab = 2000;
constexpr std::size_t MaxSlabs = 256;
// A stack is swept from the top down in batches of layers of about this many points.
constexpr std::size_t PointsABatch = 4000;

// Where a line of a flattened outline lies: on the cubic of index Curve, from its parameter
// From to To, or, where Curve is below 0, on a straight line.
struct TAlong {
    std::int32_t Curve = -1;
    double From = 0, To = 0;
};

// The part of a line that lies along Along from fraction F0 of it to F1.
TAlong Part(const TAlong& Along, double F0, double F1)
{
    if (Along.Curve < 0)
        return {};
    return {Along.Curve, Along.From + (Along.To - Along.From) * F0, Along.From + (Along.To - Along.From) * F1};
}

// The cubics flattened outlines follow, by index.
using TCurves = std::vector<std::array<TPoint, 4>>;

// A run of an outline's lines that goes one way down, its points from the top down, each
// lower than the one before; Winding is +1 where the outline goes down along it.
struct TChain {
    std::uint32_t First = 0, Last = 0;
    int Winding = 0;
    std::uint32_t Layer = 0;
};

// Outlines flattened within a tolerance, each subpath closed as a fill closes it, cut into
// chains; level lines add nothing to what is inside.
class TChainTable {
public:
    explicit TChainTable(std::size_t MaxLines) : MaxLines(MaxLines) {}

    // Adds Outline's chains as Layer's; false once a point is not finite or the lines are
    // more than the table takes.
    bool Add(const TOutline& Outline, std::uint32_t Layer, double Tolerance)
    {
        TWalker Walker{*this, Layer};
        WalkFlattened(Outline, Tolerance, Walker);
        return Usable;
    }

    // Adds the closed polygon Polygon's chains as Layer's, as Add does; Along, where given,
    // tells where the line that comes to each point lies, the first point's from the last.
    bool AddPolygon(const std::vector<TPoint>& Points, const std::vector<TAlong>* Along, std::uint32_t Layer)
    {
        Polygon.assign(Points.begin(), Points.end());
        if (Along)
            PolygonAlong.assign(Along->begin(), Along->end());
        else
            PolygonAlong.assign(Points.size(), TAlong{});
        Close(Layer);
        return Usable;
    }

    std::vector<TPoint> Points;
    // Where the line from each of Points to the next of its chain lies.
    std::vector<TAlong> Along;
    std::vector<TChain> Chains;

private:
    struct TWalker {
        TChainTable& Table;
        std::uint32_t Layer;
        void Start(TPoint P)
        {
            Table.Polygon.clear();
            Table.Polygon.push_back(P);
        }
        void To(TPoint P) { Table.Polygon.push_back(P); }
        void End(bool)
        {
            Table.PolygonAlong.assign(Table.Polygon.size(), TAlong{});
            Table.Close(Layer);
        }
    };

    // Cuts the polygon gathered into chains where it turns up or down or runs level.
    void Close(std::uint32_t Layer)
    {
        if (!Usable)
            return;
        const std::vector<TPoint>& P = Polygon;
        const std::size_t Count = P.size();
        Lines += Count;
        if (Lines > MaxLines) {
            Usable = false;
            return;
        }
        for (const TPoint Point : P)
            if (!std::isfinite(Point.X) || !std::isfinite(Point.Y)) {
                Usable = false;
                return;
            }
        const auto Way = [&](std::size_t I) {
            const double From = P[I].Y, To = P[(I + 1) % Count].Y;
            return From < To ? 1 : From > To ? -1 : 0;
        };
        // The walk starts where the way changes, so that no chain is cut where the polygon
        // begins.
        std::size_t Start = Count;
        for (std::size_t I = 0; I < Count; ++I)
            if (Way(I) != 0 && Way(I) != Way((I + Count - 1) % Count)) {
                Start = I;
                break;
            }
        if (Start == Count)
            return;
        std::size_t RunStart = 0;
        int RunWay = 0;
        // A chain runs down its polygon's way or against it, its lines' places turned with it.
        const auto Emit = [&](std::size_t From, std::size_t Lines) {
            TChain Chain;
            Chain.First = static_cast<std::uint32_t>(Points.size());
            for (std::size_t K = 0; K <= Lines; ++K) {
                const std::size_t I = (From + (RunWay > 0 ? K : Lines - K)) % Count;
                Points.push_back(P[I]);
                if (K == Lines) {
                    Along.push_back({});
                } else if (RunWay > 0) {
                    Along.push_back(PolygonAlong[(I + 1) % Count]);
                } else {
                    const TAlong Line = PolygonAlong[I];
                    Along.push_back({Line.Curve, Line.To, Line.From});
                }
            }
            Chain.Last = static_cast<std::uint32_t>(Points.size() - 1);
            Chain.Winding = RunWay;
            Chain.Layer = Layer;
            Chains.push_back(Chain);
        };
        std::size_t RunLines = 0;
        for (std::size_t K = 0; K < Count; ++K) {
            const std::size_t I = (Start + K) % Count;
            const int Now = Way(I);
            if (Now != RunWay && RunWay != 0) {
                Emit(RunStart, RunLines);
                RunWay = 0;
            }
            if (Now == 0)
                continue;
            if (RunWay == 0) {
                RunWay = Now;
                RunStart = I;
                RunLines = 0;
            }
            ++RunLines;
        }
        if (RunWay != 0)
            Emit(RunStart, RunLines);
    }

    std::vector<TPoint> Polygon;
    std::vector<TAlong> PolygonAlong;
    std::size_t MaxLines, Lines = 0;
    bool Usable = true;
};

// A chain across the band being swept: the line of it that spans the band's top, and where
// it stands there.
struct TActive {
    const TChain* Chain = nullptr;
    std::uint32_t Line = 0;
    double X = 0, Slope = 0;
};

// Where Chain's points Points stand at height Y, from line Line on, which is moved on to the
// line that spans Y.
double ChainX(const std::vector<TPoint>& Points, const TChain& Chain, std::uint32_t& Line, double Y)
{
    while (Line + 1 < Chain.Last && Points[Line + 1].Y <= Y)
        ++Line;
    const TPoint A = Points[Line], B = Points[Line + 1];
    if (Y >= B.Y)
        return B.X;
    if (Y <= A.Y)
        return A.X;
    return A.X + (B.X - A.X) * (Y - A.Y) / (B.Y - A.Y);
}

// How far chains may stand the wrong way round before they count as crossed: closer than
// this they are taken to run together, as shared edges of art do once rounded; and a band
// lower than this is too thin to hold anything.
constexpr double Slack = 1e-9;

// Where Right crosses to the left of Left below Low, up to Limit, the two following their
// lines from where they stand at Low: a crossing counts where Right then stands left of Left
// by more than the slack, and is put at least the slack below Low, so that the sweep goes on.
// Limit where they do not cross. Each point looked at is counted in Work.
double FirstCrossing(const std::vector<TPoint>& Points, const TActive& Left, const TActive& Right, double Low, double Limit,
                     std::size_t& Work)
{
    std::uint32_t L = Left.Line, R = Right.Line;
    double Y0 = Low, D0 = Left.X - Right.X;
    while (Y0 < Limit) {
        // The next height where either turns, or the limit.
        double Y1 = Limit;
        if (L + 1 <= Left.Chain->Last && Points[L + 1].Y > Y0)
            Y1 = std::min(Y1, Points[L + 1].Y);
        if (R + 1 <= Right.Chain->Last && Points[R + 1].Y > Y0)
            Y1 = std::min(Y1, Points[R + 1].Y);
        ++Work;
        const double D1 = ChainX(Points, *Left.Chain, L, Y1) - ChainX(Points, *Right.Chain, R, Y1);
        if (D1 > Slack) {
            const double Y = D0 >= 0 ? Y0 : Y0 + (Y1 - Y0) * (-D0) / (D1 - D0);
            return std::min(std::max({Y, Low + Slack, std::nextafter(Low, Limit)}), Y1);
        }
        Y0 = Y1;
        D0 = D1;
    }
    return Limit;
}

// Sweeps Table's chains from the top down, in bands between their ends cut again where
// they cross, so that no two cross inside one: Walk(Low, High, Lines) is called for each
// band, each beginning where the one before ended, with the chains across it in order from
// left to right where they stand at Low, or within the slack below it; Walk may take from
// Budget for what it does. Each chain is charged Weight for each band. False when Budget is
// spent.
template <typename TWalk>
bool SweepBands(TChainTable& Table, TSweepBudget& Budget, std::size_t Weight, TWalk&& Walk)
{
    const std::vector<TPoint>& Points = Table.Points;
    std::vector<TChain>& Chains = Table.Chains;
    std::vector<double> Heights;
    Heights.reserve(2 * Chains.size());
    for (const TChain& Chain : Chains) {
        Heights.push_back(Points[Chain.First].Y);
        Heights.push_back(Points[Chain.Last].Y);
    }
    // Sorting the chains and their heights is work too, charged before it is done.
    if (!Budget.Spend(16 * (Points.size() + Heights.size()) + 1))
        return false;
    std::ranges::sort(Heights);
    Heights.erase(std::unique(Heights.begin(), Heights.end()), Heights.end());
    std::ranges::sort(Chains, [&](const TChain& A, const TChain& B) { return Points[A.First].Y < Points[B.First].Y; });

    // By where they stand, or, standing together within the slack, by where they go.
    const auto Before = [](const TActive& A, const TActive& B) {
        return std::abs(A.X - B.X) > Slack ? A.X < B.X : A.Slope < B.Slope;
    };
    std::vector<TActive> Lines;
    std::size_t Entering = 0;
    double Reached = Heights.empty() ? 0 : Heights.front();
    for (std::size_t H = 0; H + 1 < Heights.size(); ++H) {
        const double Top = Heights[H], Bottom = Heights[H + 1];
        while (Entering < Chains.size() && Points[Chains[Entering].First].Y <= Top) {
            Lines.push_back({&Chains[Entering], Chains[Entering].First});
            ++Entering;
        }
        std::erase_if(Lines, [&](const TActive& Line) { return Points[Line.Chain->Last].Y <= Top; });
        for (double Low = Top; Low < Bottom;) {
            if (!Budget.Spend((8 + Weight) * Lines.size() + 1))
                return false;
            for (TActive& Line : Lines) {
                Line.X = ChainX(Points, *Line.Chain, Line.Line, Low);
                const TPoint A = Points[Line.Line], B = Points[Line.Line + 1];
                Line.Slope = (B.X - A.X) / (B.Y - A.Y);
            }
            // The chains keep their order from the band before but where they crossed or
            // entered: sorted by insertion, each step charged.
            for (std::size_t I = 1; I < Lines.size(); ++I) {
                const TActive Moving = Lines[I];
                std::size_t J = I;
                for (; J > 0 && Before(Moving, Lines[J - 1]); --J) {
                    if (Budget.Pairs == 0)
                        return false;
                    --Budget.Pairs;
                    Lines[J] = Lines[J - 1];
                }
                Lines[J] = Moving;
            }
            // Neighbours that cross first cut the band.
            double High = Bottom;
            std::size_t Work = 0;
            for (std::size_t I = 0; I + 1 < Lines.size(); ++I)
                High = FirstCrossing(Points, Lines[I], Lines[I + 1], Low, High, Work);
            if (Work > Budget.Pairs) {
                Budget.Pairs = 0;
                return false;
            }
            Budget.Pairs -= Work;
            // A band thinner than the slack, where chains that cross stand the wrong way
            // round, holds nothing: the band after it is walked from where the last one
            // walked ended, so that the areas built band by band meet without a gap.
            if (High - Low >= Slack) {
                if (!Walk(Reached, High, std::as_const(Lines)))
                    return false;
                Reached = High;
            }
            Low = High;
        }
    }
    return true;
}

bool Near(double A, double B)
{
    return std::abs(A - B) < 1e-9;
}

// A point of a column's side, and where the line to it lies.
struct TStep {
    TPoint At;
    TAlong Along;
};

// A column's side, from the top down.
struct TSide {
    std::vector<TStep> Steps;

    void Reset(TPoint P) { Steps.assign(1, TStep{P, {}}); }
    TPoint Last() const { return Steps.back().At; }
};

// Adds P, the line to it lying along Line, to a side: in place of the last point where that
// lies on the line to P, the two lines taken as one; a point where the side already stands
// adds nothing.
void ExtendSide(TSide& Side, TPoint P, const TAlong& Line)
{
    std::vector<TStep>& Steps = Side.Steps;
    const TPoint B = Steps.back().At;
    if (Near(B.X, P.X) && Near(B.Y, P.Y))
        return;
    if (Steps.size() >= 2) {
        const TPoint A = Steps[Steps.size() - 2].At;
        const double Cross = (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
        const double Squared = (P.X - A.X) * (P.X - A.X) + (P.Y - A.Y) * (P.Y - A.Y);
        if (Cross * Cross <= 1e-18 * std::max(1.0, Squared)) {
            TAlong& Last = Steps.back().Along;
            Last = Last.Curve >= 0 && Last.Curve == Line.Curve && Near(Last.To, Line.From)
                       ? TAlong{Line.Curve, Last.From, Line.To}
                       : TAlong{};
            Steps.back().At = P;
            return;
        }
    }
    Steps.push_back({P, Line});
}

TPoint Between(TPoint A, TPoint B, double T)
{
    return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T};
}

// The piece of cubic Curve from its parameter T0 to T1, either way round.
std::array<TPoint, 4> CurvePiece(const std::array<TPoint, 4>& Curve, double T0, double T1)
{
    if (T0 > T1) {
        std::array<TPoint, 4> Piece = CurvePiece(Curve, T1, T0);
        std::ranges::reverse(Piece);
        return Piece;
    }
    // The part up to T1, then the part of that from T0 on.
    const auto Split = [](const std::array<TPoint, 4>& C, double T, bool Head) {
        const TPoint A = Between(C[0], C[1], T), B = Between(C[1], C[2], T), D = Between(C[2], C[3], T);
        const TPoint E = Between(A, B, T), F = Between(B, D, T), G = Between(E, F, T);
        return Head ? std::array<TPoint, 4>{C[0], A, E, G} : std::array<TPoint, 4>{G, F, D, C[3]};
    };
    const std::array<TPoint, 4> Head = T1 < 1 ? Split(Curve, T1, true) : Curve;
    return T1 > 0 && T0 > 0 ? Split(Head, T0 / T1, false) : Head;
}

// One area's polygons, built band by band from the stretches of width it covers between
// chains: each polygon a column of stretches, its left side downwards and its right side
// upwards. Where Curves are given, a run of a side's lines along one of them is written
// as that piece of the curve.
class TColumns {
public:
    TColumns(const TChainTable& Table, const TCurves* Curves) : Table(&Table), Curves(Curves) {}

    // Adds the stretch between chains Left and Right in the band from Low to High; the
    // stretches of a band come from left to right.
    void Add(const TActive& Left, const TActive& Right, double Low, double High)
    {
        std::uint32_t LeftLine = Left.Line, RightLine = Right.Line;
        const double LeftHigh = ChainX(Table->Points, *Left.Chain, LeftLine, High);
        const double RightHigh = ChainX(Table->Points, *Right.Chain, RightLine, High);
        // Chains that meet at both ends of the band may part between them.
        if (Right.X - Left.X <= 0 && RightHigh - LeftHigh <= 0 && Coincide(Left, Right, Low, High))
            return;
        // Stretches that touch all along are taken as one.
        if (!Stretches.empty()) {
            TStretch& Last = Stretches.back();
            if (Near(Last.RightHigh, LeftHigh) && Near(Last.Right.X, Left.X) && Coincide(Last.Right, Left, Low, High)) {
                Last.Right = Right;
                Last.RightHigh = RightHigh;
                return;
            }
        }
        Stretches.push_back({Left, Right, LeftHigh, RightHigh});
    }

    // Ends the band from Low to High whose stretches were added: a column whose bottom is
    // a stretch's top goes on with it, the rest are finished.
    void EndBand(double Low, double High)
    {
        std::size_t Cursor = 0;
        for (const TStretch& Stretch : Stretches) {
            // The columns come in the order of their stretches: one pass over them finds
            // each one that goes on; one not found starts a column of its own, as exact.
            while (Cursor < Open.size() && (Pool[Open[Cursor]].Continued ||
                                            Pool[Open[Cursor]].Right.Last().X < Stretch.Left.X + 1e-9))
                ++Cursor;
            if (Cursor < Open.size() && Continues(Pool[Open[Cursor]], Stretch, Low)) {
                TColumn& Found = Pool[Open[Cursor]];
                Found.Continued = true;
                // A side that the stretch does not go on from steps along the band's top to it.
                ExtendSide(Found.Left, {Stretch.Left.X, Low}, TAlong{});
                ExtendSide(Found.Right, {Stretch.Right.X, Low}, TAlong{});
                Extend(Found.Left, Stretch.Left, Low, High, Stretch.LeftHigh);
                Extend(Found.Right, Stretch.Right, Low, High, Stretch.RightHigh);
                Next.push_back(Open[Cursor]);
            } else {
                Next.push_back(Start(Stretch, Low, High));
            }
        }
        Stretches.clear();
        for (const std::uint32_t Column : Open)
            if (!Pool[Column].Continued) {
                Finish(Pool[Column]);
                Spare.push_back(Column);
            }
        Open.swap(Next);
        Next.clear();
        for (const std::uint32_t Column : Open)
            Pool[Column].Continued = false;
    }

    // Finishes every column, and writes the area they make into Area.
    void FinishAll(TOutline& Area)
    {
        for (const std::uint32_t Column : Open)
            Finish(Pool[Column]);
        Open.clear();
        Write(Area);
    }

    bool Idle() const { return Open.empty() && Stretches.empty(); }

private:
    struct TStretch {
        TActive Left, Right;
        double LeftHigh = 0, RightHigh = 0;
    };
    struct TColumn {
        TSide Left, Right;
        bool Continued = false;
    };

    // Whether Column goes on with Stretch: the two meet across the band's top, and one of
    // the stretch's sides goes on from the column's, so that a split or a merge of stretches
    // keeps one column going and the polygons have fewer seams.
    static bool Continues(const TColumn& Column, const TStretch& Stretch, double Low)
    {
        const TPoint Left = Column.Left.Last(), Right = Column.Right.Last();
        return !Column.Continued && Left.Y == Low &&
               std::min(Right.X, Stretch.Right.X) - std::max(Left.X, Stretch.Left.X) > 1e-9 &&
               (Near(Left.X, Stretch.Left.X) || Near(Right.X, Stretch.Right.X));
    }

    // Whether chains A and B, which meet at the band's ends, run together between them.
    bool Coincide(const TActive& A, const TActive& B, double Low, double High) const
    {
        const std::vector<TPoint>& Points = Table->Points;
        std::uint32_t LineA = A.Line, LineB = B.Line;
        for (const TActive* Turning : {&A, &B})
            for (std::uint32_t I = Turning->Line + 1; I < Turning->Chain->Last && Points[I].Y < High; ++I) {
                const double Y = Points[I].Y;
                if (Y > Low && !Near(ChainX(Points, *A.Chain, LineA, Y), ChainX(Points, *B.Chain, LineB, Y)))
                    return false;
                LineA = A.Line;
                LineB = B.Line;
            }
        return true;
    }

    // Takes a side from Low down to High along Line's chain, where it stands at LineHigh: the
    // chain's points between, then its place at High, each line with where it lies.
    void Extend(TSide& Side, const TActive& Line, double Low, double High, double LineHigh) const
    {
        const std::vector<TPoint>& Points = Table->Points;
        // The part of the chain's line Edge from height From to To.
        const auto Piece = [&](std::uint32_t Edge, double From, double To) {
            const double Y0 = Points[Edge].Y, Rise = Points[Edge + 1].Y - Y0;
            return Part(Table->Along[Edge], std::clamp((From - Y0) / Rise, 0.0, 1.0),
                        std::clamp((To - Y0) / Rise, 0.0, 1.0));
        };
        const TChain& Chain = *Line.Chain;
        double Y = Low;
        std::uint32_t I = Line.Line + 1;
        for (; I < Chain.Last && Points[I].Y < High; ++I) {
            ExtendSide(Side, Points[I], Piece(I - 1, Y, Points[I].Y));
            Y = Points[I].Y;
        }
        ExtendSide(Side, {LineHigh, High}, Piece(I - 1, Y, High));
    }

    std::uint32_t Start(const TStretch& Stretch, double Low, double High)
    {
        std::uint32_t Column;
        if (Spare.empty()) {
            Column = static_cast<std::uint32_t>(Pool.size());
            Pool.emplace_back();
        } else {
            Column = Spare.back();
            Spare.pop_back();
        }
        TColumn& New = Pool[Column];
        New.Left.Reset({Stretch.Left.X, Low});
        New.Right.Reset({Stretch.Right.X, Low});
        Extend(New.Left, Stretch.Left, Low, High, Stretch.LeftHigh);
        Extend(New.Right, Stretch.Right, Low, High, Stretch.RightHigh);
        New.Continued = true;
        return Column;
    }

    // One line of the area's boundary, and where it lies.
    struct TEdge {
        TPoint From, To;
        TAlong Along;
    };

    // A stretch of the area's boundary: Count lines of Lines from First on, each from where
    // the one before ends, from From to To.
    struct TRun {
        TPoint From, To;
        std::uint32_t First = 0, Count = 0;
    };

    // Takes Column's boundary into the area's, down its left side and up its right: its
    // level lines apart, the runs of other lines between them whole.
    void Finish(const TColumn& Column)
    {
        const TSide& Left = Column.Left;
        const TSide& Right = Column.Right;
        const std::size_t Begin = Lines.size();
        TPoint Last = Left.Steps.front().At;
        const TPoint First = Last;
        const auto To = [&](TPoint P, const TAlong& Line) {
            if (P.X == Last.X && P.Y == Last.Y)
                return;
            Lines.push_back({Last, P, Line});
            Last = P;
        };
        for (std::size_t I = 1; I < Left.Steps.size(); ++I)
            To(Left.Steps[I].At, Left.Steps[I].Along);
        for (std::size_t J = Right.Steps.size(); J-- > 0;) {
            const TAlong& Up = J + 1 < Right.Steps.size() ? Right.Steps[J + 1].Along : TAlong{};
            To(Right.Steps[J].At, {Up.Curve, Up.To, Up.From});
        }
        To(First, {});
        const std::size_t End = Lines.size();
        const auto IsLevel = [&](std::size_t I) { return Lines[I].From.Y == Lines[I].To.Y; };
        // The polygon's lines taken round from the first after a level one, so that no run is
        // cut where the column began; one with no level line is a run round whole.
        std::size_t Start = Begin;
        while (Start < End && !IsLevel(Start))
            ++Start;
        if (Start == End) {
            if (End > Begin)
                Runs.push_back({Lines[Begin].From, Lines[End - 1].To, static_cast<std::uint32_t>(Begin),
                                static_cast<std::uint32_t>(End - Begin)});
            return;
        }
        std::rotate(Lines.begin() + static_cast<std::ptrdiff_t>(Begin), Lines.begin() + static_cast<std::ptrdiff_t>(Start + 1),
                    Lines.begin() + static_cast<std::ptrdiff_t>(End));
        for (std::size_t I = Begin; I < End;) {
            if (IsLevel(I)) {
                Level.push_back(Lines[I]);
                ++I;
                continue;
            }
            std::size_t J = I;
            while (J < End && !IsLevel(J))
                ++J;
            Runs.push_back({Lines[I].From, Lines[J - 1].To, static_cast<std::uint32_t>(I), static_cast<std::uint32_t>(J - I)});
            I = J;
        }
    }

    // Writes the area the finished columns make into Area, as few polygons as its outline
    // takes: where columns meet along a level line, neither's line there is its outline.
    // Three lines or more along one curve are written as that piece of it, its ends where
    // the lines end.
    void Write(TOutline& Area)
    {
        // What of the level lines at each height one column's and another's do not undo,
        // each a run of its own.
        std::ranges::sort(Level, [](const TEdge& A, const TEdge& B) { return A.From.Y < B.From.Y; });
        std::vector<std::pair<double, int>> Ends;
        for (std::size_t I = 0; I < Level.size();) {
            const double Y = Level[I].From.Y;
            Ends.clear();
            for (; I < Level.size() && Level[I].From.Y == Y; ++I) {
                const TEdge& Edge = Level[I];
                const int Way = Edge.From.X < Edge.To.X ? 1 : -1;
                Ends.push_back({std::min(Edge.From.X, Edge.To.X), Way});
                Ends.push_back({std::max(Edge.From.X, Edge.To.X), -Way});
            }
            std::ranges::sort(Ends);
            int Cover = 0;
            for (std::size_t K = 0; K + 1 < Ends.size(); ++K) {
                Cover += Ends[K].second;
                const double X0 = Ends[K].first, X1 = Ends[K + 1].first;
                if (Cover == 0 || Near(X0, X1))
                    continue;
                const TPoint A{X0, Y}, B{X1, Y};
                Lines.push_back(Cover > 0 ? TEdge{A, B, {}} : TEdge{B, A, {}});
                Runs.push_back({Lines.back().From, Lines.back().To, static_cast<std::uint32_t>(Lines.size() - 1), 1});
            }
        }
        Level.clear();
        // The runs linked end to start into closed polygons; where several start at one
        // point, any will do.
        std::vector<std::uint32_t> ByStart(Runs.size());
        for (std::uint32_t I = 0; I < ByStart.size(); ++I)
            ByStart[I] = I;
        const auto Before = [](TPoint A, TPoint B) { return A.Y < B.Y || (A.Y == B.Y && A.X < B.X); };
        std::ranges::sort(ByStart, [&](std::uint32_t A, std::uint32_t B) { return Before(Runs[A].From, Runs[B].From); });
        std::vector<char> Used(Runs.size());
        const auto NextFrom = [&](TPoint P) -> std::int64_t {
            auto At = std::lower_bound(ByStart.begin(), ByStart.end(), P, [&](std::uint32_t R, TPoint Q) {
                return Before(Runs[R].From, {Q.X - 1e-9, Q.Y});
            });
            for (; At != ByStart.end() && Runs[*At].From.Y == P.Y && Runs[*At].From.X <= P.X + 1e-9; ++At)
                if (!Used[*At])
                    return *At;
            return -1;
        };
        for (std::uint32_t Start : ByStart) {
            if (Used[Start])
                continue;
            Merged.clear();
            for (std::int64_t Run = Start; Run >= 0; Run = NextFrom(Runs[static_cast<std::size_t>(Run)].To)) {
                const TRun& Taken = Runs[static_cast<std::size_t>(Run)];
                Used[static_cast<std::size_t>(Run)] = 1;
                for (std::uint32_t I = Taken.First; I < Taken.First + Taken.Count; ++I)
                    Merge(Lines[I]);
            }
            WriteLoop(Area);
        }
        Lines.clear();
        Runs.clear();
    }

    // Adds the next line of a polygon being linked to Merged: one in line with the line
    // before it, and along the same curve where on one, goes on with it.
    void Merge(const TEdge& Edge)
    {
        if (!Merged.empty()) {
            TEdge& Last = Merged.back();
            const TPoint A = Last.From, B = Last.To, P = Edge.To;
            const double Cross = (B.X - A.X) * (P.Y - A.Y) - (B.Y - A.Y) * (P.X - A.X);
            const double Squared = (P.X - A.X) * (P.X - A.X) + (P.Y - A.Y) * (P.Y - A.Y);
            const bool OneCurve = Last.Along.Curve == Edge.Along.Curve && Near(Last.Along.To, Edge.Along.From);
            if (Cross * Cross <= 1e-18 * std::max(1.0, Squared) && (Last.Along.Curve < 0 ? Edge.Along.Curve < 0 : OneCurve)) {
                Last.To = P;
                Last.Along.To = Edge.Along.To;
                return;
            }
        }
        Merged.push_back(Edge);
    }

    // Writes Merged, a closed polygon's lines each from where the one before ends, into Area.
    void WriteLoop(TOutline& Area)
    {
        if (Merged.size() < 3)
            return;
        Area.MoveTo(Merged.front().From);
        for (std::size_t K = 0; K < Merged.size();) {
            const TAlong& First = Merged[K].Along;
            std::size_t End = K;
            if (Curves && First.Curve >= 0)
                while (End + 1 < Merged.size() && Merged[End + 1].Along.Curve == First.Curve &&
                       Near(Merged[End + 1].Along.From, Merged[End].Along.To))
                    ++End;
            if (End - K + 1 < 3) {
                if (K + 1 < Merged.size())
                    Area.LineTo(Merged[K].To);
                ++K;
                continue;
            }
            std::array<TPoint, 4> Piece =
                CurvePiece((*Curves)[static_cast<std::size_t>(First.Curve)], First.From, Merged[End].Along.To);
            const TPoint From = Merged[K].From, Until = Merged[End].To;
            Piece[1] = {Piece[1].X + From.X - Piece[0].X, Piece[1].Y + From.Y - Piece[0].Y};
            Piece[2] = {Piece[2].X + Until.X - Piece[3].X, Piece[2].Y + Until.Y - Piece[3].Y};
            Area.CubicTo(Piece[1], Piece[2], Until);
            K = End + 1;
        }
        Area.Close();
    }

    const TChainTable* Table;
    const TCurves* Curves;
    // The columns, those open in order across the band, and those finished, to be reused.
    std::vector<TColumn> Pool;
    std::vector<std::uint32_t> Open, Next, Spare;
    std::vector<TStretch> Stretches;
    // The finished columns' boundary: its lines, their runs and its level lines; a polygon
    // of the area's outline, its lines in line joined.
    std::vector<TEdge> Lines, Level, Merged;
    std::vector<TRun> Runs;
};

} // namespace

std::optional<TOutline> AreaOutline(const std::vector<TLayer>& Layers, const TCoverage& Covered, TSweepBudget& Budget,
                                    double Tolerance)
{
    TChainTable Table(MaxEdges);
    for (std::size_t Layer = 0; Layer < Layers.size(); ++Layer)
        if (!Table.Add(*Layers[Layer].Outline, static_cast<std::uint32_t>(Layer), Tolerance))
            return std::nullopt;
    TOutline Area;
    TColumns Columns(Table, nullptr);
    std::vector<bool> Inside(Layers.size());
    std::vector<int> Windings(Layers.size());
    // Each band walks its chains, asking of every layer at each: that, too, is work the
    // budget counts.
    const bool Swept = SweepBands(Table, Budget, Layers.size(), [&](double Low, double High, const auto& Lines) {
        // Every layer's windings come back to nought across a band: nothing is reset.
        bool Covering = false;
        const TActive* Left = nullptr;
        for (const TActive& Line : Lines) {
            // Only the chain's own layer can change whether the point is inside it.
            const std::size_t L = Line.Chain->Layer;
            Windings[L] += Line.Chain->Winding;
            Inside[L] = Layers[L].EvenOdd ? Windings[L] % 2 != 0 : Windings[L] != 0;
            const bool Now = Covered(Inside);
            if (Now == Covering)
                continue;
            Covering = Now;
            if (Now)
                Left = &Line;
            else
                Columns.Add(*Left, Line, Low, High);
        }
        Columns.EndBand(Low, High);
        return true;
    });
    if (!Swept)
        return std::nullopt;
    Columns.FinishAll(Area);
    return Area;
}

namespace {

// One layer of a stack as it is swept: its outline as closed polygons, its rule, whether it
// hides what lies under it, and where what shows of it goes, if anywhere.
// A closed polygon of a flattened outline, with where the line to each point lies, the
// first point's from the last.
struct TFlatPolygon {
    std::vector<TPoint> Points;
    std::vector<TAlong> Along;
};

struct TSweptLayer {
    const std::vector<TFlatPolygon>* Polygons = nullptr;
    bool EvenOdd = false;
    bool Opaque = false;
    TOutline* Area = nullptr;
};

// Adds to each layer's Area what shows of it, and to Union, where given, what the opaque
// ones cover together; the layers' chains are those Table holds. False when Budget is spent.
bool SweepStack(TChainTable& Table, const std::vector<TSweptLayer>& Stack, const TCurves& Curves, TSweepBudget& Budget,
                TOutline* Union)
{
    const std::size_t Count = Stack.size();
    std::vector<TColumns> Columns(Count, TColumns(Table, &Curves));
    TColumns UnionColumns(Table, nullptr);
    std::vector<int> Windings(Count);
    std::vector<char> Inside(Count), Showing(Count);
    std::vector<const TActive*> ShownFrom(Count);
    // The layers the walk is inside, and those whose columns are open or that got a
    // stretch in this band.
    std::vector<std::uint32_t> Within, Busy;
    std::vector<char> IsBusy(Count);
    const bool Swept = SweepBands(Table, Budget, 1, [&](double Low, double High, const auto& Lines) {
        // The topmost opaque layer the walk is inside: none under it shows.
        std::int64_t Top = -1;
        std::size_t Flips = 0;
        const TActive* CoveredFrom = nullptr;
        const auto Show = [&](std::uint32_t L, bool Now, const TActive& At) {
            if (static_cast<bool>(Showing[L]) == Now)
                return;
            Showing[L] = Now;
            if (!Stack[L].Area)
                return;
            if (Now) {
                ShownFrom[L] = &At;
                return;
            }
            Columns[L].Add(*ShownFrom[L], At, Low, High);
            if (!IsBusy[L]) {
                IsBusy[L] = 1;
                Busy.push_back(L);
            }
        };
        // Every layer's windings come back to nought across a band: nothing is reset.
        for (const TActive& Line : Lines) {
            const std::uint32_t L = Line.Chain->Layer;
            Windings[L] += Line.Chain->Winding;
            const bool Now = Stack[L].EvenOdd ? Windings[L] % 2 != 0 : Windings[L] != 0;
            if (static_cast<bool>(Inside[L]) == Now)
                continue;
            Inside[L] = Now;
            if (Now)
                Within.push_back(L);
            else
                Within.erase(std::find(Within.begin(), Within.end(), L));
            const std::int64_t Before = Top;
            if (Stack[L].Opaque) {
                if (Now && L > Top) {
                    Top = L;
                } else if (!Now && L == Top) {
                    Top = -1;
                    for (const std::uint32_t W : Within)
                        if (Stack[W].Opaque && W > Top)
                            Top = W;
                }
                Flips += Within.size();
            }
            if (Top != Before)
                for (const std::uint32_t W : Within)
                    if (W != L)
                        Show(W, static_cast<std::int64_t>(W) >= Top, Line);
            Show(L, Now && static_cast<std::int64_t>(L) >= Top, Line);
            if (Union && (Before >= 0) != (Top >= 0)) {
                if (Top >= 0)
                    CoveredFrom = &Line;
                else
                    UnionColumns.Add(*CoveredFrom, Line, Low, High);
            }
        }
        if (!Budget.Spend(Flips))
            return false;
        std::size_t Kept = 0;
        for (const std::uint32_t L : Busy) {
            Columns[L].EndBand(Low, High);
            if (Columns[L].Idle())
                IsBusy[L] = 0;
            else
                Busy[Kept++] = L;
        }
        Busy.resize(Kept);
        if (Union)
            UnionColumns.EndBand(Low, High);
        return true;
    });
    if (!Swept)
        return false;
    for (std::size_t L = 0; L < Count; ++L)
        if (Stack[L].Area)
            Columns[L].FinishAll(*Stack[L].Area);
    if (Union)
        UnionColumns.FinishAll(*Union);
    return true;
}

// Into Piece, the part of closed polygon Polygon between the widths From and To, as a closed
// polygon that winds about each point between them as Polygon does, its lines lying where
// Polygon's do; where it runs along a cut it covers nothing.
void CutToSlab(const TFlatPolygon& Polygon, double From, double To, TFlatPolygon& Piece)
{
    TFlatPolygon Left;
    const auto Cut = [](const TFlatPolygon& In, TFlatPolygon& Out, double X, bool KeepRight) {
        Out.Points.clear();
        Out.Along.clear();
        const auto Kept = [&](TPoint P) { return KeepRight ? P.X >= X : P.X <= X; };
        const std::size_t Count = In.Points.size();
        for (std::size_t I = 0; I < Count; ++I) {
            const TPoint A = In.Points[I], B = In.Points[(I + 1) % Count];
            const TAlong& Line = In.Along[(I + 1) % Count];
            const double F = Kept(A) != Kept(B) ? (X - A.X) / (B.X - A.X) : 0;
            const TPoint Crossing{X, A.Y + (B.Y - A.Y) * F};
            if (Kept(B)) {
                if (!Kept(A)) {
                    Out.Points.push_back(Crossing);
                    Out.Along.push_back({});
                }
                Out.Points.push_back(B);
                Out.Along.push_back(Kept(A) ? Line : Part(Line, F, 1));
            } else if (Kept(A)) {
                Out.Points.push_back(Crossing);
                Out.Along.push_back(Part(Line, 0, F));
            }
        }
    };
    Cut(Polygon, Left, From, true);
    Cut(Left, Piece, To, false);
}

// SweepStack over Stack, whose polygons hold Lines points, in slabs side by side where they
// are many: a sweep walks every chain across each band, and a band then walks only the
// chains of its slab, the slabs of about the same number of points.
bool SweepInSlabs(const std::vector<TSweptLayer>& Stack, std::size_t Lines, const TCurves& Curves, TSweepBudget& Budget,
                  TOutline* Union)
{
    const std::size_t Slabs = std::clamp<std::size_t>(Lines / PointsASlab, 1, MaxSlabs);
    std::vector<double> Cuts;
    if (Slabs > 1) {
        std::vector<double> Widths;
        Widths.reserve(Lines);
        for (const TSweptLayer& Layer : Stack)
            for (const TFlatPolygon& Polygon : *Layer.Polygons)
                for (const TPoint P : Polygon.Points)
                    Widths.push_back(P.X);
        std::ranges::sort(Widths);
        for (std::size_t K = 1; K < Slabs; ++K)
            Cuts.push_back(Widths[Widths.size() * K / Slabs]);
        Cuts.erase(std::unique(Cuts.begin(), Cuts.end()), Cuts.end());
    }
    TFlatPolygon Piece;
    for (std::size_t K = 0; K <= Cuts.size(); ++K) {
        const double From = K == 0 ? -std::numeric_limits<double>::infinity() : Cuts[K - 1];
        const double To = K == Cuts.size() ? std::numeric_limits<double>::infinity() : Cuts[K];
        TChainTable Table(MaxStackedEdges);
        for (std::size_t Layer = 0; Layer < Stack.size(); ++Layer)
            for (const TFlatPolygon& Polygon : *Stack[Layer].Polygons) {
                const bool Whole = Cuts.empty();
                if (!Whole)
                    CutToSlab(Polygon, From, To, Piece);
                const TFlatPolygon& Added = Whole ? Polygon : Piece;
                if (!Table.AddPolygon(Added.Points, &Added.Along, static_cast<std::uint32_t>(Layer)))
                    return false;
            }
        if (!SweepStack(Table, Stack, Curves, Budget, Union))
            return false;
    }
    return true;
}

// The polygons of an area the sweep wrote, lines only, each subpath closed.
std::vector<TFlatPolygon> AreaPolygons(const TOutline& Area)
{
    std::vector<TFlatPolygon> Polygons;
    std::size_t Next = 0;
    for (const TSegment Segment : Area.Segments) {
        if (Segment == TSegment::Move)
            Polygons.push_back({{Area.Points[Next++]}, {TAlong{}}});
        else if (Segment == TSegment::Line) {
            Polygons.back().Points.push_back(Area.Points[Next++]);
            Polygons.back().Along.push_back({});
        }
    }
    return Polygons;
}

} // namespace

std::optional<std::vector<TOutline>> VisibleAreas(const std::vector<TStackedLayer>& Stack, TSweepBudget& Budget,
                                                  double Tolerance)
{
    const std::size_t Count = Stack.size();
    std::vector<TOutline> Areas(Count);
    // The layers flattened once, and no further than the lines a stack may hold, each line
    // with the curve it follows.
    struct TGather {
        std::vector<TFlatPolygon>* Polygons;
        TCurves& Curves;
        std::size_t Lines = 0;
        double Last = 0;
        void Start(TPoint P)
        {
            if (++Lines <= MaxStackedEdges)
                Polygons->push_back({{P}, {TAlong{}}});
        }
        void Curve(TPoint P0, TPoint P1, TPoint P2, TPoint P3)
        {
            Curves.push_back({P0, P1, P2, P3});
            Last = 0;
        }
        void To(TPoint P, double T)
        {
            if (++Lines > MaxStackedEdges)
                return;
            Polygons->back().Points.push_back(P);
            Polygons->back().Along.push_back(T < 0 ? TAlong{}
                                                   : TAlong{static_cast<std::int32_t>(Curves.size() - 1), Last, T});
            Last = T;
        }
        void End(bool) {}
    };
    TCurves Curves;
    TGather Gather{nullptr, Curves};
    std::vector<std::vector<TFlatPolygon>> Polygons(Count);
    std::vector<std::size_t> Points(Count);
    for (std::size_t Layer = 0; Layer < Count; ++Layer) {
        const std::size_t Before = Gather.Lines;
        Gather.Polygons = &Polygons[Layer];
        WalkFlattened(*Stack[Layer].Outline, Tolerance, Gather);
        if (Gather.Lines > MaxStackedEdges)
            return std::nullopt;
        Points[Layer] = Gather.Lines - Before;
    }
    // From the top down, a batch of layers at a time, each swept with what the opaque
    // layers over it cover: where those hide much, their area is far simpler than they are.
    std::vector<TFlatPolygon> Covered;
    std::size_t CoveredLines = 0;
    for (std::size_t End = Count; End > 0;) {
        std::size_t Begin = End - 1, Lines = Points[Begin];
        while (Begin > 0 && Lines + Points[Begin - 1] <= PointsABatch)
            Lines += Points[--Begin];
        std::vector<TSweptLayer> Batch;
        for (std::size_t Layer = Begin; Layer < End; ++Layer)
            Batch.push_back({&Polygons[Layer], Stack[Layer].EvenOdd, Stack[Layer].Opaque, &Areas[Layer]});
        if (!Covered.empty())
            Batch.push_back({&Covered, false, true, nullptr});
        TOutline Union;
        if (!SweepInSlabs(Batch, Lines + CoveredLines, Curves, Budget, Begin > 0 ? &Union : nullptr))
            return std::nullopt;
        Covered = AreaPolygons(Union);
        CoveredLines = Union.Points.size();
        End = Begin;
    }
    return Areas;
}

std::optional<TOutline> StrokeArea(const TOutline& Outline, double Width, TCap Cap, TJoin Join, double MiterLimit,
                                   TSweepBudget& Budget, double Tolerance)
{
    if (Budget.Pairs == 0)
        return std::nullopt;
    const double H = Width / 2;
    TOutline Pieces;
    std::size_t Lines = 0;
    // Each piece drawn the same way round, so that the non-zero rule fills their union.
    const auto Add = [&](std::vector<TPoint> Polygon) {
        double Area = 0;
        for (std::size_t I = 0; I < Polygon.size(); ++I) {
            const TPoint A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
            Area += A.X * B.Y - B.X * A.Y;
        }
        if (!(std::abs(Area) > 0))
            return;
        if (Area < 0)
            std::ranges::reverse(Polygon);
        Lines += Polygon.size();
        Pieces.MoveTo(Polygon.front());
        for (std::size_t I = 1; I < Polygon.size(); ++I)
            Pieces.LineTo(Polygon[I]);
        Pieces.Close();
    };
    // A slice of the pen's disc about Centre, Sweep radians on from the angle From.
    const auto Slice = [&](TPoint Centre, double From, double Sweep) {
        const double Step = 2 * std::acos(std::max(-1.0, 1 - Tolerance / std::max(H, Tolerance)));
        const int Count = PieceCount(std::ceil(std::abs(Sweep) / Step));
        std::vector<TPoint> Polygon{Centre};
        for (int I = 0; I <= Count; ++I) {
            const double Angle = From + Sweep * I / Count;
            Polygon.push_back({Centre.X + H * std::cos(Angle), Centre.Y + H * std::sin(Angle)});
        }
        Add(std::move(Polygon));
    };
    const auto Plus = [](TPoint A, TPoint B, double F) { return TPoint{A.X + B.X * F, A.Y + B.Y * F}; };
    // A subpath without length draws its caps, a square one upright.
    const auto Dot = [&](TPoint P) {
        if (Cap == TCap::Round)
            Slice(P, 0, 2 * std::numbers::pi);
        else if (Cap == TCap::Square)
            Add({{P.X - H, P.Y - H}, {P.X + H, P.Y - H}, {P.X + H, P.Y + H}, {P.X - H, P.Y + H}});
    };
    // One closed where it began, with no line, is such a subpath too; it flattens to none.
    for (std::size_t I = 0, Next = 0; I < Outline.Segments.size(); ++I) {
        const TSegment Segment = Outline.Segments[I];
        if (Segment == TSegment::Move && I + 1 < Outline.Segments.size() && Outline.Segments[I + 1] == TSegment::Close)
            Dot(Outline.Points[Next]);
        Next += Segment == TSegment::Close ? 0 : Segment == TSegment::Quad ? 2 : Segment == TSegment::Cubic ? 3 : 1;
    }
    for (TPolyline& Line : FlattenOutline(Outline, Tolerance)) {
        std::vector<TPoint>& P = Line.Points;
        P.erase(std::unique(P.begin(), P.end(), [](TPoint A, TPoint B) { return A.X == B.X && A.Y == B.Y; }), P.end());
        if (Line.Closed && P.size() > 1 && P.front().X == P.back().X && P.front().Y == P.back().Y)
            P.pop_back();
        if (P.size() == 1) {
            Dot(P[0]);
            continue;
        }
        const std::size_t Count = P.size();
        const std::size_t Segments = Line.Closed ? Count : Count - 1;
        const auto Direction = [&](std::size_t I) {
            const TPoint A = P[I % Count], B = P[(I + 1) % Count];
            const double Length = std::hypot(B.X - A.X, B.Y - A.Y);
            return TPoint{(B.X - A.X) / Length, (B.Y - A.Y) / Length};
        };
        for (std::size_t I = 0; I < Segments; ++I) {
            const TPoint D = Direction(I), A = P[I], B = P[(I + 1) % Count];
            const TPoint N{-D.Y * H, D.X * H};
            Add({Plus(A, N, 1), Plus(B, N, 1), Plus(B, N, -1), Plus(A, N, -1)});
        }
        for (std::size_t I = Line.Closed ? 0 : 1; I < (Line.Closed ? Count : Count - 1); ++I) {
            const TPoint D0 = Direction(I + Count - 1), D1 = Direction(I), V = P[I];
            const double Cross = D0.X * D1.Y - D0.Y * D1.X, Dot = D0.X * D1.X + D0.Y * D1.Y;
            if (std::abs(Cross) < 1e-12 && Dot > 0)
                continue;
            // The join fills the outer side of the turn.
            const double Side = Cross > 0 ? -1 : 1;
            const TPoint U0{-D0.Y * Side, D0.X * Side}, U1{-D1.Y * Side, D1.X * Side};
            const TPoint A = Plus(V, U0, H), B = Plus(V, U1, H);
            if (Join == TJoin::Round) {
                const double From = std::atan2(U0.Y, U0.X);
                double Sweep = std::atan2(U1.Y, U1.X) - From;
                while (Sweep > std::numbers::pi)
                    Sweep -= 2 * std::numbers::pi;
                while (Sweep < -std::numbers::pi)
                    Sweep += 2 * std::numbers::pi;
                Slice(V, From, Sweep);
                continue;
            }
            const TPoint Sum{U0.X + U1.X, U0.Y + U1.Y};
            const double Half = std::hypot(Sum.X, Sum.Y) / 2;
            if (Join == TJoin::Miter && Half > 0 && 1 / Half <= MiterLimit)
                Add({V, A, Plus(V, Sum, H / (2 * Half * Half)), B});
            else
                Add({V, A, B});
        }
        if (!Line.Closed && Cap != TCap::Butt) {
            for (const bool AtStart : {true, false}) {
                const TPoint End = AtStart ? P.front() : P.back();
                TPoint D = AtStart ? Direction(0) : Direction(Count - 2);
                if (AtStart)
                    D = {-D.X, -D.Y};
                const TPoint N{-D.Y * H, D.X * H};
                if (Cap == TCap::Square)
                    Add({Plus(End, N, 1), Plus(Plus(End, N, 1), D, H), Plus(Plus(End, N, -1), D, H), Plus(End, N, -1)});
                else
                    Slice(End, std::atan2(N.Y, N.X), -std::numbers::pi);
            }
        }
        if (Lines > MaxEdges || 16 * Lines > Budget.Pairs)
            return std::nullopt;
    }
    return AreaOutline({{&Pieces, false}}, [](const std::vector<bool>& Inside) { return Inside[0]; }, Budget, Tolerance);
}

bool IsOneFigure(const TOutline& Outline, int& Direction)
{
    const std::vector<TPolyline> Lines = FlattenOutline(Outline, CurveTolerance);
    if (Lines.size() != 1)
        return false;
    const std::vector<TPoint>& Polygon = Lines.front().Points;
    double Area = 0;
    for (std::size_t I = 0; I < Polygon.size(); ++I) {
        const TPoint A = Polygon[I], B = Polygon[(I + 1) % Polygon.size()];
        Area += A.X * B.Y - B.X * A.Y;
    }
    if (Area == 0 || !std::isfinite(Area))
        return false;
    Direction = Area > 0 ? 1 : -1;
    return true;
}

} // namespace quillmere::detail
