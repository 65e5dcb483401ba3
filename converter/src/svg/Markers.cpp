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

// One command of a sub-path: where it ends, and its directions at its start and end,
// zero where it has no length.
struct TPiece {
    TPoint To;
    TPoint StartDirection;
    TPoint EndDirection;
};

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
    if (std::abs(A - B) > 180)
        A += 360;
    return (A + B) / 2;
}

// Adds the vertices of the sub-path from Start through Pieces to Vertices.
void AddSubpath(TPoint Start, const std::vector<TPiece>& Pieces, bool Closed, std::vector<TMarkerVertex>& Vertices)
{
    const std::size_t Count = Pieces.size();
    if (Count == 0) {
        Vertices.push_back({Start, 0});
        return;
    }
    // A piece without length takes the direction of the nearest one with length: at its
    // start the next one's start, failing that the last one's end; at its end the reverse.
    std::vector<TPoint> NextStart(Count), LastEnd(Count);
    for (std::size_t I = Count; I-- > 0;)
        NextStart[I] = !IsZero(Pieces[I].StartDirection) || I + 1 == Count ? Pieces[I].StartDirection : NextStart[I + 1];
    for (std::size_t I = 0; I < Count; ++I)
        LastEnd[I] = !IsZero(Pieces[I].EndDirection) || I == 0 ? Pieces[I].EndDirection : LastEnd[I - 1];
    const auto StartOf = [&](std::size_t I) {
        return !IsZero(NextStart[I]) ? NextStart[I] : I > 0 ? LastEnd[I - 1] : TPoint{};
    };
    const auto EndOf = [&](std::size_t I) {
        return !IsZero(LastEnd[I]) ? LastEnd[I] : I + 1 < Count ? NextStart[I + 1] : TPoint{};
    };
    const double Around = Bisect(EndOf(Count - 1), StartOf(0));
    Vertices.push_back({Start, Closed ? Around : AngleOf(StartOf(0))});
    for (std::size_t I = 0; I + 1 < Count; ++I)
        Vertices.push_back({Pieces[I].To, Bisect(EndOf(I), StartOf(I + 1))});
    Vertices.push_back({Pieces[Count - 1].To, Closed ? Around : AngleOf(EndOf(Count - 1))});
}

} // namespace

std::vector<TMarkerVertex> MarkerVertices(const TOutline& Outline, const std::vector<std::size_t>& ArcPieces)
{
    std::vector<TMarkerVertex> Vertices;
    std::vector<TPiece> Pieces;
    TPoint Current, Start;
    bool Begun = false;
    std::size_t Next = 0, Arc = 0;
    for (std::size_t I = 0; I < Outline.Segments.size(); ++I) {
        const TSegment Segment = Outline.Segments[I];
        if (Segment == TSegment::Move) {
            if (Begun)
                AddSubpath(Start, Pieces, false, Vertices);
            Pieces.clear();
            Current = Start = Outline.Points[Next++];
            Begun = true;
            continue;
        }
        // What follows a closepath without a moveto begins a sub-path where the closed one began.
        if (!Begun) {
            if (Segment == TSegment::Close)
                continue;
            Start = Current;
            Begun = true;
        }
        TPiece Piece;
        switch (Segment) {
        case TSegment::Line:
            Piece.To = Outline.Points[Next++];
            Piece.StartDirection = Piece.EndDirection = Difference(Piece.To, Current);
            break;
        case TSegment::Quad: {
            const TPoint C = Outline.Points[Next];
            Piece.To = Outline.Points[Next + 1];
            Next += 2;
            Piece.StartDirection = FirstNonZero({Difference(C, Current), Difference(Piece.To, Current)});
            Piece.EndDirection = FirstNonZero({Difference(Piece.To, C), Difference(Piece.To, Current)});
            break;
        }
        case TSegment::Cubic: {
            const TPoint C1 = Outline.Points[Next], C2 = Outline.Points[Next + 1];
            Piece.To = Outline.Points[Next + 2];
            Next += 3;
            Piece.StartDirection =
                FirstNonZero({Difference(C1, Current), Difference(C2, Current), Difference(Piece.To, Current)});
            Piece.EndDirection =
                FirstNonZero({Difference(Piece.To, C2), Difference(Piece.To, C1), Difference(Piece.To, Current)});
            break;
        }
        default:
            Piece.To = Start;
            Piece.StartDirection = Piece.EndDirection = Difference(Start, Current);
            break;
        }
        Current = Piece.To;
        while (Arc < ArcPieces.size() && ArcPieces[Arc] < I)
            ++Arc;
        if (Arc < ArcPieces.size() && ArcPieces[Arc] == I && !Pieces.empty()) {
            Pieces.back().To = Piece.To;
            Pieces.back().EndDirection = Piece.EndDirection;
        } else {
            Pieces.push_back(Piece);
        }
        if (Segment == TSegment::Close) {
            AddSubpath(Start, Pieces, true, Vertices);
            Pieces.clear();
            Begun = false;
        }
    }
    if (Begun)
        AddSubpath(Start, Pieces, false, Vertices);
    return Vertices;
}

TMatrix TMarkerFrame::ContentMatrix() const
{
    TMatrix Scale;
    if (Box) {
        const TViewportMapping Fit = FitViewBox(*Box, Aspect, 0, 0, Width, Height);
        Scale = Scaling(Fit.ScaleX, Fit.ScaleY);
    }
    return Scale * Translation(-Reference.X, -Reference.Y);
}

TOutline TMarkerFrame::ClipOutline() const
{
    return Box ? RectangleOutline(Box->MinX, Box->MinY, Box->Width, Box->Height) : RectangleOutline(0, 0, Width, Height);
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
    if (Orient != "auto" && !Frame.ReverseAtStart)
        Frame.Angle = ParseAngle(Orient).value_or(0);
    Frame.Box = ParseViewBox(Marker.attribute("viewBox").value());
    Frame.Aspect = ParseAspectRatio(Marker.attribute("preserveAspectRatio").value()).value_or(TAspectRatio{});
    const TViewport Content = Frame.ContentViewport(View.FontSize);
    Frame.Reference = {Length("refX", TAxis::X, Content, 0), Length("refY", TAxis::Y, Content, 0)};
    const std::string_view Overflow = Marker.attribute("overflow").value();
    Frame.Clipped = Overflow != "visible" && Overflow != "auto";
    return Frame;
}

} // namespace quillmere::detail
