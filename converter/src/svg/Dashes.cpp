#include "svg/Dashes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

namespace quillmere::detail {
namespace {

// One segment of a subpath: a line (two points), a quadratic curve (three) or a cubic one
// (four), and its length.
struct TPiece {
    int Degree = 1;
    std::array<TPoint, 4> P{};
    double Length = 0;
};

// A subpath as pieces, with the distance along it where each starts. A closed one ends
// with its closing line, where it has length.
struct TSubpath {
    std::vector<TPiece> Pieces;
    std::vector<double> Starts;
    TPoint Start;
    bool Closed = false;
    bool ClosingLine = false;
    double Length = 0;
};

TPoint Lerp(TPoint A, TPoint B, double T)
{
    return {A.X + (B.X - A.X) * T, A.Y + (B.Y - A.Y) * T};
}

TPoint PointAt(const TPiece& Piece, double T)
{
    std::array<TPoint, 4> Q = Piece.P;
    for (int Level = Piece.Degree; Level > 0; --Level)
        for (int I = 0; I < Level; ++I)
            Q[I] = Lerp(Q[I], Q[I + 1], T);
    return Q[0];
}

// The derivative at T: the hodograph's point there.
TPoint Velocity(const TPiece& Piece, double T)
{
    std::array<TPoint, 3> D;
    for (int I = 0; I < Piece.Degree; ++I)
        D[I] = {Piece.Degree * (Piece.P[I + 1].X - Piece.P[I].X), Piece.Degree * (Piece.P[I + 1].Y - Piece.P[I].Y)};
    for (int Level = Piece.Degree - 1; Level > 0; --Level)
        for (int I = 0; I < Level; ++I)
            D[I] = Lerp(D[I], D[I + 1], T);
    return D[0];
}

// The square root of the sum of squares, not hypot: the quadrature calls it most, and a
// speed whose square is beyond any number only stops the halving, as infinity does.
double Speed(const TPiece& Piece, double T)
{
    const TPoint V = Velocity(Piece, T);
    return std::sqrt(V.X * V.X + V.Y * V.Y);
}

// The piece's part from T0 to T1, by de Casteljau's construction: the part before T1,
// then that part's after T0.
TPiece Between(const TPiece& Piece, double T0, double T1)
{
    const int N = Piece.Degree;
    TPiece Part = Piece;
    if (T1 < 1) {
        std::array<TPoint, 4> Q = Piece.P;
        for (int Level = 1; Level <= N; ++Level) {
            for (int I = 0; I <= N - Level; ++I)
                Q[I] = Lerp(Q[I], Q[I + 1], T1);
            Part.P[Level] = Q[0];
        }
    }
    if (T0 > 0) {
        const double U = T0 / T1;
        std::array<TPoint, 4> Q = Part.P;
        for (int Level = 1; Level <= N; ++Level) {
            for (int I = 0; I <= N - Level; ++I)
                Q[I] = Lerp(Q[I], Q[I + 1], U);
            Part.P[N - Level] = Q[N - Level];
        }
    }
    return Part;
}

// Eight-point Gauss-Legendre quadrature: abscissae on -1..1, each with its mirror, and weights.
constexpr std::array<std::pair<double, double>, 4> Gauss = {{{0.1834346424956498, 0.3626837833783620},
                                                              {0.5255324099163290, 0.3137066458778873},
                                                              {0.7966664774136267, 0.2223810344533745},
                                                              {0.9602898564975363, 0.1012285362903763}}};

double GaussLength(const TPiece& Piece, double A, double B)
{
    const double Half = (B - A) / 2, Middle = (A + B) / 2;
    double Sum = 0;
    for (const auto& [X, W] : Gauss)
        Sum += W * (Speed(Piece, Middle - Half * X) + Speed(Piece, Middle + Half * X));
    return Sum * Half;
}

// How far the length of a curve's part may be off, as a fraction of its control polygon's:
// far below what any output shows, yet reached in a few halvings.
constexpr double LengthTolerance = 1e-12;

// The length along Piece from A to B, Whole being its quadrature over all of that: halved
// until the halves agree with the whole, where the speed bends sharply (near a cusp) only.
double ArcLength(const TPiece& Piece, double A, double B, double Whole, double Tolerance, int Depth = 0)
{
    const double Middle = (A + B) / 2;
    const double Left = GaussLength(Piece, A, Middle), Right = GaussLength(Piece, Middle, B);
    // NaN stops as well: a length beyond any number goes no further.
    if (Depth >= 24 || !(std::abs(Left + Right - Whole) > Tolerance))
        return Left + Right;
    return ArcLength(Piece, A, Middle, Left, Tolerance / 2, Depth + 1) +
           ArcLength(Piece, Middle, B, Right, Tolerance / 2, Depth + 1);
}

double PolygonLength(const TPiece& Piece)
{
    double Length = 0;
    for (int I = 0; I < Piece.Degree; ++I)
        Length += std::hypot(Piece.P[I + 1].X - Piece.P[I].X, Piece.P[I + 1].Y - Piece.P[I].Y);
    return Length;
}

double LengthBetween(const TPiece& Piece, double A, double B)
{
    if (Piece.Degree == 1)
        return Piece.Length * (B - A);
    return ArcLength(Piece, A, B, GaussLength(Piece, A, B), LengthTolerance * PolygonLength(Piece));
}

// The parameter where the length along Piece from its start is Target, known to lie at or
// after Lo, Along being the length there: Newton's steps on the length, kept within the
// bracket that shrinks around it, halving it where a step would leave it.
double ParameterAt(const TPiece& Piece, double Target, double Lo, double Along)
{
    if (Piece.Degree == 1)
        return std::clamp(Target / Piece.Length, 0.0, 1.0);
    if (Target >= Piece.Length)
        return 1;
    const double Tolerance = LengthTolerance * 16 * PolygonLength(Piece);
    double Hi = 1;
    double T = Lo + (Hi - Lo) * std::clamp((Target - Along) / std::max(Piece.Length - Along, Tolerance), 0.0, 1.0);
    for (int Step = 0; Step < 64; ++Step) {
        const double At = Along + LengthBetween(Piece, Lo, T);
        const double Error = At - Target;
        if (!(std::abs(Error) > Tolerance))
            return T;
        if (Error < 0) {
            Lo = T;
            Along = At;
        } else {
            Hi = T;
        }
        const double V = Speed(Piece, T);
        double Next = V > 0 ? T - Error / V : Lo;
        if (!(Next > Lo && Next < Hi))
            Next = (Lo + Hi) / 2;
        if (Next == T)
            return T;
        T = Next;
    }
    return T;
}

// The outline's subpaths as pieces; a move alone makes none, a close without a move after
// it starts the next where the closed one started.
std::vector<TSubpath> Subpaths(const TOutline& Outline)
{
    std::vector<TSubpath> Result;
    TPoint Current, Start;
    bool Open = false;
    std::size_t Next = 0;
    const auto Add = [&](int Degree, std::initializer_list<TPoint> Points) {
        if (!Open) {
            Result.emplace_back().Start = Current;
            Open = true;
        }
        TPiece Piece{.Degree = Degree};
        Piece.P[0] = Current;
        int I = 1;
        for (const TPoint P : Points)
            Piece.P[I++] = P;
        Piece.Length = Degree == 1 ? std::hypot(Piece.P[1].X - Current.X, Piece.P[1].Y - Current.Y)
                                   : LengthBetween(Piece, 0, 1);
        Current = Piece.P[Degree];
        TSubpath& Path = Result.back();
        Path.Starts.push_back(Path.Length);
        Path.Length += Piece.Length;
        Path.Pieces.push_back(Piece);
    };
    for (const TSegment Segment : Outline.Segments) {
        const TPoint* P = Outline.Points.data() + Next;
        switch (Segment) {
        case TSegment::Move:
            Open = false;
            Current = Start = P[0];
            ++Next;
            break;
        case TSegment::Line:
            Add(1, {P[0]});
            ++Next;
            break;
        case TSegment::Quad:
            Add(2, {P[0], P[1]});
            Next += 2;
            break;
        case TSegment::Cubic:
            Add(3, {P[0], P[1], P[2]});
            Next += 3;
            break;
        case TSegment::Close:
            if (!Open) {
                Result.emplace_back().Start = Current;
                Open = true;
            }
            if (Current.X != Start.X || Current.Y != Start.Y) {
                Add(1, {Start});
                Result.back().ClosingLine = true;
            }
            Result.back().Closed = true;
            Open = false;
            Current = Start;
            break;
        }
    }
    return Result;
}

// Writes the dashes of one subpath into an outline.
class TDashWriter {
public:
    TDashWriter(const TSubpath& Path, TOutline& Out, TCap Cap, double Width)
        : Path(Path), Out(Out), Cap(Cap), Half(Width / 2)
    {
    }

    // The subpath from From to To along it, as a subpath of its own, or going on from the
    // end of the one before; Ends tells that To ends the dash.
    void Through(double From, double To, bool GoingOn, bool Ends)
    {
        auto [Index, T0] = Locate(From);
        if (!GoingOn) {
            const TPiece& Piece = Path.Pieces[Index];
            const TPoint P = PointAt(Piece, T0);
            if (Cap == TCap::Square) {
                const TPoint D = Tangent(Piece, T0);
                Out.MoveTo({P.X - D.X * Half, P.Y - D.Y * Half});
                if (Piece.Degree > 1)
                    Out.LineTo(P);
            } else {
                Out.MoveTo(P);
            }
        }
        for (;;) {
            const TPiece& Piece = Path.Pieces[Index];
            const double End = Path.Starts[Index] + Piece.Length;
            const bool Last = To <= End;
            Emit(Piece, T0, !Last || To == End ? 1 : Parameter(Index, To), Last && Ends && Cap == TCap::Square);
            if (Last)
                return;
            do
                ++Index;
            while (Index < Path.Pieces.size() && Path.Pieces[Index].Length == 0);
            if (Index == Path.Pieces.size())
                return;
            T0 = 0;
        }
    }

    // A dash of no length at At: its caps alone, a square one the path's way there.
    void Dot(double At)
    {
        if (Cap == TCap::Butt)
            return;
        const auto [Index, T] = Locate(At);
        const TPiece& Piece = Path.Pieces[Index];
        const TPoint P = PointAt(Piece, T);
        const TPoint D = Cap == TCap::Square ? Tangent(Piece, T) : TPoint{};
        Out.MoveTo({P.X - D.X * Half, P.Y - D.Y * Half});
        Out.LineTo({P.X + D.X * Half, P.Y + D.Y * Half});
    }

    // The closed subpath whole.
    void Whole()
    {
        Out.MoveTo(Path.Start);
        for (std::size_t I = 0; I + (Path.ClosingLine ? 1 : 0) < Path.Pieces.size(); ++I)
            Emit(Path.Pieces[I], 0, 1, false);
        Out.Close();
    }

    // A subpath without length, drawn by its caps where the pattern starts with a dash: a
    // square one upright, as it has no way of its own.
    void Point()
    {
        if (Cap == TCap::Butt)
            return;
        const double Across = Cap == TCap::Square ? Half : 0;
        Out.MoveTo({Path.Start.X - Across, Path.Start.Y});
        Out.LineTo({Path.Start.X + Across, Path.Start.Y});
    }

private:
    // The piece that holds the distance At, and the parameter there: the first piece of
    // some length that goes on past it, else the end of the last.
    std::pair<std::size_t, double> Locate(double At)
    {
        if (Hint >= Path.Pieces.size() || At < Path.Starts[Hint])
            Hint = 0;
        std::size_t Last = Path.Pieces.size();
        for (std::size_t I = Hint; I < Path.Pieces.size(); ++I) {
            if (Path.Pieces[I].Length == 0)
                continue;
            Last = I;
            if (At < Path.Starts[I] + Path.Pieces[I].Length) {
                Hint = I;
                return {I, Parameter(I, At)};
            }
        }
        Hint = Last;
        return {Last, 1.0};
    }

    // The parameter at the distance At along the subpath, within piece Index; the last one
    // found starts the search where it lies before.
    double Parameter(std::size_t Index, double At)
    {
        const double Along = At - Path.Starts[Index];
        const bool After = Index == Known && Along >= KnownAlong;
        const double T = ParameterAt(Path.Pieces[Index], Along, After ? KnownT : 0, After ? KnownAlong : 0);
        Known = Index;
        KnownT = T;
        KnownAlong = Along;
        return T;
    }

    // Piece from T0 to T1, and on from there half the width the path's way where Extended.
    void Emit(const TPiece& Piece, double T0, double T1, bool Extended)
    {
        const TPoint D = Extended ? Tangent(Piece, T1) : TPoint{};
        if (Piece.Degree == 1) {
            const TPoint P = T1 >= 1 ? Piece.P[1] : PointAt(Piece, T1);
            Out.LineTo({P.X + D.X * Half, P.Y + D.Y * Half});
            return;
        }
        const TPiece Part = Between(Piece, T0, T1);
        if (Piece.Degree == 2)
            Out.QuadTo(Part.P[1], Part.P[2]);
        else
            Out.CubicTo(Part.P[1], Part.P[2], Part.P[3]);
        if (Extended)
            Out.LineTo({Part.P[Part.Degree].X + D.X * Half, Part.P[Part.Degree].Y + D.Y * Half});
    }

    // The unit vector the path goes at T along Piece: its derivative's, or where that
    // vanishes (a control point on an end point), that of the nearby chord.
    static TPoint Tangent(const TPiece& Piece, double T)
    {
        TPoint D = Velocity(Piece, T);
        if (!(std::hypot(D.X, D.Y) > 1e-9 * Piece.Length)) {
            const TPoint A = PointAt(Piece, std::max(0.0, T - 1e-3)), B = PointAt(Piece, std::min(1.0, T + 1e-3));
            D = {B.X - A.X, B.Y - A.Y};
        }
        const double Length = std::hypot(D.X, D.Y);
        return Length > 0 ? TPoint{D.X / Length, D.Y / Length} : TPoint{1, 0};
    }

    const TSubpath& Path;
    TOutline& Out;
    TCap Cap;
    double Half;
    std::size_t Hint = 0;
    std::size_t Known = SIZE_MAX;
    double KnownT = 0, KnownAlong = 0;
};

} // namespace

double OutlineLength(const TOutline& Outline)
{
    double Length = 0;
    for (const TSubpath& Path : Subpaths(Outline))
        Length += Path.Length;
    return Length;
}

std::optional<TOutline> DashOutline(const TOutline& Outline, const TDashPattern& Pattern, TCap& Cap, double Width,
                                    std::size_t& Budget)
{
    const std::vector<double>& Dash = Pattern.Lengths;
    const std::size_t Count = Dash.size();
    double Sum = 0;
    for (const double Length : Dash)
        Sum += Length;
    const std::vector<TSubpath> Paths = Subpaths(Outline);
    double Length = 0;
    for (const TSubpath& Path : Paths)
        Length += Path.Length;
    // Coordinates beyond any number are refused where the outline is placed.
    if (!std::isfinite(Length))
        return Outline;
    // Each whole pass of the pattern along a subpath makes a dash of each of its pairs.
    double Passes = 0;
    for (const TSubpath& Path : Paths)
        Passes += std::floor(Path.Length / Sum);
    if (!(Passes * static_cast<double>(Count / 2) <= static_cast<double>(Budget))) {
        Budget = 0;
        return std::nullopt;
    }
    // Where each subpath starts in the pattern: the first entry that ends at or after the
    // offset, and what is left of it.
    double Offset = std::fmod(Pattern.Offset, Sum);
    if (Offset < 0)
        Offset += Sum;
    std::size_t First = 0;
    double Reached = Dash[0];
    while (Reached < Offset && First + 1 < Count)
        Reached += Dash[++First];
    const double FirstLeft = std::max(0.0, Reached - Offset);

    TOutline Result;
    std::size_t Made = 0;
    std::vector<std::pair<double, double>> Dashes;
    for (const TSubpath& Path : Paths) {
        const double Total = Path.Length;
        Dashes.clear();
        std::size_t Index = First;
        double Position = 0, Left = FirstLeft;
        for (;;) {
            const double End = Left >= Total - Position ? Total : Position + Left;
            if (Index % 2 == 0)
                Dashes.emplace_back(Position, End);
            Position = End;
            if (!(Position < Total) || Made + Dashes.size() > Budget)
                break;
            Index = (Index + 1) % Count;
            Left = Dash[Index];
        }
        Made += Dashes.size();
        if (Made > Budget) {
            Budget = 0;
            return std::nullopt;
        }
        TDashWriter Writer(Path, Result, Cap, Width);
        if (Total == 0) {
            if (!Dashes.empty())
                Writer.Point();
            continue;
        }
        if (Path.Closed && Dashes.size() == 1 && Dashes[0].first == 0 && Dashes[0].second == Total) {
            Writer.Whole();
            continue;
        }
        // A closed subpath's dash through its start is drawn from the last one's start on.
        const bool Joined = Path.Closed && Dashes.size() >= 2 && Dashes.front().first == 0 &&
                            Dashes.front().second > 0 && Dashes.back().second == Total &&
                            Dashes.back().first < Total;
        for (std::size_t I = Joined ? 1 : 0; I < Dashes.size() - (Joined ? 1 : 0); ++I) {
            const auto [From, To] = Dashes[I];
            if (To > From)
                Writer.Through(From, To, false, true);
            else
                Writer.Dot(From);
        }
        if (Joined) {
            Writer.Through(Dashes.back().first, Total, false, false);
            Writer.Through(0, Dashes.front().second, true, true);
        }
    }
    Budget -= Made;
    if (Cap == TCap::Square)
        Cap = TCap::Butt;
    return Result;
}

} // namespace quillmere::detail
