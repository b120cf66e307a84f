#pragma once
// A filled polygon of data points, optionally outlined.

#include <tdr/tdrgraph/drawable.h>

#include <vector>

struct HRGN__;
typedef HRGN__* HRGN;

class CPolygon : public Drawable {
public:
    CPolygon() = default;
    ~CPolygon() override;

    Range GetRange(const std::string& axis_name) const override;
    void Draw(CAxes& pane) override;
    virtual void SetVertices(const Point* points, int count);
    virtual void AddVertex(Point p);
    // The caller deletes the region; none with fewer than 3 vertices.
    virtual HRGN MakeRegion(CAxes& pane) const;
    virtual double GetArea() const;

    // -1 for no outline; returns the previous colour.
    long SetOutlineColor(long colour);
    long GetOutlineColor() const { return outline_colour_; }
    bool HasLargerArea(const CPolygon& other) const { return GetArea() > other.GetArea(); }
    const std::vector<Point>& GetVertices() const { return vertices_; }

private:
    std::vector<Point> vertices_;
    int brush_style_ = 0;
    int brush_hatch_ = 0;
    long outline_colour_ = -1;
};
