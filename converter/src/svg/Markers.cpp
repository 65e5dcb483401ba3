/*
 * Walks an outline's sub-paths, giving each vertex the angle its marker takes, and reads from a
 * marker element the frame that places its content. TMarkerVertices::Next keeps its TPieceReader
 * one piece ahead of the vertex it reports, since a join needs the directions on both sides.
 * Longer looks ahead use copies of the reader, which share the outline and arc list by pointer, so
 * both must outlive them. ReadMarkerFrame fills the fields from which TMarkerFrame's methods
 * derive matrix, clip and viewport.
 */
#include "svg/Markers.h"

#include "values/Angle.h"
#include "viewport/Viewport.h"

#include <quillmere/Ascii.h>

#include <cmath>
#include <initializer_list>
#include <numbers>
#include <string_view>

namespace quillmere::detail {
namespace {

bool IsZero(TPoint V)
{
    return V.X == 0 && V.Y == 0;
}

TPoint Difference(TPoint To, TPoint From)
{
    return {To.X - From.X, To.Y - From.Y};
}

// The first of Vectors that is not zero; zero where all are.
TPoint FirstNonZero(std::initializer_list<TPoint> Vectors)
{
    for (const TPoint V : Vectors)
        if (!IsZero(V))
            return V;
    return {};
}

double AngleOf(TPoint V)
{
    return IsZero(V) ? 0 : std::atan2(V.Y, V.X) * 180 / std::numbers::pi;
}

// The direction halfway between In and Out, the shorter way round.
double Bisect(TPoint In, TPoint Out)
{
    double A = AngleOf(In);
    const double B = AngleOf(Out);
    // Averaging angles over 180 apart would point the opposite way: 170 and -170 become 530 and
    // -170, whose mean is 180 and not 0.
    if (std::abs(A - B) > 180)
        A += 360;
    return (A + B) / 2;
}

} // namespace

TPieceReader::TPieceReader(const TOutline& Outline, const std::vector<std::size_t>& ArcPieces)
    : Outline(&Outline), ArcPieces(&ArcPieces)
{
}

bool TPieceReader::NextSubpath(TPoint& At)
{
    const std::vector<TSegment>& Segments = Outline->Segments;
    // A closepath right after another closes nothing.
    while (Segment < Segments.size() && Segments[Segment] == TSegment::Close)
        ++Segment;
    if (Segment == Segments.size())
        return false;
    // What follows a closepath without a moveto begins where the closed sub-path began.
    if (Segments[Segment] == TSegment::Move) {
        Current = Outline->Points[Point++];
        ++Segment;
    }
    Start = At = Current;
    Ended = ClosedByClose = false;
    return true;
}

// Point must advance by what each kind of segment uses, two for a quad, three for a cubic, none
// for a closepath and one otherwise, or later pieces read the wrong coordinates.
bool TPieceReader::NextPiece(TMarkerPiece& Piece)
{
    const std::vector<TSegment>& Segments = Outline->Segments;
    const std::vector<TPoint>& Points = Outline->Points;
    if (Ended || Segment == Segments.size() || Segments[Segment] == TSegment::Move) {
        Ended = true;
        return false;
    }
    bool First = true;
    do {
        const TSegment Kind = Segments[Segment++];
        TMarkerPiece Part;
        switch (Kind) {
        case TSegment::Quad: {
            const TPoint C = Points[Point];
            Part.To = Points[Point + 1];
            Point += 2;
            Part.StartDirection = FirstNonZero({Difference(C, Current), Difference(Part.To, Current)});
            Part.EndDirection = FirstNonZero({Difference(Part.To, C), Difference(Part.To, Current)});
            break;
        }
        case TSegment::Cubic: {
            const TPoint C1 = Points[Point], C2 = Points[Point + 1];
            Part.To = Points[Point + 2];
            Point += 3;
            // A control point may coincide with an end, leaving no tangent there; the next point
            // along then gives it, so with C1 on Current the curve leaves towards C2.
            Part.StartDirection =
                FirstNonZero({Difference(C1, Current), Difference(C2, Current), Difference(Part.To, Current)});
            Part.EndDirection =
                FirstNonZero({Difference(Part.To, C2), Difference(Part.To, C1), Difference(Part.To, Current)});
            break;
        }
        default:
            Part.To = Kind == TSegment::Close ? Start : Points[Point++];
            Part.StartDirection = Part.EndDirection = Difference(Part.To, Current);
            Ended = ClosedByClose = Kind == TSegment::Close;
            break;
        }
        Current = Part.To;
        // Curves merged into one arc keep the first one's start direction and take the last one's
        // end.
        if (First) {
            Piece = Part;
        } else {
            Piece.To = Part.To;
            Piece.EndDirection = Part.EndDirection;
        }
        First = false;
        // Segment is by now the index of the segment to come, and ArcPieces must be ascending.
        // With a moveto at 0 and ArcPieces {2, 3}, segments 1 to 3 come out as one piece.
        while (Arc < ArcPieces->size() && (*ArcPieces)[Arc] < Segment)
            ++Arc;
    } while (Arc < ArcPieces->size() && (*ArcPieces)[Arc] == Segment);
    return true;
}

TPoint TMarkerVertices::StartDirectionOf(const TMarkerPiece& Last, const TPieceReader& Ahead)
{
    if (!IsZero(Last.StartDirection))
        return Last.StartDirection;
    // The pieces without length in a row share what lies after them: each is read ahead once.
    if (FoundAt <= Read) {
        // If pieces 3 and 4 have no length and 5 has, the call for piece 3 sets FoundAt to 5, and
        // the call for piece 4 reuses FoundAhead because 5 is above Read.
        TPieceReader Reader = Ahead;
        TMarkerPiece Next;
        FoundAhead = {};
        FoundAt = Read;
        while (Reader.NextPiece(Next)) {
            ++FoundAt;
            if (!IsZero(Next.StartDirection)) {
                FoundAhead = Next.StartDirection;
                break;
            }
        }
        // With no direction left ahead, the largest value stops further searches until Next resets
        // FoundAt for a new sub-path.
        if (IsZero(FoundAhead))
            FoundAt = static_cast<std::size_t>(-1);
    }
    return FoundAhead;
}

bool TMarkerVertices::Next(TMarkerVertex& Vertex)
{
    if (!InSubpath) {
        TPoint Start;
        if (!Reader.NextSubpath(Start))
            return false;
        // The sub-path's closing and first directions, read ahead, turn its start.
        TPieceReader Ahead = Reader;
        TMarkerPiece Next;
        TPoint FirstStart, LastEnd;
        while (Ahead.NextPiece(Next)) {
            if (IsZero(FirstStart))
                FirstStart = Next.StartDirection;
            if (!IsZero(Next.EndDirection))
                LastEnd = Next.EndDirection;
        }
        Closed = Ahead.Closed();
        Around = Bisect(LastEnd, FirstStart);
        Behind = {};
        FoundAt = 0;
        // A lone moveto leaves InSubpath false, so the next call moves on to the next sub-path.
        InSubpath = Reader.NextPiece(Piece);
        Read = InSubpath ? 1 : 0;
        Vertex = {Start, Closed ? Around : AngleOf(FirstStart)};
        return true;
    }
    // Pieces without length leave Behind as it was, so their ends take the last real direction.
    if (!IsZero(Piece.EndDirection))
        Behind = Piece.EndDirection;
    TMarkerPiece Following;
    if (!Reader.NextPiece(Following)) {
        InSubpath = false;
        Vertex = {Piece.To, Closed ? Around : AngleOf(Behind)};
        return true;
    }
    ++Read;
    const TPoint Ahead = StartDirectionOf(Following, Reader);
    // A side without a direction borrows the other's, so the result is that direction and not a
    // mean with 0.
    Vertex = {Piece.To, Bisect(!IsZero(Behind) ? Behind : Ahead, !IsZero(Ahead) ? Ahead : Behind)};
    Piece = Following;
    return true;
}

TMatrix TMarkerFrame::ContentMatrix() const
{
    // The fit's translation is not needed, as the reference point goes to the origin anyway. The
    // shift applies before the scale: with refX 5 and scale 0.3, content x 10 lands on 1.5.
    TMatrix Scale;
    if (Box) {
        const TViewportMapping Fit = FitViewBox(*Box, Aspect, 0, 0, Width, Height);
        Scale = Scaling(Fit.ScaleX, Fit.ScaleY);
    }
    return Scale * Translation(-Reference.X, -Reference.Y);
}

TOutline TMarkerFrame::ClipOutline() const
{
    if (!Box)
        return RectangleOutline(0, 0, Width, Height);
    // The viewport, where a viewBox that keeps its aspect leaves room beside it or cuts it.
    const TViewportMapping Fit = FitViewBox(*Box, Aspect, 0, 0, Width, Height);
    // Maps the viewport back through the fit, whose scales must not be zero: a width of 20 fitted
    // with scale 1 and shift 5 is clipped from -5 to 15.
    return RectangleOutline(-Fit.TranslateX / Fit.ScaleX, -Fit.TranslateY / Fit.ScaleY, Width / Fit.ScaleX,
                            Height / Fit.ScaleY);
}

TViewport TMarkerFrame::ContentViewport(double FontSize) const
{
    return Box ? TViewport{Box->Width, Box->Height, FontSize} : TViewport{Width, Height, FontSize};
}

TMarkerFrame ReadMarkerFrame(pugi::xml_node Marker, const TViewport& View)
{
    TMarkerFrame Frame;
    const auto Length = [&](const char* Name, TAxis Axis, const TViewport& Of, double Default) {
        const pugi::xml_attribute Given = Marker.attribute(Name);
        return Given ? ParseLength(Given.value(), Axis, Of).value_or(Default) : Default;
    };
    Frame.Width = Length("markerWidth", TAxis::X, View, 3);
    Frame.Height = Length("markerHeight", TAxis::Y, View, 3);
    Frame.StrokeWidthUnits = ascii::Trim(Marker.attribute("markerUnits").value()) != "userSpaceOnUse";
    const std::string_view Orient = ascii::Trim(Marker.attribute("orient").value());
    Frame.ReverseAtStart = Orient == "auto-start-reverse";
    // Angle stays empty for both auto forms; another value that does not parse gives 0.
    if (Orient != "auto" && !Frame.ReverseAtStart)
        Frame.Angle = ParseAngle(Orient).value_or(0);
    Frame.Box = ParseViewBox(Marker.attribute("viewBox").value());
    Frame.Aspect = ParseAspectRatio(Marker.attribute("preserveAspectRatio").value()).value_or(TAspectRatio{});
    // Width, Height and Box must be set by now, since refX and refY take percentages of the
    // viewBox where there is one: 50% of a width of 10 is 5.
    const TViewport Content = Frame.ContentViewport(View.FontSize);
    Frame.Reference = {Length("refX", TAxis::X, Content, 0), Length("refY", TAxis::Y, Content, 0)};
    const std::string_view Overflow = Marker.attribute("overflow").value();
    // A missing overflow reads as empty and so clips.
    Frame.Clipped = Overflow != "visible" && Overflow != "auto";
    return Frame;
}

} // namespace quillmere::detail
