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

// Outline's vertices in order, one at least where it is not empty, the first taking
// marker-start, the last marker-end and the others marker-mid: each sub-path's start, every segment's end (a closepath's at
// the sub-path's start), an arc's curves, which ArcPieces names, taken as one segment.
// The direction at a join bisects the incoming and outgoing ones; at a closed sub-path's
// ends it bisects its closing segment's and its first one's; at an open one's ends it is
// its first or last segment's; a segment without length takes the direction of the
// nearest one with length before or after it; a lone moveto's is 0.
std::vector<TMarkerVertex> MarkerVertices(const TOutline& Outline, const std::vector<std::size_t>& ArcPieces);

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
    // Clipped to its viewBox, or its viewport where it has none, unless its overflow shows it.
    bool Clipped = true;
    // A marker whose width or height is not positive draws nothing.
    bool Draws() const { return Width > 0 && Height > 0; }
    // What maps the content's coordinates onto the marker's, the reference point onto the origin.
    TMatrix ContentMatrix() const;
    // What the marker is clipped to where it is clipped, in the content's coordinates.
    TOutline ClipOutline() const;
    // The viewport the content's percentages refer to, with FontSize.
    TViewport ContentViewport(double FontSize) const;
};

// Marker's frame, its lengths' percentages of View.
TMarkerFrame ReadMarkerFrame(pugi::xml_node Marker, const TViewport& View);

} // namespace quillmere::detail
