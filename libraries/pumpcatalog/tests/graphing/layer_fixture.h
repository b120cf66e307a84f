#pragma once
// A pump of five trims in US units, its configuration on the top trim and criteria in US gpm and
// feet, for the layer builders of the pump graph; and a listing of what a builder added to a
// graph: the class of each drawable, the unit labels of its two axes and its colour item.

#include "../test_curves.h"
#include "pump_graph_fixture.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/graphing/pump_curves.h>
#include <tdr/pumpcatalog/graphing/pump_graph_layers.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/pumps/single_speed_curve_container.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/tdrgraph/graph.h>

#include <cxxabi.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <typeinfo>
#include <vector>

namespace layer_fixture {

using namespace pumpcatalog_test;
namespace graphing = tdr::pump_catalog::graphing;

// What one drawable of a graph is: its class, its axes' unit labels and the colour item of the
// graph settings its colour is (-1: none of them).
struct layer_row {
    std::string cls;
    std::string x, y;
    int colour = -1;
    bool operator==(const layer_row& o) const { return cls == o.cls && x == o.x && y == o.y && colour == o.colour; }
};

inline std::ostream& operator<<(std::ostream& out, const layer_row& r)
{
    return out << "{" << r.cls << ", " << r.x << ", " << r.y << ", " << r.colour << "}";
}

inline std::string class_name(const Drawable& d)
{
    int status = 0;
    char* text = abi::__cxa_demangle(typeid(d).name(), nullptr, nullptr, &status);
    std::string name = status == 0 && text != nullptr ? text : typeid(d).name();
    std::free(text);
    const auto colons = name.rfind("::");
    return colons == std::string::npos ? name : name.substr(colons + 2);
}

// Every colour item its own colour, so that a drawable's colour names its item.
inline CGraphSpec layer_spec()
{
    CGraphSpec spec = scratch_graph_spec();
    for (int i = 0; i < kGraphColorItems; ++i) spec.SetColor(i, RGB(10 + i, 100 + i, 200 - i));
    return spec;
}

inline int colour_item(const CGraphSpec& spec, COLORREF colour)
{
    for (int i = 0; i < kGraphColorItems; ++i)
        if (spec.GetColor(i) == colour) return i;
    return -1;
}

inline std::vector<layer_row> listing(const TDRGraph& graph, const CGraphSpec& spec)
{
    std::vector<layer_row> rows;
    for (const auto& d : graph.GetDrawables())
        rows.push_back(layer_row{class_name(*d), d->GetXUnit(), d->GetYUnit(), colour_item(spec, d->GetColor())});
    return rows;
}

inline std::vector<std::string> classes(const TDRGraph& graph)
{
    std::vector<std::string> names;
    for (const auto& d : graph.GetDrawables()) names.push_back(class_name(*d));
    return names;
}

template <class T>
std::vector<std::shared_ptr<T>> drawables_of(const TDRGraph& graph)
{
    std::vector<std::shared_ptr<T>> found;
    for (const auto& d : graph.GetDrawables())
        if (auto t = std::dynamic_pointer_cast<T>(d)) found.push_back(t);
    return found;
}

inline std::shared_ptr<CFluid> water_like(const std::string& name, double kg_per_m3)
{
    auto f = std::make_shared<CFluid>();
    f->SetUserFluidValues(name.c_str(), 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                          UnitValue<DENSITY>(1, kg_per_m3), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                          0.0);
    return f;
}

// A point in US gpm, ft, percent and hp; NPSHr in ft when above 0.
inline curve_point us_point(double gpm, double ft, double eff, double hp, double npshr_ft = 0.0)
{
    curve_point p = point(tdr::units::gpm.to_base(gpm), tdr::units::ft.to_base(ft), eff,
                          tdr::units::hp_elec.to_base(hp));
    if (npshr_ft > 0.0) p.set_npshr(H(tdr::units::ft.to_base(npshr_ft)));
    return p;
}

// Trim i of five: 10 in down to 8 in by half inches, heads falling by 10 ft a trim.
inline performance_curve trim(int i)
{
    performance_curve c(std::make_shared<DiameterCurveType>(UnitValue<LENGTH>(4, 10.0 - 0.5 * i), 1750u, false, ""),
                        0, curve_basis_geometry());
    const double top = 100.0 - 10.0 * i;
    c.push_back(us_point(0, top, 0, 5 - 0.5 * i, 0));
    c.push_back(us_point(100, top - 5, 50, 7 - 0.5 * i, 4));
    c.push_back(us_point(200, top - 15, 70, 9 - 0.5 * i, 6));
    c.push_back(us_point(300, top - 35, 65, 11 - 0.5 * i, 10));
    return c;
}

// A trimmed pump of that many curves; a single-speed pump with them when asked.
inline std::shared_ptr<CPump> five_trim_pump(int curves = 5, bool single_speed = false)
{
    pumps::catalog_speeds speeds;
    speeds.synch = speeds.test = tdr::pump_catalog::rpm_to_speed(1750);
    std::shared_ptr<pumps::pump_curve_container> container;
    if (single_speed)
        container = std::make_shared<pumps::single_speed_curve_container>(speeds.test, speeds.test);
    else
        container = std::make_shared<pumps::diameter_curve_container>(speeds);
    pump_hydraulics h;
    for (int i = 0; i < curves; ++i) h.Curves.push_back(trim(i));
    container->set_hydraulics(h);
    auto pump = std::make_shared<CPump>();
    pump->set_curves(container);
    return pump;
}

// Criteria in US gpm and ft with a design point (none when a value is 0).
inline std::shared_ptr<CPumpSelection> us_criteria(double gpm, double ft)
{
    auto c = std::make_shared<CPumpSelection>();
    c->reset(water_like("Water", 998.2), std::make_shared<Units>(US_UNITS), nullptr, 0, 0);
    if (gpm != 0.0 && ft != 0.0) c->set_design_point_criteria(gpm, ft, 0, 0, 0);
    return c;
}

// The pump configured on its top trim, with the criteria's fluid.
inline calcs::configured_hydraulics configured_top(const CPump& pump, const CPumpSelection& criteria)
{
    calcs::configured_hydraulics h;
    h.hydraulics = pump.get_hydraulics();
    h.curve = h.hydraulics.Curves.front();
    auto o = std::make_shared<tdr::pump_catalog::configuration::options>();
    o->fluid = criteria.get_fluid();
    o->curve = h.curve.get_basis();
    h.options = o;
    return h;
}

// Graph settings with every single-pump layer off.
inline CGraphSpec bare_spec()
{
    CGraphSpec spec = layer_spec();
    spec.graphspec_graph = single_pump_layers();
    auto& g = spec.graphspec_graph;
    g.Env = g.Design = g.SWin = g.DP = g.DG = g.NPSH = g.BHP = g.Eff = g.SRC = 0;
    g.auto_src = g.preferred_operating_region = false;
    g.curve_BEP = g.curve_label = 0;
    return spec;
}

} // namespace layer_fixture
