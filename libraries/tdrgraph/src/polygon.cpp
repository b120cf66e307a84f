/*
 * Implements a filled polygon given by vertices in data coordinates, with an optional outline.
 * Drawing converts the vertices to device pixels, fills them as a GDI region and then traces the
 * outline through the pane. With fewer than three vertices there is no region, nothing is drawn
 * and the area is 0.
 */
#include <tdr/tdrgraph/polygon.h>

#include <tdr/tdrgraph/axes.h>

#include "gdiplus_objects.h"

#include <algorithm>
#include <cmath>

CPolygon::~CPolygon() = default;

Range CPolygon::GetRange(const std::string& axis_name) const
{
    Range r;
    if (vertices_.size() < 3) return r;
    const bool along_x = axis_name == GetAxisName(1);
    if (!along_x && axis_name != GetAxisName(0)) return Range{0.0, 0.0};
    for (const Point& p : vertices_) {
        const double v = along_x ? p.x : p.y;
        r.min = std::min(r.min, v);
        r.max = std::max(r.max, v);
    }
    return r;
}

void CPolygon::Draw(CAxes& pane)
{
    const GdiPtr<HRGN> region(MakeRegion(pane));
    if (!region) return;
    pane.FillRegion(region.get(), GetColor(), brush_style_, brush_hatch_);
    // An outline colour of -1 means no outline. A region exists only with three or more vertices,
    // so vertices_[0] below is valid.
    if (outline_colour_ == -1) return;
    const COLORREF outline = static_cast<COLORREF>(outline_colour_);
    pane.BeginPolyline(vertices_[0], outline, 1, 0);
    for (const Point& p : vertices_) pane.AddPolylinePoint(p);
    // Returning to the first vertex closes the outline.
    pane.AddPolylinePoint(vertices_[0]);
    pane.FlushPolyline();
}

void CPolygon::SetVertices(const Point* points, int count)
{
    // The old vertices go first, so points must not point into this polygon's own list. A null
    // pointer or a count of 0 or less just empties it.
    vertices_.clear();
    if (points != nullptr && count > 0) vertices_.assign(points, points + count);
}

void CPolygon::AddVertex(Point p) { vertices_.push_back(p); }

HRGN CPolygon::MakeRegion(CAxes& pane) const
{
    if (vertices_.size() < 3) return nullptr;
    std::vector<POINT> points;
    points.reserve(vertices_.size());
    for (const Point& p : vertices_)
        points.push_back(POINT{static_cast<LONG>(pane.XToDevice(p.x)), static_cast<LONG>(pane.YToDevice(p.y))});
    // The caller owns the region and must delete it. ALTERNATE leaves areas that the outline
    // encloses twice unfilled.
    return CreatePolygonRgn(points.data(), static_cast<int>(points.size()), ALTERNATE);
}

double CPolygon::GetArea() const
{
    const std::size_t n = vertices_.size();
    if (n < 3) return 0.0;
    double sum = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        const Point& a = vertices_[i];
        const Point& b = vertices_[(i + 1) % n];
        // Sums cross products around the closed outline; half of the sum is the area, its sign
        // depending on the vertex order. A 4 by 3 rectangle from the origin adds 0, 12, 12 and 0,
        // which gives 12.
        sum += a.x * b.y - b.x * a.y;
    }
    return std::fabs(sum / 2.0);
}

long CPolygon::SetOutlineColor(long colour)
{
    const long previous = outline_colour_;
    outline_colour_ = colour;
    return previous;
}
