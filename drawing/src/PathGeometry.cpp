/*
 * Turns parsed Android path commands into absolute move, line, cubic and close segments, and
 * trims, inspects or passes on the result. BuildGeometry walks the commands and sends each through
 * a TPathWriter, which rewrites quadratics as cubics; arcs become cubics in DrawArc and
 * ArcToBezier. The writer opens every contour with a move before a line or cubic is stored, and
 * the later walks over the segments rely on that. Coordinates lie in one flat list beside the
 * segment kinds, so each walk must advance by exactly what a segment stored: two floats for a move
 * or line, six for a cubic, none for a close. TrimPath flattens the first contour that has a
 * length and writes the wanted stretch through the same writer.
 */
#include "PathGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace quillmere::drawing {

namespace {

using TSegment = TPathGeometry::TSegment;

// Skia's path calls, the relative ones from its last point; a close leaves the last point at the
// contour's start.
class TPathWriter {
public:
    // Keeps a reference, so Geometry must outlive the writer. The last point starts at 0, 0 with
    // no contour open, so a line written before any move begins at the origin.
    explicit TPathWriter(TPathGeometry& Geometry) : FGeometry(Geometry) {}

    void MoveTo(float X, float Y)
    {
        FInContour = true;
        Add(TSegment::Move, {X, Y});
        FStartX = FLastX = X;
        FStartY = FLastY = Y;
    }
    void LineTo(float X, float Y)
    {
        StartContour();
        Add(TSegment::Line, {X, Y});
        FLastX = X;
        FLastY = Y;
    }
    void CubicTo(float X1, float Y1, float X2, float Y2, float X3, float Y3)
    {
        StartContour();
        Add(TSegment::Cubic, {X1, Y1, X2, Y2, X3, Y3});
        FLastX = X3;
        FLastY = Y3;
    }
    // Cairo has no quadratic: the same curve, raised to a cubic.
    void QuadTo(float X1, float Y1, float X2, float Y2)
    {
        const float X0 = FLastX;
        const float Y0 = FLastY;
        // Each control point lies two thirds of the way from an end point to the quadratic's one:
        // from 0,0 over 3,3 to 6,0 they become 2,2 and 4,2. The start is copied first because
        // CubicTo may insert a move and then changes the last point.
        CubicTo(X0 + 2.0f / 3 * (X1 - X0), Y0 + 2.0f / 3 * (Y1 - Y0), X2 + 2.0f / 3 * (X1 - X2),
                Y2 + 2.0f / 3 * (Y1 - Y2), X2, Y2);
    }
    void Close()
    {
        // Recorded even when no contour is open, so path data that begins with "z" gives a close
        // with no move before it; FirstContour has to allow for that.
        Add(TSegment::Close, {});
        FInContour = false;
        FLastX = FStartX;
        FLastY = FStartY;
    }
    void RMoveTo(float Dx, float Dy) { MoveTo(FLastX + Dx, FLastY + Dy); }
    void RLineTo(float Dx, float Dy) { LineTo(FLastX + Dx, FLastY + Dy); }
    void RCubicTo(float X1, float Y1, float X2, float Y2, float X3, float Y3)
    {
        CubicTo(FLastX + X1, FLastY + Y1, FLastX + X2, FLastY + Y2, FLastX + X3, FLastY + Y3);
    }
    void RQuadTo(float X1, float Y1, float X2, float Y2) { QuadTo(FLastX + X1, FLastY + Y1, FLastX + X2, FLastY + Y2); }

private:
    // Skia starts a contour drawn without a move at the last point, cairo would start it at the
    // segment's end.
    void StartContour()
    {
        if (!FInContour)
            MoveTo(FLastX, FLastY);
    }

    void Add(TSegment Segment, std::initializer_list<float> Points)
    {
        FGeometry.Segments.push_back(Segment);
        for (const float Point : Points) {
            FGeometry.Points.push_back(Point);
            // Once cleared, the flag stays cleared: one infinite or not-a-number coordinate marks
            // the whole geometry.
            if (!std::isfinite(Point))
                FGeometry.Finite = false;
        }
    }

    TPathGeometry& FGeometry;
    float FStartX = 0;
    float FStartY = 0;
    float FLastX = 0;
    float FLastY = 0;
    bool FInContour = false;
};

// Draws the ellipse arc with centre Cx, Cy and radii A, B, turned by Theta radians, from the angle
// Start through Sweep, as cubics. E1x, E1y is the arc's first point, where the writer already is
// expected to stand; the sign of Sweep gives the direction.
void ArcToBezier(TPathWriter& Writer, double Cx, double Cy, double A, double B, double E1x, double E1y,
                 double Theta, double Start, double Sweep)
{
    // At most a quarter of a half-turn per cubic. Radii of zero leave the sweep not a number,
    // which a device's conversion to int turns into no segment at all.
    if (!std::isfinite(Sweep))
        return;
    // A quarter turn, pi / 2, gives 2 segments and a whole turn 8. A sweep of zero gives none, and
    // the not-a-number AnglePerSegment that follows from it is then never used.
    const int Segments = static_cast<int>(std::ceil(std::fabs(Sweep * 4 / std::numbers::pi)));
    double Eta1 = Start;
    const double CosTheta = std::cos(Theta);
    const double SinTheta = std::sin(Theta);
    const double CosEta1 = std::cos(Eta1);
    const double SinEta1 = std::sin(Eta1);
    // The ellipse's derivative by angle at the segment's start, which gives the direction and
    // length of the tangent there; Ep2x, Ep2y is the same at its end.
    double Ep1x = (-A * CosTheta * SinEta1) - (B * SinTheta * CosEta1);
    double Ep1y = (-A * SinTheta * SinEta1) + (B * CosTheta * CosEta1);
    const double AnglePerSegment = Sweep / Segments;
    for (int I = 0; I < Segments; ++I) {
        const double Eta2 = Eta1 + AnglePerSegment;
        const double SinEta2 = std::sin(Eta2);
        const double CosEta2 = std::cos(Eta2);
        const double E2x = Cx + (A * CosTheta * CosEta2) - (B * SinTheta * SinEta2);
        const double E2y = Cy + (A * SinTheta * CosEta2) + (B * CosTheta * SinEta2);
        const double Ep2x = -A * CosTheta * SinEta2 - B * SinTheta * CosEta2;
        const double Ep2y = -A * SinTheta * SinEta2 + B * CosTheta * CosEta2;
        const double TanDiff2 = std::tan((Eta2 - Eta1) / 2);
        // The share of each tangent that the control points stand off from the end points, about
        // 0.265 for an eighth of a turn. It is negative for a negative step, which turns the
        // control points to the right side for an arc drawn backwards.
        const double Alpha = std::sin(Eta2 - Eta1) * (std::sqrt(4 + (3 * TanDiff2 * TanDiff2)) - 1) / 3;
        Writer.CubicTo(static_cast<float>(E1x + Alpha * Ep1x), static_cast<float>(E1y + Alpha * Ep1y),
                       static_cast<float>(E2x - Alpha * Ep2x), static_cast<float>(E2y - Alpha * Ep2y),
                       static_cast<float>(E2x), static_cast<float>(E2y));
        // The end of this segment, with its tangent, is the start of the next, so neighbouring
        // cubics meet without a gap or a kink.
        Eta1 = Eta2;
        E1x = E2x;
        E1y = E2y;
        Ep1x = Ep2x;
        Ep1y = Ep2y;
    }
}

// Android's own arc arithmetic, radii and all as given: it takes no absolute value of the radii
// and gives up on coincident end points.
void DrawArc(TPathWriter& Writer, float X0, float Y0, float X1, float Y1, float A, float B, float Theta,
             bool IsMoreThanHalf, bool IsPositiveArc)
{
    // Theta comes in degrees, as path data has it; from here on angles are radians.
    const double ThetaD = Theta * std::numbers::pi / 180.0f;
    const double CosTheta = std::cos(ThetaD);
    const double SinTheta = std::sin(ThetaD);
    // Turns both end points back by Theta and divides by the radii, which makes the ellipse a
    // circle of radius 1. The centre and the angles are worked out in that space and only the
    // centre is taken back afterwards.
    const double X0p = (X0 * CosTheta + Y0 * SinTheta) / A;
    const double Y0p = (-X0 * SinTheta + Y0 * CosTheta) / B;
    const double X1p = (X1 * CosTheta + Y1 * SinTheta) / A;
    const double Y1p = (-X1 * SinTheta + Y1 * CosTheta) / B;
    const double Dx = X0p - X1p;
    const double Dy = Y0p - Y1p;
    const double Xm = (X0p + X1p) / 2;
    const double Ym = (Y0p + Y1p) / 2;
    const double Dsq = Dx * Dx + Dy * Dy;
    if (Dsq == 0.0)
        return;
    // A chord of the unit circle is at most 2 long, so Dsq above 4 makes this negative: the radii
    // are too small to reach both points.
    const double Disc = 1.0 / Dsq - 1.0 / 4.0;
    if (Disc < 0.0) {
        // Grows both radii alike until the chord just fits. From 0,0 to 10,0 with radii of 1, Dsq
        // is 100 and the radii become about 5.000025. Dividing by slightly less than 2 leaves the
        // chord just under the diameter, so that rounding does not make Disc negative again in the
        // repeated call.
        const float Adjust = static_cast<float>(std::sqrt(Dsq) / 1.99999);
        DrawArc(Writer, X0, Y0, X1, Y1, A * Adjust, B * Adjust, Theta, IsMoreThanHalf, IsPositiveArc);
        return;
    }
    // Two unit circles pass through both points, their centres on either side of the chord's
    // middle. S times the chord, turned by a right angle, is the step from the middle to a centre.
    const double S = std::sqrt(Disc);
    const double Sdx = S * Dx;
    const double Sdy = S * Dy;
    double Cx = 0;
    double Cy = 0;
    // The two flags together pick the centre: equal flags take one side of the chord, differing
    // flags the other.
    if (IsMoreThanHalf == IsPositiveArc) {
        Cx = Xm - Sdy;
        Cy = Ym + Sdx;
    } else {
        Cx = Xm + Sdy;
        Cy = Ym - Sdx;
    }
    const double Eta0 = std::atan2(Y0p - Cy, X0p - Cx);
    const double Eta1 = std::atan2(Y1p - Cy, X1p - Cx);
    // The difference of two atan2 results may run the wrong way round, so a whole turn is added or
    // taken off to give it the sign asked for. From 170 to -170 degrees it is -340, which becomes
    // 20 for a positive arc.
    double Sweep = Eta1 - Eta0;
    if (IsPositiveArc != (Sweep >= 0)) {
        if (Sweep > 0)
            Sweep -= 2 * std::numbers::pi;
        else
            Sweep += 2 * std::numbers::pi;
    }
    Cx *= A;
    Cy *= B;
    // The rotation needs the old Cx for both coordinates, and the next line overwrites it.
    const double Tcx = Cx;
    Cx = Cx * CosTheta - Cy * SinTheta;
    Cy = Tcx * SinTheta + Cy * CosTheta;
    ArcToBezier(Writer, Cx, Cy, A, B, X0, Y0, ThetaD, Eta0, Sweep);
}

// Asked of the previous command by "s" and "S", which reflect a control point only after another
// cubic; IsQuad serves "t" and "T" likewise.
bool IsCubic(char Verb)
{
    return Verb == 'c' || Verb == 's' || Verb == 'C' || Verb == 'S';
}

bool IsQuad(char Verb)
{
    return Verb == 'q' || Verb == 't' || Verb == 'Q' || Verb == 'T';
}

// Steps a cubic is measured in: finer than a pixel at icon sizes.
constexpr int CubicSteps = 16;

struct TPoint {
    float X = 0;
    float Y = 0;
};

// The first contour of Geometry with a length, flattened, its closing side included.
std::vector<TPoint> FirstContour(const TPathGeometry& Geometry)
{
    std::vector<TPoint> Contour;
    // True once some point differs from the first. A contour that only stays on its starting point
    // has no length and is passed over.
    const auto HasLength = [&] {
        for (std::size_t I = 1; I < Contour.size(); ++I)
            if (Contour[I].X != Contour[0].X || Contour[I].Y != Contour[0].Y)
                return true;
        return false;
    };
    const float* P = Geometry.Points.data();
    for (const TSegment Segment : Geometry.Segments) {
        switch (Segment) {
        case TSegment::Move:
            // A move ends the contour gathered so far. If that had a length it is the answer,
            // otherwise gathering starts afresh from the new point.
            if (HasLength())
                return Contour;
            Contour.assign(1, TPoint{P[0], P[1]});
            P += 2;
            break;
        case TSegment::Line:
            Contour.push_back({P[0], P[1]});
            P += 2;
            break;
        case TSegment::Cubic: {
            // Needs a point to start from, which the writer's move before each cubic provides. It
            // is a copy, since push_back may move the vector's storage.
            const TPoint P0 = Contour.back();
            for (int Step = 1; Step <= CubicSteps; ++Step) {
                const float T = static_cast<float>(Step) / CubicSteps;
                const float U = 1 - T;
                // The Bernstein weights of the four points, which add up to 1; at the last step T
                // is 1, so the piece ends on the cubic's own end point.
                const float A = U * U * U;
                const float B = 3 * U * U * T;
                const float C = 3 * U * T * T;
                const float D = T * T * T;
                Contour.push_back({A * P0.X + B * P[0] + C * P[2] + D * P[4], A * P0.Y + B * P[1] + C * P[3] + D * P[5]});
            }
            P += 6;
            break;
        }
        case TSegment::Close:
            if (Contour.empty())
                break;
            // The closing side is a real side here and counts towards the length that a trim
            // measures.
            Contour.push_back(Contour.front());
            if (HasLength())
                return Contour;
            break;
        }
    }
    // Callers get an empty contour, never a lone point, when nothing in the geometry has a length.
    if (!HasLength())
        Contour.clear();
    return Contour;
}

// Appends the piece of Contour from length Start to length End, as an open contour of its own.
void AppendPiece(TPathWriter& Writer, const std::vector<TPoint>& Contour, double Start, double End)
{
    // Length of the sides already passed, so the current side covers Walked to Walked + Length.
    // With two sides of 10, a piece from 5 to 15 starts in the middle of the first side, runs to
    // its end and stops in the middle of the second.
    double Walked = 0;
    bool Started = false;
    for (std::size_t I = 1; I < Contour.size(); ++I) {
        const TPoint A = Contour[I - 1];
        const TPoint B = Contour[I];
        const double Length = std::hypot(B.X - A.X, B.Y - A.Y);
        const auto At = [&](double Distance) {
            // The test keeps a side of no length from dividing by zero, and the clamp keeps the
            // point on the side.
            const double T = Length > 0 ? std::clamp((Distance - Walked) / Length, 0.0, 1.0) : 0.0;
            return TPoint{static_cast<float>(A.X + T * (B.X - A.X)), static_cast<float>(A.Y + T * (B.Y - A.Y))};
        };
        if (!Started && Walked + Length >= Start) {
            const TPoint First = At(Start);
            Writer.MoveTo(First.X, First.Y);
            Started = true;
        }
        if (Started) {
            // Checked on the side where the piece started as well, since a short piece may end
            // there. If End lies past the contour's length, the loop runs out and the piece ends
            // at the last point.
            if (Walked + Length >= End) {
                const TPoint Last = At(End);
                Writer.LineTo(Last.X, Last.Y);
                return;
            }
            Writer.LineTo(B.X, B.Y);
        }
        Walked += Length;
    }
}

} // namespace

TPathGeometry TrimPath(const TPathGeometry& Geometry, float Start, float End, float Offset)
{
    // The whole path comes back untouched, with all its contours and true curves, and Offset has
    // no effect. Any other trim keeps only the first contour with a length, as straight pieces.
    if (Start == 0.0f && End == 1.0f)
        return Geometry;
    TPathGeometry Trimmed;
    if (Start == End)
        return Trimmed;
    const std::vector<TPoint> Contour = FirstContour(Geometry);
    double Length = 0;
    for (std::size_t I = 1; I < Contour.size(); ++I)
        Length += std::hypot(Contour[I].X - Contour[I - 1].X, Contour[I].Y - Contour[I - 1].Y);
    // Offset shifts both ends round the contour, and fmod drops whole turns. On a length of 8, a
    // Start of 0.5, an End of 1 and an Offset of 0.25 give From 6 and To 2.
    const float From = static_cast<float>(Length) * std::fmod(Start + Offset, 1.0f);
    const float To = static_cast<float>(Length) * std::fmod(End + Offset, 1.0f);
    TPathWriter Writer(Trimmed);
    // The stretch runs over the contour's start, so it is drawn as two separate contours: in that
    // example 6 to 8, then 0 to 2.
    if (From > To) {
        AppendPiece(Writer, Contour, From, Length);
        // An End of 1 without an offset wraps to 0, and the first piece alone is then the whole
        // stretch.
        if (To > 0)
            AppendPiece(Writer, Contour, 0, To);
    } else {
        AppendPiece(Writer, Contour, From, To);
    }
    return Trimmed;
}

TPathGeometry BuildGeometry(const TPathData& Data)
{
    TPathGeometry Geometry;
    TPathWriter Writer(Geometry);
    // The current point is tracked apart from the writer's last point. The relative line and curve
    // verbs draw from the writer's, while "H", "V", the reflections and the arcs use this one, so
    // every case has to update it along with its drawing call.
    float CurrentX = 0;
    float CurrentY = 0;
    // The last control point, meant for a following smooth curve. Lines leave it stale, which does
    // no harm: it is read only when the previous command was a curve of the same family, and that
    // has just set it.
    float CtrlPointX = 0;
    float CtrlPointY = 0;
    float SegmentStartX = 0;
    float SegmentStartY = 0;
    char PreviousCommand = 'm';
    for (const TPathData::TCommand& Command : Data.Commands) {
        const char Verb = Command.Verb;
        if (Verb == 'z' || Verb == 'Z') {
            Writer.Close();
            CurrentX = CtrlPointX = SegmentStartX;
            CurrentY = CtrlPointY = SegmentStartY;
            // Drawing that goes on after a close without a move of its own starts a new contour
            // here. When nothing follows, a lone move is left at the end.
            Writer.MoveTo(CurrentX, CurrentY);
        }
        const std::size_t Arity = CommandArity(Verb);
        // One turn per whole set of numbers. A verb that takes none must not enter the loop, as K
        // would never advance.
        for (std::size_t K = 0; Arity != 0 && K < Command.Count; K += Arity) {
            const float* P = Data.Numbers.data() + Command.First + K;
            switch (Verb) {
            case 'm':
                CurrentX += P[0];
                CurrentY += P[1];
                // Further pairs after a move are lines: "m 1 1 2 0" moves to 1,1 and draws to 3,1.
                // Only the first pair sets the point that "z" returns to.
                if (K > 0) {
                    Writer.RLineTo(P[0], P[1]);
                } else {
                    Writer.RMoveTo(P[0], P[1]);
                    SegmentStartX = CurrentX;
                    SegmentStartY = CurrentY;
                }
                break;
            case 'M':
                CurrentX = P[0];
                CurrentY = P[1];
                if (K > 0) {
                    Writer.LineTo(P[0], P[1]);
                } else {
                    Writer.MoveTo(P[0], P[1]);
                    SegmentStartX = CurrentX;
                    SegmentStartY = CurrentY;
                }
                break;
            case 'l':
                Writer.RLineTo(P[0], P[1]);
                CurrentX += P[0];
                CurrentY += P[1];
                break;
            case 'L':
                Writer.LineTo(P[0], P[1]);
                CurrentX = P[0];
                CurrentY = P[1];
                break;
            case 'h':
                Writer.RLineTo(P[0], 0);
                CurrentX += P[0];
                break;
            case 'H':
                Writer.LineTo(P[0], CurrentY);
                CurrentX = P[0];
                break;
            case 'v':
                Writer.RLineTo(0, P[0]);
                CurrentY += P[0];
                break;
            case 'V':
                Writer.LineTo(CurrentX, P[0]);
                CurrentY = P[0];
                break;
            case 'c':
                Writer.RCubicTo(P[0], P[1], P[2], P[3], P[4], P[5]);
                // Relative numbers count from the point before this curve, so the control point
                // must be worked out before the current point moves on.
                CtrlPointX = CurrentX + P[2];
                CtrlPointY = CurrentY + P[3];
                CurrentX += P[4];
                CurrentY += P[5];
                break;
            case 'C':
                Writer.CubicTo(P[0], P[1], P[2], P[3], P[4], P[5]);
                CurrentX = P[4];
                CurrentY = P[5];
                CtrlPointX = P[2];
                CtrlPointY = P[3];
                break;
            case 's': {
                float ReflectiveX = 0;
                float ReflectiveY = 0;
                // The earlier control point mirrored through the current point, as an offset from
                // it: at 10,0 with a control point of 8,3 it is 2,-3. After anything but a cubic
                // it stays zero, which puts the first control point on the current point.
                if (IsCubic(PreviousCommand)) {
                    ReflectiveX = CurrentX - CtrlPointX;
                    ReflectiveY = CurrentY - CtrlPointY;
                }
                Writer.RCubicTo(ReflectiveX, ReflectiveY, P[0], P[1], P[2], P[3]);
                CtrlPointX = CurrentX + P[0];
                CtrlPointY = CurrentY + P[1];
                CurrentX += P[2];
                CurrentY += P[3];
                break;
            }
            case 'S': {
                float ReflectiveX = CurrentX;
                float ReflectiveY = CurrentY;
                if (IsCubic(PreviousCommand)) {
                    // The same mirroring in absolute terms: 10,0 and 8,3 give 12,-3.
                    ReflectiveX = 2 * CurrentX - CtrlPointX;
                    ReflectiveY = 2 * CurrentY - CtrlPointY;
                }
                Writer.CubicTo(ReflectiveX, ReflectiveY, P[0], P[1], P[2], P[3]);
                CtrlPointX = P[0];
                CtrlPointY = P[1];
                CurrentX = P[2];
                CurrentY = P[3];
                break;
            }
            case 'q':
                Writer.RQuadTo(P[0], P[1], P[2], P[3]);
                CtrlPointX = CurrentX + P[0];
                CtrlPointY = CurrentY + P[1];
                CurrentX += P[2];
                CurrentY += P[3];
                break;
            case 'Q':
                Writer.QuadTo(P[0], P[1], P[2], P[3]);
                CtrlPointX = P[0];
                CtrlPointY = P[1];
                CurrentX = P[2];
                CurrentY = P[3];
                break;
            case 't': {
                float ReflectiveX = 0;
                float ReflectiveY = 0;
                if (IsQuad(PreviousCommand)) {
                    ReflectiveX = CurrentX - CtrlPointX;
                    ReflectiveY = CurrentY - CtrlPointY;
                }
                Writer.RQuadTo(ReflectiveX, ReflectiveY, P[0], P[1]);
                // The reflected point itself is remembered, so each "t" in a row mirrors the one
                // before it.
                CtrlPointX = CurrentX + ReflectiveX;
                CtrlPointY = CurrentY + ReflectiveY;
                CurrentX += P[0];
                CurrentY += P[1];
                break;
            }
            case 'T': {
                float ReflectiveX = CurrentX;
                float ReflectiveY = CurrentY;
                if (IsQuad(PreviousCommand)) {
                    ReflectiveX = 2 * CurrentX - CtrlPointX;
                    ReflectiveY = 2 * CurrentY - CtrlPointY;
                }
                Writer.QuadTo(ReflectiveX, ReflectiveY, P[0], P[1]);
                CtrlPointX = ReflectiveX;
                CtrlPointY = ReflectiveY;
                CurrentX = P[0];
                CurrentY = P[1];
                break;
            }
            case 'a':
                // DrawArc wants absolute points, so the end is made absolute here; any flag other
                // than zero counts as set.
                DrawArc(Writer, CurrentX, CurrentY, P[5] + CurrentX, P[6] + CurrentY, P[0], P[1], P[2], P[3] != 0,
                        P[4] != 0);
                CurrentX += P[5];
                CurrentY += P[6];
                CtrlPointX = CurrentX;
                CtrlPointY = CurrentY;
                break;
            case 'A':
                DrawArc(Writer, CurrentX, CurrentY, P[5], P[6], P[0], P[1], P[2], P[3] != 0, P[4] != 0);
                CurrentX = P[5];
                CurrentY = P[6];
                CtrlPointX = CurrentX;
                CtrlPointY = CurrentY;
                break;
            }
            // Within one command too: a second pair after "s" or "t" reflects the first one's point.
            PreviousCommand = Verb;
        }
        // Covers commands for which the loop above did not run, so that an "s" after "C" and "z"
        // does not reflect.
        PreviousCommand = Verb;
    }
    return Geometry;
}

std::vector<std::pair<float, float>> StillContours(const TPathGeometry& Geometry, float Tolerance)
{
    std::vector<std::pair<float, float>> Still;
    const float* P = Geometry.Points.data();
    float StartX = 0, StartY = 0;
    bool Draws = false, Moves = false;
    const auto End = [&] {
        // Collects the start of a contour that draws something yet stays within Tolerance of that
        // start on both axes, such as "M5 5l0 0". A lone move draws nothing and is not reported.
        if (Draws && !Moves)
            Still.emplace_back(StartX, StartY);
        Draws = Moves = false;
    };
    const auto Reach = [&](const float* Point, int Count) {
        Draws = true;
        // Control points count as well, so a cubic that loops out and comes back to its start is
        // not still.
        for (int I = 0; I < Count; ++I)
            Moves = Moves || std::abs(Point[2 * I] - StartX) > Tolerance || std::abs(Point[2 * I + 1] - StartY) > Tolerance;
    };
    for (const TSegment Segment : Geometry.Segments) {
        switch (Segment) {
        case TSegment::Move:
            End();
            StartX = P[0];
            StartY = P[1];
            P += 2;
            break;
        case TSegment::Line:
            Reach(P, 1);
            P += 2;
            break;
        case TSegment::Cubic:
            Reach(P, 3);
            P += 6;
            break;
        case TSegment::Close:
            // A close alone counts as drawing: "M5 5z" reports 5,5.
            Draws = true;
            End();
            break;
        }
    }
    // The last contour may have no close or move after it to end it.
    End();
    return Still;
}

void AppendGeometry(cairo_t* Cairo, const TPathGeometry& Geometry)
{
    // Clears whatever path the context held, so a second call replaces the first geometry and does
    // not add to it. The coordinates go through the matrix in force during these calls; filling or
    // stroking is left to the caller.
    cairo_new_path(Cairo);
    const float* P = Geometry.Points.data();
    for (const TSegment Segment : Geometry.Segments) {
        switch (Segment) {
        case TSegment::Move:
            cairo_move_to(Cairo, P[0], P[1]);
            P += 2;
            break;
        case TSegment::Line:
            cairo_line_to(Cairo, P[0], P[1]);
            P += 2;
            break;
        case TSegment::Cubic:
            cairo_curve_to(Cairo, P[0], P[1], P[2], P[3], P[4], P[5]);
            P += 6;
            break;
        case TSegment::Close:
            cairo_close_path(Cairo);
            break;
        }
    }
}

} // namespace quillmere::drawing
