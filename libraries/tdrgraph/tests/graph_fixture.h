/*
 * Supplies a ready graph whose contents sit at known data positions and in known colours, so that
 * drawing tests can look for pixels. OnAxes gives any drawable the axis names that tie it to a
 * pane, and SampleGraph builds axes, panes and four such drawables in that order. The graph and
 * the struct share ownership of the drawables, which lets a test use them directly after painting.
 */
#pragma once
// Drawables placed on named axes, and a two-pane sample graph used by the drawing tests.

#include <tdr/tdrgraph/testing/render_target.h>

#include <tdr/tdrgraph/axes.h>
#include <tdr/tdrgraph/axis.h>
#include <tdr/tdrgraph/graph.h>
#include <tdr/tdrgraph/markers.h>
#include <tdr/tdrgraph/polygon.h>
#include <tdr/tdrgraph/spline.h>

#include <memory>
#include <string>

// A plain curve names its axes "X" and "Y" and would not match panes called "Flow" and "Head". The
// override answers with the stored names, x for axis 1 and y for other numbers; further
// constructor arguments go on to Base.
template <class Base>
struct OnAxes : Base {
    template <class... Args>
    explicit OnAxes(std::string x_name, std::string y_name, Args&&... args)
        : Base(std::forward<Args>(args)...), x(std::move(x_name)), y(std::move(y_name))
    {
    }
    std::string GetAxisName(int axis) const override { return axis == 1 ? x : y; }
    std::string x, y;
};

// Tests count pixels of exactly these colours, so each must stay distinct from the others and from
// the black, grey and white of the graph.
constexpr COLORREF kHeadColour = RGB(0, 0, 255);
constexpr COLORREF kPowerColour = RGB(255, 0, 0);
constexpr COLORREF kAreaColour = RGB(0, 160, 0);
constexpr COLORREF kNoteFill = RGB(255, 255, 180);

// Head over flow in the top pane (60 %), power over flow below it.
struct SampleGraph {
    SampleGraph()
    {
        graph.AddAxis(std::make_unique<CAxis>("Flow", "gpm", true, BRACKETED_UNIT));
        graph.AddAxis(std::make_unique<CAxis>("Head", "ft", true, BRACKETED_UNIT));
        graph.AddAxis(std::make_unique<CAxis>("Power", "hp", true, BRACKETED_UNIT));
        // Both panes have order number 1, and their pane numbers 1 and 2 put Head above Power. The
        // shares of 60 and 40 add up to 100 and need no scaling.
        graph.AddAxes(std::make_unique<CAxes>("Flow", "Head", "gpm", "ft", 1, 1, 60));
        graph.AddAxes(std::make_unique<CAxes>("Flow", "Power", "gpm", "hp", 1, 2, 40));

        head = std::make_shared<OnAxes<CSpline>>("Flow", "Head");
        const std::vector<Point> head_points{{0, 120}, {100, 115}, {200, 100}, {300, 75}, {400, 40}};
        head->SetPointVector(&head_points);
        head->SetColor(kHeadColour);
        head->SetLineWidth(2);
        head->SetYUnit("ft");
        graph.AddDrawable(head);

        area = std::make_shared<OnAxes<CPolygon>>("Flow", "Head");
        // The rectangle ends at 60, below the head curve, which is still at 75 at flow 300, so its
        // middle shows its own fill.
        const Point corners[] = {{150, 20}, {250, 20}, {250, 60}, {150, 60}};
        area->SetVertices(corners, 4);
        area->SetColor(kAreaColour);
        graph.AddDrawable(area);

        note = std::make_shared<OnAxes<CTextOverlay>>("Flow", "Head");
        note->AddLine(TextLine{"Duty 250 gpm", 12, 700, RGB(0, 0, 0)});
        note->AddLine(TextLine{"at 90 ft", 12, 400, RGB(0, 0, 0)});
        // The block hangs down and to the right from its anchor. At flow 300 the curve has dropped
        // to 75, so the anchor at 110 keeps the text clear of it.
        note->SetAnchor(300, 110);
        note->SetAlignment(1);
        note->SetFillColor(kNoteFill);
        graph.AddDrawable(note);

        power = std::make_shared<OnAxes<CCurve>>("Flow", "Power");
        const std::vector<Point> power_points{{0, 10}, {200, 18}, {400, 22}};
        power->SetPointVector(&power_points);
        power->SetColor(kPowerColour);
        power->SetLineWidth(2);
        graph.AddDrawable(power);
    }

    // Relies on the pane order; a pane that sorts in front or gets dropped would change what the
    // indexes mean.
    CAxes& top() const { return *graph.GetPanes()[0]; }
    CAxes& bottom() const { return *graph.GetPanes()[1]; }

    TDRGraph graph;
    std::shared_ptr<OnAxes<CSpline>> head;
    std::shared_ptr<OnAxes<CPolygon>> area;
    std::shared_ptr<OnAxes<CTextOverlay>> note;
    std::shared_ptr<OnAxes<CCurve>> power;
};
