/*
 * Reads SVG path data into outlines, and measures, joins, transforms and flattens them.
 * ParsePathData drives TNumberReader through the text and appends absolute segments through
 * TOutline's methods, so relative commands, shorthands and arcs are resolved by the time an
 * outline is returned. The functions that read an outline walk Segments in order and keep their
 * own index into Points, so the two vectors must match: a segment with a point too few or too many
 * shifts every later one. Curves are measured from their derivatives for bounds, from their end
 * directions for joins, and through WalkFlattened for polylines.
 */
#include "svg/Geometry.h"

#include "quillmere/Ascii.h"
#include "values/ParseHelpers.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <numbers>

namespace quillmere::detail {
namespace {


// Reads SVG's numbers, commas and white space from a piece of text.
class TNumberReader {
public:
    explicit TNumberReader(std::string_view Text) : Text(Text) {}

    // Position only moves forward, so a caller that has read part of a command can't go back to
    // its start.
    void SkipSpace() { Position = SkipSpaces(Text, Position); }

    // White space with at most one comma in it.
    void SkipSeparator() { Position = SkipCommaSpaces(Text, Position); }

    bool AtEnd() const { return Position >= Text.size(); }
    // The '\0' at the end is neither a letter, a digit nor a flag, so callers can test the result
    // without asking AtEnd first.
    char Peek() const { return Position < Text.size() ? Text[Position] : '\0'; }
    // Doesn't check for the end: call it only after Peek has shown a character.
    void Skip() { ++Position; }

    // Value keeps what it held where no number can be read.
    bool Number(double& Value)
    {
        const auto Read = ReadNumber(Text, Position);
        if (!Read)
            return false;
        Value = *Read;
        return true;
    }

    // An arc flag: one character, "0" or "1", which needs no separator after it.
    bool Flag(bool& Value)
    {
        if (Peek() != '0' && Peek() != '1')
            return false;
        // Takes a single character, so in "0110" two calls read the flags 0 and 1 and leave 10 for
        // the next number. The Peek above has already ruled out the end of the text.
        Value = Text[Position++] == '1';
        return true;
    }

private:
    // A view only: the text must outlive the reader.
    std::string_view Text;
    std::size_t Position = 0;
};

// The point opposite Control, with About halfway between: (1, 2) about (3, 3) gives (5, 4).
// ParsePathData uses it for the control point that S and T leave out.
TPoint Reflect(TPoint Control, TPoint About)
{
    return {2 * About.X - Control.X, 2 * About.Y - Control.Y};
}

// Appends the real roots of A·T² + B·T + C to Roots, at most two a call, so Count must be 0 on
// entry for an array of two. A double root is added twice, which does no harm to a minimum or
// maximum.
void AddRoots(double A, double B, double C, std::array<double, 2>& Roots, int& Count)
{
    constexpr double Tiny = 1e-12;
    // Dividing by a vanishing A would blow up, so the equation is solved as a linear one, and
    // where B vanishes too there is no root to add.
    if (std::abs(A) < Tiny) {
        if (std::abs(B) > Tiny)
            Roots[Count++] = -C / B;
        return;
    }
    const double Discriminant = B * B - 4 * A * C;
    if (Discriminant < 0)
        return;
    const double Root = std::sqrt(Discriminant);
    Roots[Count++] = (-B + Root) / (2 * A);
    Roots[Count++] = (-B - Root) / (2 * A);
}

double CubicAt(double P0, double P1, double P2, double P3, double T)
{
    const double U = 1 - T;
    return U * U * U * P0 + 3 * U * U * T * P1 + 3 * U * T * T * P2 + T * T * T * P3;
}

// Extremes of one coordinate of a cubic between its ends.
void AddCubicExtremes(double P0, double P1, double P2, double P3, double& Min, double& Max)
{
    std::array<double, 2> Roots{};
    int Count = 0;
    // The coefficients are the cubic's derivative divided by 3, which has the same roots. For 0,
    // 1, 1, 0 they are 0, -2 and 1, so the linear case gives T = 0.5, where the coordinate is
    // 0.75.
    AddRoots(-P0 + 3 * P1 - 3 * P2 + P3, 2 * (P0 - 2 * P1 + P2), P1 - P0, Roots, Count);
    for (int I = 0; I < Count; ++I) {
        // Roots outside the open range lie off the drawn piece, and the ends themselves are left
        // to the caller, which must have put them into Min and Max.
        if (Roots[I] > 0 && Roots[I] < 1) {
            const double V = CubicAt(P0, P1, P2, P3, Roots[I]);
            Min = std::min(Min, V);
            Max = std::max(Max, V);
        }
    }
}

} // namespace

// Like the methods below, adds a segment together with its points, which keeps Segments and Points
// in step.
void TOutline::MoveTo(TPoint P)
{
    Segments.push_back(TSegment::Move);
    Points.push_back(P);
}

void TOutline::LineTo(TPoint P)
{
    Segments.push_back(TSegment::Line);
    Points.push_back(P);
}

void TOutline::QuadTo(TPoint C, TPoint P)
{
    Segments.push_back(TSegment::Quad);
    // Control points go in before the end point; the readers rely on that order.
    Points.push_back(C);
    Points.push_back(P);
}

void TOutline::CubicTo(TPoint C1, TPoint C2, TPoint P)
{
    Segments.push_back(TSegment::Cubic);
    Points.push_back(C1);
    Points.push_back(C2);
    Points.push_back(P);
}

// Adds no point, so whoever walks the outline has to remember where the sub-path began.
void TOutline::Close()
{
    Segments.push_back(TSegment::Close);
}

// Converts the arc from its end points to a centre, a start angle and a turn, then draws it as
// cubics of a quarter turn at most. From must be the outline's current point, as only what follows
// it is appended. Equal ends add nothing; radii of zero or values that aren't finite give a
// straight line.
void TOutline::ArcTo(TPoint From, double Rx, double Ry, double XAxisRotation, bool LargeArc, bool Sweep, TPoint To)
{
    if (From.X == To.X && From.Y == To.Y)
        return;
    Rx = std::abs(Rx);
    Ry = std::abs(Ry);
    if (Rx == 0 || Ry == 0 || !std::isfinite(Rx) || !std::isfinite(Ry) || !std::isfinite(XAxisRotation)) {
        LineTo(To);
        return;
    }
    const double Phi = XAxisRotation * std::numbers::pi / 180;
    const double CosPhi = std::cos(Phi);
    const double SinPhi = std::sin(Phi);
    const double Dx = (From.X - To.X) / 2;
    const double Dy = (From.Y - To.Y) / 2;
    // Half the chord, turned into the ellipse's own axes, where the equations need no rotation.
    const double X1 = CosPhi * Dx + SinPhi * Dy;
    const double Y1 = -SinPhi * Dx + CosPhi * Dy;
    // Above 1 the radii are too short to span the chord, and both grow by the same factor until
    // they just do. For radii of 1 and a chord of 4, Lambda is 4 and the radii become 2.
    const double Lambda = (X1 * X1) / (Rx * Rx) + (Y1 * Y1) / (Ry * Ry);
    if (Lambda > 1) {
        Rx *= std::sqrt(Lambda);
        Ry *= std::sqrt(Lambda);
    }
    const double Numerator = Rx * Rx * Ry * Ry - Rx * Rx * Y1 * Y1 - Ry * Ry * X1 * X1;
    const double Denominator = Rx * Rx * Y1 * Y1 + Ry * Ry * X1 * X1;
    // Radii so large that their squares overflow leave no arc to draw.
    if (!std::isfinite(Numerator) || !std::isfinite(Denominator) || Denominator == 0) {
        LineTo(To);
        return;
    }
    // Rounding can push the numerator slightly below zero where the radii only just reach, so it
    // is held at 0 before the root. The sign then picks one of the two possible centres.
    double Factor = std::sqrt(std::max(0.0, Numerator / Denominator));
    if (LargeArc == Sweep)
        Factor = -Factor;
    const double Cx1 = Factor * Rx * Y1 / Ry;
    const double Cy1 = -Factor * Ry * X1 / Rx;
    const double Cx = CosPhi * Cx1 - SinPhi * Cy1 + (From.X + To.X) / 2;
    const double Cy = SinPhi * Cx1 + CosPhi * Cy1 + (From.Y + To.Y) / 2;
    const auto Angle = [](double Ux, double Uy, double Vx, double Vy) { return std::atan2(Ux * Vy - Uy * Vx, Ux * Vx + Uy * Vy); };
    const double Theta = Angle(1, 0, (X1 - Cx1) / Rx, (Y1 - Cy1) / Ry);
    // atan2 gives the shorter way round, between -π and π; the lines below add or take a full turn
    // where that runs against Sweep.
    double Delta = Angle((X1 - Cx1) / Rx, (Y1 - Cy1) / Ry, (-X1 - Cx1) / Rx, (-Y1 - Cy1) / Ry);
    if (!Sweep && Delta > 0)
        Delta -= 2 * std::numbers::pi;
    else if (Sweep && Delta < 0)
        Delta += 2 * std::numbers::pi;
    if (!std::isfinite(Delta) || !std::isfinite(Cx) || !std::isfinite(Cy)) {
        LineTo(To);
        return;
    }
    // The small subtraction keeps rounding from adding a piece to a whole number of quarters. A
    // half turn gives 2 pieces with a Step of π/2 and a Handle of about 0.552.
    const int Pieces = std::max(1, static_cast<int>(std::ceil(std::abs(Delta) / (std::numbers::pi / 2) - 1e-9)));
    const double Step = Delta / Pieces;
    const double Handle = 4.0 / 3.0 * std::tan(Step / 4);
    // Maps a point of the unit circle onto the ellipse: scaled by the radii, rotated, then moved
    // to the centre.
    const auto OnEllipse = [&](double X, double Y) {
        return TPoint{Cx + CosPhi * Rx * X - SinPhi * Ry * Y, Cy + SinPhi * Rx * X + CosPhi * Ry * Y};
    };
    double Start = Theta;
    for (int I = 0; I < Pieces; ++I) {
        const double End = Start + Step;
        const double C0 = std::cos(Start), S0 = std::sin(Start), C1 = std::cos(End), S1 = std::sin(End);
        // Each control point lies on the tangent at its end, so neighbouring pieces meet smoothly.
        // The last piece ends on To itself rather than on a computed point, so rounding leaves no
        // gap before the next segment.
        CubicTo(OnEllipse(C0 - Handle * S0, S0 + Handle * C0), OnEllipse(C1 + Handle * S1, S1 - Handle * C1),
                I + 1 == Pieces ? To : OnEllipse(C1, S1));
        Start = End;
    }
}

// Other must be a different outline, since a vector can't insert a range of its own elements.
void TOutline::Append(const TOutline& Other)
{
    Segments.insert(Segments.end(), Other.Segments.begin(), Other.Segments.end());
    Points.insert(Points.end(), Other.Points.begin(), Other.Points.end());
}

// Walks the outline with the direction in which the last segment arrived, and compares it with the
// direction in which the next one leaves. The first direction of each sub-path is kept as well,
// for the join that Close makes. Stops at the first join that qualifies.
bool HasJoinBeyond(const TOutline& Outline, double MiterLimit, bool Curved)
{
    // A miter is 1 / cos(turn / 2) widths long: past the limit where that cosine is below 1 / limit.
    const double Cosine = 1 / MiterLimit;
    TPoint Start, Current, Incoming;
    TPoint FirstOut;
    bool HasIncoming = false, HasFirst = false, IncomingCurved = false, FirstCurved = false;
    const auto Join = [&](TPoint Out, bool OutCurved) {
        const double In = std::hypot(Incoming.X, Incoming.Y), Length = std::hypot(Out.X, Out.Y);
        if (!HasIncoming || In == 0 || Length == 0)
            return false;
        // The cosine of the turn, from which the half-angle formula gives the one to compare. At a
        // limit of 4 the bound is 0.25: a right angle gives 0.707 and passes, while a line
        // straight back gives 0 and is beyond it.
        const double Turn = (Incoming.X * Out.X + Incoming.Y * Out.Y) / (In * Length);
        return std::sqrt(std::max(0.0, (1 + Turn) / 2)) < Cosine || (Curved && (IncomingCurved || OutCurved));
    };
    // Goes along a segment whose first and last directions are In and Out, ending at End.
    const auto Along = [&](TPoint In, TPoint Out, TPoint End, bool IsCurve) {
        // A first control point on the current point gives no direction, so the curve's last
        // direction stands in for it.
        if (In.X == 0 && In.Y == 0)
            In = Out;
        if (In.X == 0 && In.Y == 0)
            return false;
        if (Join(In, IsCurve))
            return true;
        if (!HasFirst) {
            FirstOut = In;
            FirstCurved = IsCurve;
            HasFirst = true;
        }
        Incoming = Out.X == 0 && Out.Y == 0 ? In : Out;
        IncomingCurved = IsCurve;
        HasIncoming = true;
        Current = End;
        return false;
    };
    const auto Minus = [](TPoint A, TPoint B) { return TPoint{A.X - B.X, A.Y - B.Y}; };
    std::size_t I = 0;
    for (const TSegment Segment : Outline.Segments) {
        const TPoint* P = Outline.Points.data() + I;
        switch (Segment) {
        case TSegment::Move:
            Start = Current = P[0];
            // Sub-paths don't join each other, so both remembered directions are dropped.
            HasIncoming = HasFirst = false;
            ++I;
            break;
        case TSegment::Line:
            if (Along(Minus(P[0], Current), Minus(P[0], Current), P[0], false))
                return true;
            ++I;
            break;
        case TSegment::Quad:
            if (Along(Minus(P[0], Current), Minus(P[1], P[0]), P[1], true))
                return true;
            I += 2;
            break;
        case TSegment::Cubic:
            if (Along(Minus(P[0], Current), Minus(P[2], P[1]), P[2], true))
                return true;
            I += 3;
            break;
        case TSegment::Close:
            // The closing line may make a join of its own at Current; it has no length where the
            // sub-path already ended at Start, and Along then changes nothing. Either way the last
            // direction is then joined to the first.
            if (Along(Minus(Start, Current), Minus(Start, Current), Start, false) || (HasFirst && Join(FirstOut, FirstCurved)))
                return true;
            HasIncoming = HasFirst = false;
            break;
        }
    }
    return false;
}

// Close draws the left side, so all four corners are joins and none is a pair of open ends.
TOutline RectangleOutline(double X, double Y, double Width, double Height)
{
    TOutline Outline;
    Outline.MoveTo({X, Y});
    Outline.LineTo({X + Width, Y});
    Outline.LineTo({X + Width, Y + Height});
    Outline.LineTo({X, Y + Height});
    Outline.Close();
    return Outline;
}

// Moving the control points is enough: an affine map of a Bézier curve is the curve of the mapped
// points, and arcs are cubics already.
void TOutline::Transform(const TMatrix& Matrix)
{
    for (TPoint& P : Points)
        P = Matrix.Apply(P);
}

// Each turn of the loop takes one command with one set of numbers, reading all of them before
// anything is drawn. A set that breaks off therefore adds no segment, while those before it stay
// in the result.
TOutline ParsePathData(std::string_view Data, bool& Error, std::vector<std::size_t>* ArcPieces)
{
    TOutline Outline;
    // Room for a point every few bytes, so that the vectors rarely grow.
    Outline.Segments.reserve(Data.size() / 6);
    Outline.Points.reserve(Data.size() / 3);
    TNumberReader Reader(Data);
    TPoint Current, Start, LastControl;
    char Previous = 0;
    char Command = 0;
    Error = false;
    Reader.SkipSpace();
    while (!Reader.AtEnd()) {
        const char Next = Reader.Peek();
        const bool IsLetter = (Next >= 'a' && Next <= 'z') || (Next >= 'A' && Next <= 'Z');
        if (IsLetter) {
            Command = Next;
            Reader.Skip();
            Reader.SkipSpace();
        } else if (Command == 0 || Command == 'z' || Command == 'Z') {
            Error = true;
            break;
        }
        // An outline has to begin with a move, as the other segments need a current point.
        if (Outline.Empty() && Command != 'M' && Command != 'm') {
            Error = true;
            break;
        }
        const bool Relative = Command >= 'a';
        // Absolute commands get the origin as their base, so the same sums below serve both kinds.
        const TPoint Base = Relative ? Current : TPoint{};
        const char Upper = static_cast<char>(Relative ? Command - 32 : Command);
        std::array<double, 7> N{};
        bool LargeArc = false, Sweep = false;
        // First lets an arc store its end point behind its radii and rotation, in N[3] and N[4],
        // as the flags between them don't go into N.
        const auto ReadNumbers = [&](int Count, int First = 0) {
            for (int I = First; I < First + Count; ++I) {
                if (!Reader.Number(N[I]))
                    return false;
                Reader.SkipSeparator();
            }
            return true;
        };
        bool Read = true;
        switch (Upper) {
        case 'Z':
            Outline.Close();
            Current = Start;
            break;
        case 'M':
        case 'L':
        case 'T':
            Read = ReadNumbers(2);
            break;
        case 'H':
        case 'V':
            Read = ReadNumbers(1);
            break;
        case 'S':
        case 'Q':
            Read = ReadNumbers(4);
            break;
        case 'C':
            Read = ReadNumbers(6);
            break;
        case 'A':
            Read = ReadNumbers(3) && Reader.Flag(LargeArc);
            if (Read) {
                Reader.SkipSeparator();
                Read = Reader.Flag(Sweep);
                Reader.SkipSeparator();
            }
            Read = Read && ReadNumbers(2, 3);
            break;
        default:
            Read = false;
        }
        if (!Read) {
            Error = true;
            break;
        }
        const TPoint P0{Base.X + N[0], Base.Y + N[1]};
        switch (Upper) {
        case 'M':
            Outline.MoveTo(P0);
            // Start is kept for Z, which returns the current point to it.
            Current = Start = LastControl = P0;
            // Pairs after a move draw lines.
            Command = Relative ? 'l' : 'L';
            break;
        case 'L':
            Outline.LineTo(P0);
            Current = LastControl = P0;
            break;
        case 'H':
            // Works from Current rather than P0, since the one number read changes a single
            // coordinate and the other must stay.
            Current = LastControl = {Relative ? Current.X + N[0] : N[0], Current.Y};
            Outline.LineTo(Current);
            break;
        case 'V':
            Current = LastControl = {Current.X, Relative ? Current.Y + N[0] : N[0]};
            Outline.LineTo(Current);
            break;
        case 'C': {
            const TPoint C2{Base.X + N[2], Base.Y + N[3]};
            const TPoint P{Base.X + N[4], Base.Y + N[5]};
            Outline.CubicTo(P0, C2, P);
            LastControl = C2;
            Current = P;
            break;
        }
        case 'S': {
            // Only a cubic just before leaves a control point to mirror; otherwise the curve's
            // first control point is the current point.
            const TPoint C1 = (Previous == 'C' || Previous == 'S') ? Reflect(LastControl, Current) : Current;
            const TPoint P{Base.X + N[2], Base.Y + N[3]};
            Outline.CubicTo(C1, P0, P);
            LastControl = P0;
            Current = P;
            break;
        }
        case 'Q': {
            const TPoint P{Base.X + N[2], Base.Y + N[3]};
            Outline.QuadTo(P0, P);
            LastControl = P0;
            Current = P;
            break;
        }
        case 'T': {
            const TPoint C = (Previous == 'Q' || Previous == 'T') ? Reflect(LastControl, Current) : Current;
            Outline.QuadTo(C, P0);
            // The mirrored point is kept, so a run of T commands reflects each control point from
            // the one before.
            LastControl = C;
            Current = P0;
            break;
        }
        case 'A': {
            const TPoint To{Base.X + N[3], Base.Y + N[4]};
            // The index of the arc's second piece, as the first doesn't go on with an earlier one.
            // With one segment before it, a half turn adds segments 1 and 2, and only 2 is listed.
            const std::size_t First = Outline.Segments.size() + 1;
            Outline.ArcTo(Current, N[0], N[1], N[2], LargeArc, Sweep, To);
            for (std::size_t I = First; ArcPieces && I < Outline.Segments.size(); ++I)
                ArcPieces->push_back(I);
            Current = LastControl = To;
            break;
        }
        default:
            break;
        }
        // Stored in upper case, so that S and T recognise relative and absolute curves alike.
        Previous = Upper;
        Reader.SkipSpace();
    }
    return Outline;
}

void TBounds::Add(TPoint P)
{
    // The first point replaces the initial zeros; merging with them would stretch the box to the
    // origin.
    if (!Valid) {
        MinX = MaxX = P.X;
        MinY = MaxY = P.Y;
        Valid = true;
        return;
    }
    MinX = std::min(MinX, P.X);
    MaxX = std::max(MaxX, P.X);
    MinY = std::min(MinY, P.Y);
    MaxY = std::max(MaxY, P.Y);
}

// Boxes that only touch along an edge don't intersect, and one without a point intersects nothing.
// A box without width still counts inside another: at X = 5 against 0 to 10, both comparisons
// hold.
bool TBounds::Intersects(const TBounds& Other) const
{
    return Valid && Other.Valid && MinX < Other.MaxX && Other.MinX < MaxX && MinY < Other.MaxY && Other.MinY < MaxY;
}

TBounds OutlineBounds(const TOutline& Outline)
{
    TBounds Bounds;
    std::size_t Index = 0;
    TPoint Current;
    for (const TSegment Segment : Outline.Segments) {
        switch (Segment) {
        case TSegment::Move:
        case TSegment::Line:
            Current = Outline.Points[Index++];
            Bounds.Add(Current);
            break;
        case TSegment::Quad: {
            const TPoint C = Outline.Points[Index];
            const TPoint P = Outline.Points[Index + 1];
            Index += 2;
            // The same curve as a cubic: its control points two thirds of the way to C.
            const TPoint C1{Current.X + 2.0 / 3 * (C.X - Current.X), Current.Y + 2.0 / 3 * (C.Y - Current.Y)};
            const TPoint C2{P.X + 2.0 / 3 * (C.X - P.X), P.Y + 2.0 / 3 * (C.Y - P.Y)};
            // The end point goes in before the extremes, which widen the box but don't make it
            // valid.
            Bounds.Add(P);
            AddCubicExtremes(Current.X, C1.X, C2.X, P.X, Bounds.MinX, Bounds.MaxX);
            AddCubicExtremes(Current.Y, C1.Y, C2.Y, P.Y, Bounds.MinY, Bounds.MaxY);
            Current = P;
            break;
        }
        case TSegment::Cubic: {
            const TPoint C1 = Outline.Points[Index];
            const TPoint C2 = Outline.Points[Index + 1];
            const TPoint P = Outline.Points[Index + 2];
            Index += 3;
            Bounds.Add(P);
            AddCubicExtremes(Current.X, C1.X, C2.X, P.X, Bounds.MinX, Bounds.MaxX);
            AddCubicExtremes(Current.Y, C1.Y, C2.Y, P.Y, Bounds.MinY, Bounds.MaxY);
            Current = P;
            break;
        }
        case TSegment::Close:
            break;
        }
    }
    return Bounds;
}

// Infinity and NaN give 256, anything below 1 gives 1. A fraction is cut off, so callers round up
// first.
int PieceCount(double Count)
{
    constexpr double MaxPieces = 256;
    return static_cast<int>(std::clamp(std::isfinite(Count) ? Count : MaxPieces, 1.0, MaxPieces));
}

// TGather has no Curve, so WalkFlattened passes it points alone. Start always comes before To and
// End, which is what makes Lines.back() valid there.
std::vector<TPolyline> FlattenOutline(const TOutline& Outline, double Tolerance)
{
    struct TGather {
        std::vector<TPolyline> Lines;
        void Start(TPoint P) { Lines.push_back({{P}, false}); }
        void To(TPoint P) { Lines.back().Points.push_back(P); }
        void End(bool Closed) { Lines.back().Closed = Closed; }
    } Gather;
    WalkFlattened(Outline, Tolerance, Gather);
    // A member of a local object isn't moved on return by itself; without std::move every polyline
    // would be copied.
    return std::move(Gather.Lines);
}

} // namespace quillmere::detail
