/*
 * Bundles a pump's curves with its other hydraulic data as one value that can be copied, compared,
 * scaled and archived. Window points are stored in SI and converted at the edges through the US
 * helpers, and the archive version decides whether iso-efficiency curves are read.
 */
#pragma once
// The published hydraulic data of one pump: its curves, iso-work points, selection window,
// iso-efficiency curves and minimum-flow rule.

#include <tdr/pumpcatalog/calcs/iso_point.h>
#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/minimum_flow.h>

#include <utility>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace calcs {

struct selection_window_point {
    selection_window_point() = default;
    // SI: m³/s and m.
    selection_window_point(double flow_si, double head_si)
        : flow(flow_quantity::from_value(flow_si)), head(length_quantity::from_value(head_si))
    {
    }

    // A cleared point is (0, 0), which cannot be told from a real point at the origin.
    void clear() { *this = selection_window_point(); }
    // (US gpm, ft)
    static selection_window_point from_us_values(const std::pair<double, double>& us);
    // Reverses from_us_values: 0.00630902 m³/s and 30.48 m stand for about 100 US gpm and 100 ft.
    std::pair<double, double> to_us_values() const;

    bool operator==(const selection_window_point& o) const { return flow == o.flow && head == o.head; }
    bool operator!=(const selection_window_point& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("flow", flow);
        ar& make_nvp("head", head);
    }

    flow_quantity flow = flow_quantity::from_value(0.0);
    length_quantity head = length_quantity::from_value(0.0);
};

struct pump_hydraulics {
    pump_hydraulics();
    // Copying is memberwise and picks up a new field by itself; clear, assign, the comparison, the
    // moves and serialize need checking by hand.
    pump_hydraulics(const pump_hydraulics&) = default;
    pump_hydraulics& operator=(const pump_hydraulics&) = default;
    pump_hydraulics(pump_hydraulics&& other) noexcept;
    pump_hydraulics& operator=(pump_hydraulics&& other);
    virtual ~pump_hydraulics() = default;

    virtual void accept(utility::visitor& v);

    void clear();
    void assign(const pump_hydraulics& other);
    bool operator==(const pump_hydraulics& other) const;
    bool operator!=(const pump_hydraulics& other) const { return !(*this == other); }

    void scale_by_speed_ratio(double ratio, double npsh_exponent);
    void apply_stages(unsigned stages);
    void power_from_efficiency(const UnitValue<DENSITY>& density);
    void efficiency_from_power(const UnitValue<DENSITY>& density);
    void settle_power_and_efficiency(const UnitValue<DENSITY>& density);
    void set_curve_diameters(bool us_units, const UnitValue<LENGTH>& us_increment,
                             const UnitValue<LENGTH>& metric_increment);

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version)
    {
        using boost::serialization::make_nvp;
        ar& make_nvp("Curves", Curves);
        ar& make_nvp("IsoWork", IsoWork);
        ar& make_nvp("SelCurve", SelCurve);
        ar& make_nvp("MinFlow", MinFlow);
        // Saving uses the class version, now 1, so the curves are written. A version 0 archive
        // does not hold them, and clearing on load keeps an object that is being reused from
        // retaining its earlier ones.
        if (version >= 1)
            ar& make_nvp("IsoEfficiencyCurves", IsoEfficiencyCurves);
        else if (Archive::is_loading::value)
            IsoEfficiencyCurves.clear();
    }

    // Held by value, so an object of a derived curve class is cut down to performance_curve when
    // stored. Diameter pumps keep the largest diameter first.
    std::vector<performance_curve> Curves;
    std::vector<IsoPoint> IsoWork;
    // Position carries meaning: selection_window_polygon visits the points as 0, 1, 4, 3, 2, so
    // reordering the list changes the window's shape.
    std::vector<selection_window_point> SelCurve;
    std::vector<IsoCurve> IsoEfficiencyCurves;
    minimum_flow MinFlow;
};

} // namespace calcs
} // namespace pump_catalog
} // namespace tdr

BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::selection_window_point, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::calcs::pump_hydraulics, 1)
