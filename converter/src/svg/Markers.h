// Markers: the vertices of a shape's outline that they stand on, and the attributes of a
// marker that place its content there.
#pragma once

#include "svg/Geometry.h"
#include "svg/ValueParsing.h"
#include "values/AspectRatio.h"
#include "values/ViewBox.h"

#include <pugixml.hpp>

#include <cstddef>
#include <optional>
#include <vector>

namespace quillmere::detail {

// A vertex of an outline: where it stands, and the direction in degrees that a marker
// with orient="auto" turns its x axis to.
struct TMarkerVertex {
    TPoint At;
    double Angle = 0;
};

// One segment of an outline as markers see it, an arc's curves taken as one: where it
// ends, and its directions at its start and end, zero where it has no length.
struct TMarkerPiece {
    TPoint To;
    TPoint StartDirection;
    TPoint EndDirection;
};

// Reads an outline's sub-paths piece by piece; a copy reads on from where the original stands.
class TPieceReader {
public:
    // Outline's pieces, ArcPieces naming the segments that go on with an arc (ParsePathData).
    TPieceReader(const TOutline& Outline, const std::vector<std::size_t>& ArcPieces);
    // Begins the next sub-path, at Start; false when there is none.
    bool NextSubpath(TPoint& Start);
    // The sub-path's next piece into Piece; false at its end.
    bool NextPiece(TMarkerPiece& Piece);
    // Whether the sub-path that ended, ended with a closepath.
    bool Closed() const { return ClosedByClose; }

private:
    const TOutline* Outline;
    const std::vector<std::size_t>* ArcPieces;
    std::size_t Segment = 0, Point = 0, Arc = 0;
    TPoint Current, Start;
    bool Ended = true;
    bool ClosedByClose = false;
};

// Walks Outline's vertices in order, keeping none: each sub-path's start and every
// segment's end (a closepath's at the sub-path's start), one at least where the outline
// is not empty. The first takes marker-start, the last marker-end and the others
// marker-mid. The direction at a join bisects the incoming and outgoing ones; at a closed
// sub-path's ends it bisects its closing segment's and its first one's; at an open one's
// ends it is its first or last segment's; a segment without length takes the direction of
// the nearest one with length after it, at its start, or before it, at its end, the other
// way where there is none; a lone moveto's is 0.
class TMarkerVertices {
public:
    TMarkerVertices(const TOutline& Outline, const std::vector<std::size_t>& ArcPieces) : Reader(Outline, ArcPieces) {}
    // The next vertex into Vertex; false after the last.
    bool Next(TMarkerVertex& Vertex);

private:
    // The direction at the start of Last, the piece read last, Ahead reading on after it:
    // its own, else that of the nearest piece with length after it; zero where none has.
    TPoint StartDirectionOf(const TMarkerPiece& Last, const TPieceReader& Ahead);

    TPieceReader Reader;
    // Within a sub-path: whether it is closed, and the direction its closed ends take.
    bool InSubpath = false;
    bool Closed = false;
    double Around = 0;
    // The piece whose end is the next vertex, and the direction of the last piece with
    // length so far at its end.
    TMarkerPiece Piece;
    TPoint Behind;
    // The start direction found ahead of a piece without length, and the count of pieces
    // read up to the one it was found on, for the pieces without length before that one.
    TPoint FoundAhead;
    std::size_t FoundAt = 0;
    std::size_t Read = 0;
};

// How a marker's content is placed at a vertex, from the marker's attributes.
struct TMarkerFrame {
    // markerWidth and markerHeight in the units markerUnits gives.
    double Width = 3;
    double Height = 3;
    // Scaled by the stroke width of the shape it is drawn on (markerUnits="strokeWidth").
    bool StrokeWidthUnits = true;
    // The angle orient gives, in degrees; nullopt where it follows the path.
    std::optional<double> Angle;
    // orient="auto-start-reverse": the marker at the first vertex is turned back.
    bool ReverseAtStart = false;
    std::optional<TViewBox> Box;
    TAspectRatio Aspect;
    // refX and refY: the point of the content placed on the vertex.
    TPoint Reference;
    // Clipped to its viewport unless its overflow shows it.
    bool Clipped = true;
    // A marker whose width or height is not positive draws nothing.
    bool Draws() const { return Width > 0 && Height > 0; }
    // What maps the content's coordinates onto the marker's, the reference point onto the origin.
    TMatrix ContentMatrix() const;
    // The viewport the marker is clipped to, in the content's coordinates.
    TOutline ClipOutline() const;
    // The viewport the content's percentages refer to, with FontSize.
    TViewport ContentViewport(double FontSize) const;
};

// Marker's frame, its lengths' percentages of View.
TMarkerFrame ReadMarkerFrame(pugi::xml_node Marker, const TViewport& View);

} // namespace quillmere::detail
