#pragma once
// A one-pane pump graph (flow against head, in the unit set's user units) painted into an
// off-screen bitmap; the picture is saved in the build tree for a person to look at.

#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/graphing/graphspec.h>
#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/utility/folders.h>
#include <tdr/utility/testing/scratch_folder.h>

#include <memory>
#include <string>

// Graph settings that read a scratch ini file, never the user's.
inline CGraphSpec scratch_graph_spec()
{
    tdr::testing::scratch_folder profile;
    OverrideIniFilePath(profile.file("Orva.ini").c_str());
    CGraphSpec spec;
    OverrideIniFilePath(nullptr);
    return spec;
}

struct PumpGraph {
    explicit PumpGraph(const Units& units, int width = 640, int height = 480,
                       const std::string& y_name = "Head", int y_type = HEAD)
        : target(width, height)
    {
        const std::string flow = units.GetUserUnitLabel(FLOW);
        const std::string y_unit = y_type < 0 ? "%" : units.GetUserUnitLabel(y_type);
        graph.AddAxis(std::make_unique<CAxis>("Flow", flow, true, BRACKETED_UNIT));
        graph.AddAxis(std::make_unique<CAxis>(y_name, y_unit, true, BRACKETED_UNIT));
        graph.AddAxes(std::make_unique<CAxes>("Flow", y_name, flow, y_unit, 1, 1, 100));
    }

    void Paint(const std::string& picture, ModifierKeys keys = ModifierKeys())
    {
        graph.PaintInRect(target.dc(), PixelRect{0, 0, target.width(), target.height()}, keys);
        target.SavePng(std::string(VORTANO_TEST_OUTPUT) + "/" + picture + ".png");
    }

    CAxes& pane() const { return *graph.GetPanes()[0]; }
    // Pixels of the colour within `radius` of where the pane puts the data point.
    bool ColourNear(COLORREF colour, double x, double y, int radius = 2) const
    {
        const DevicePoint p = pane().DataToDevice(x, y);
        return target.Near(colour, p.x, p.y, radius);
    }

    TDRGraph graph;
    RenderTarget target;
};

#include <tdr/pumpcatalog/graphing/graph_objects.h>

// An invisible drawable whose points set the flow and head ranges of a pump graph, for objects
// that take no part in the ranges themselves.
inline std::shared_ptr<Drawable> range_keeper(const Units& units, double max_flow, double max_head)
{
    auto keeper = std::make_shared<tdr::pump_catalog::graphing::with_head_n_flow<CCurve>>();
    const std::vector<Point> corners{{0, 0}, {max_flow, max_head}};
    keeper->SetPointVector(&corners);
    keeper->SetColor(RGB(255, 255, 255));
    keeper->SetUnits(&units, nullptr, nullptr);
    return keeper;
}

// Pixels that are neither white nor the given colour: text, where the grid is off.
inline int CountOther(const RenderTarget& target, COLORREF colour, int left, int top, int right, int bottom)
{
    int n = 0;
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            const COLORREF c = target.At(x, y);
            if (c != RGB(255, 255, 255) && c != colour) ++n;
        }
    return n;
}
