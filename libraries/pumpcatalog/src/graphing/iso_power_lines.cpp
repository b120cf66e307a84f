#include <tdr/pumpcatalog/graphing/iso_power_lines.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/calcs/curve_blending.h>
#include <tdr/pumpcatalog/calcs/curve_functions.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pumpcatalog/equations.h>
#include <tdr/pumpcatalog/speed_rpm.h>
#include <tdr/pumpcatalog/pump.h>

#include <algorithm>
#include <cmath>

namespace tdr {
namespace pump_catalog {
namespace graphing {

namespace {

using calcs::curve_point;
using calcs::performance_curve;

constexpr double water_density_lb_ft3 = 62.3159837;

double flow_gpm(const curve_point& p) { return units::gpm.from_base(p.flow().value()); }
double head_ft(const curve_point& p) { return units::ft.from_base(p.head().value()); }
double hp_of(const boost::optional<power_quantity>& p) { return p ? units::hp_elec.from_base(p->value()) : 0.0; }

// Points from the start up to, not including, the first whose flow and head are both 0.
std::size_t defined_points(const performance_curve& curve)
{
    std::size_t n = 0;
    for (const auto& p : curve.points()) {
        if (p.flow().value() == 0.0 && p.head().value() == 0.0) break;
        ++n;
    }
    return n;
}

double rating_of(const Motor& motor, bool hp_ratings) { return hp_ratings ? motor.get_hp() : motor.get_kW(); }

// The label's number in the user's power unit: the hp rating, else the kW rating as that unit
// gives it (a user in watts reads 5500 W, not 5.5 W).
double label_value_of(const Motor& motor, const Units& units)
{
    const int unit = units.GetUserUnit(POWER);
    if (unit == datatables::unit_ids::horsepower) return motor.get_hp();
    if (unit == datatables::unit_ids::kilowatts) return motor.get_kW();
    const double value = units.Convert(POWER, motor.get_kW(), datatables::unit_ids::kilowatts, unit, nullptr);
    return std::isfinite(value) && value > 0.0 ? value : motor.get_kW();
}

// The rating as a power in hp of 746 W.
double rating_hp(const Motor& motor, bool hp_ratings)
{
    return hp_ratings ? motor.get_hp() : units::hp_elec.from_base(motor.get_kW() * 1000.0);
}

// Linear in power between two samples.
bool between(double p, double from, double to) { return (from <= p && p < to) || (to < p && p <= from); }

} // namespace

std::vector<Motor> filter_motors_to_pump_power_range(const std::vector<Motor>& motors, const CPump& pump,
                                                     int unit_code)
{
    const PumpProperties& p = pump.props;
    std::vector<Motor> kept;
    for (const Motor& m : motors)
        if (m.check_power_range(p.min_motor_power_hp, p.max_motor_power_hp, p.min_motor_power_kw,
                                p.max_motor_power_kw, unit_code) == 0)
            kept.push_back(m);
    return kept;
}

bool should_draw_iso_power(const calcs::configured_hydraulics& hydraulics, const std::vector<Motor>& motors)
{
    const auto& curves = hydraulics.hydraulics.Curves;
    // A first curve of fewer than two points has no power to draw lines of.
    if (motors.empty() || curves.empty() || curves.front().size() < 2) return false;
    return static_cast<bool>(curves.front().get_pt(1).power());
}

curve_set_limits get_curve_set_limits(const std::vector<performance_curve>& curves)
{
    curve_set_limits limits;
    if (curves.empty()) return limits;
    const performance_curve& first = curves.front();
    const std::size_t first_defined = defined_points(first);
    if (first.size() > 1) {
        limits.max_power_hp = hp_of(first.get_pt(1).power());
        limits.min_power_hp = limits.max_power_hp;
        if (first_defined > 2) limits.min_power_hp = std::min(limits.min_power_hp, hp_of(first.get_pt(2).power()));
        else limits.min_power_hp = 0.0;
    }
    for (const auto& curve : curves) {
        const std::size_t n = defined_points(curve);
        for (std::size_t i = 1; i < n; ++i) {
            const curve_point& p = curve.get_pt(i);
            const double power = hp_of(p.power());
            limits.max_power_hp = std::max(limits.max_power_hp, power);
            if (power > 0.0 && power < limits.min_power_hp) limits.min_power_hp = power;
            limits.max_flow_gpm = std::max(limits.max_flow_gpm, flow_gpm(p));
            limits.max_head_ft = std::max(limits.max_head_ft, head_ft(p));
        }
    }
    return limits;
}

double iso_curve_value(const std::vector<performance_curve>& curves, std::size_t index)
{
    if (curves.front().curve_type() == 'L') return static_cast<double>(curves.size() - index);
    return curves[index].getCurveValue();
}

std::vector<Motor> filter_iso_power_motors(const std::vector<Motor>& motors, const curve_set_limits& limits,
                                           unsigned filter_rpm, bool hp_ratings, bool speed_curve_pump)
{
    std::vector<Motor> taken;
    bool above_taken = false;
    for (const Motor& m : motors) {
        if (m.get_hp() == 0.0) continue;
        if (!speed_curve_pump && m.get_speed() != filter_rpm) continue;
        const double r = rating_hp(m, hp_ratings);
        if (r >= limits.min_power_hp && r <= limits.max_power_hp) {
            taken.push_back(m);
        } else if (r > limits.max_power_hp && !above_taken) {
            // The first motor beyond the pump's largest power covers the rest of the graph.
            taken.push_back(m);
            above_taken = true;
        }
    }
    return taken;
}

std::vector<Motor> select_iso_power_motors(const std::vector<performance_curve>& curves,
                                           const std::vector<Motor>& motors, unsigned filter_rpm, bool hp_ratings,
                                           bool speed_curve_pump)
{
    std::vector<Motor> taken =
        filter_iso_power_motors(motors, get_curve_set_limits(curves), filter_rpm, hp_ratings, speed_curve_pump);
    std::stable_sort(taken.begin(), taken.end(), [hp_ratings](const Motor& a, const Motor& b) {
        return rating_of(a, hp_ratings) < rating_of(b, hp_ratings);
    });
    taken.erase(std::unique(taken.begin(), taken.end(),
                            [hp_ratings](const Motor& a, const Motor& b) {
                                return rating_of(a, hp_ratings) == rating_of(b, hp_ratings);
                            }),
                taken.end());
    return taken;
}

std::vector<power_table> build_power_tables(const std::vector<performance_curve>& curves, const CFluid* fluid,
                                            const calcs::transforms::hydraulic_corrections& corrections,
                                            const pumps::pump_flags& flags)
{
    std::vector<power_table> tables(power_table::size);
    if (curves.empty() || curves.front().size() == 0) return tables;
    const std::size_t n = curves.size();
    const double vf = iso_curve_value(curves, 0);
    const double vn = iso_curve_value(curves, n - 1);
    const double start = vf + (vf - vn);
    const double end = vn - 0.1 * (vf - vn);
    const double step = (start - end) / power_table::size;
    const UnitValue<DENSITY> density = fluid != nullptr && !is_standard_water(*fluid)
                                           ? fluid->GetDensity()
                                           : UnitValue<DENSITY>(datatables::unit_ids::lb_per_ft3, water_density_lb_ft3);
    const performance_curve& first = curves.front();
    const double flow_scale = flow_gpm(first.last());
    const double head_scale = head_ft(first.first());
    const double addend_hp = units::hp_elec.from_base(corrections.power_addend.value_in(datatables::unit_ids::kilowatts) * 1000.0);

    double H = start;
    for (int k = 0; k < power_table::size && H > end; ++k, H -= step) {
        performance_curve sample;
        if (vn <= H && H <= vf) {
            std::size_t w = n;
            while (w > 1 && iso_curve_value(curves, w - 1) <= H) --w;
            const double above = iso_curve_value(curves, w - 1);
            const double below = iso_curve_value(curves, w);
            const double fraction = above != below ? (above - H) / (above - below) : 0.0;
            sample = calcs::generate_blended_curve(curves[w - 1], curves[w], fraction, flow_scale, head_scale, {},
                                                   flags.allow_iso_efficiency, true, flags.dont_draw_to_shutoff,
                                                   true);
            if (sample.size() > 1 && sample.get_pt(1).efficiency().value_or(0.0) != 0.0) {
                for (auto& p : sample.points()) p.set_power(boost::none);
                sample.power_from_efficiency(density);
                if (addend_hp != 0.0) {
                    auto& points = sample.points();
                    const std::size_t from = !points.empty() && !(points.front().flow().value() > 0.0) ? 1 : 0;
                    for (std::size_t i = from; i < points.size() && points[i].head().value() != 0.0; ++i)
                        if (points[i].power())
                            points[i].set_power(power_quantity::from_value(points[i].power()->value() +
                                                                           units::hp_elec.to_base(addend_hp)));
                }
            }
        } else {
            const performance_curve& reference = H > vf ? curves.front() : curves.back();
            const double r = H / iso_curve_value(curves, H > vf ? 0 : n - 1);
            for (const auto& p : reference.points()) {
                curve_point q;
                q.set_flow(flow_quantity::from_value(p.flow().value() * r));
                q.set_head(length_quantity::from_value(p.head().value() * r * r));
                q.set_power(power_quantity::from_value(p.power() ? p.power()->value() * r * r * r : 0.0));
                sample.push_back(q);
            }
        }
        power_table& t = tables[static_cast<std::size_t>(k)];
        const std::size_t count = std::min<std::size_t>(sample.size(), power_table::size);
        for (std::size_t j = 0; j < count; ++j) {
            const curve_point& p = sample.get_pt(j);
            t.head[j] = head_ft(p);
            t.flow[j] = flow_gpm(p);
            t.power[j] = hp_of(p.power());
        }
    }
    return tables;
}

void trace_iso_power_line(IsoHPLine& line, const std::vector<power_table>& tables, double P, double label_value)
{
    const auto add = [&](double flow, double head) {
        if (head == 0.0) return;
        line.SetLabelValue(label_value);
        line.AddPoint(flow, head);
    };
    // Linear in power between sample a of table ta and sample b of table tb.
    const auto point_between = [&](const power_table& ta, std::size_t a, const power_table& tb, std::size_t b,
                                   double& flow, double& head) {
        const double f = (P - ta.power[a]) / (tb.power[b] - ta.power[a]);
        flow = ta.flow[a] + f * (tb.flow[b] - ta.flow[a]);
        head = ta.head[a] + f * (tb.head[b] - ta.head[a]);
    };
    const std::size_t count = tables.size();
    for (std::size_t k = 0; k < count; ++k) {
        const power_table& t = tables[k];
        for (std::size_t j = 0; j + 1 < power_table::size && t.head[j] != 0.0; ++j) {
            double flow = 0.0, head = 0.0;
            if (t.power[j] != 0.0 && t.power[j + 1] != 0.0 && t.head[j + 1] != 0.0 &&
                between(P, t.power[j], t.power[j + 1])) {
                point_between(t, j, t, j + 1, flow, head);
                add(flow, head);
            }
            if (k == 0) continue;
            const power_table& previous = tables[k - 1];
            bool found = false;
            if (t.power[j] != 0.0 && previous.power[j] != 0.0 && previous.head[j] != 0.0 &&
                between(P, previous.power[j], t.power[j])) {
                point_between(previous, j, t, j, flow, head);
                found = true;
            }
            if (k + 1 < count && t.power[j + 1] == 0.0) {
                // Table k ends here: across to the end of the previous table instead.
                std::size_t d = power_table::size - 1;
                while (d > 0 && previous.power[d] == 0.0 && previous.head[d] == 0.0) --d;
                if (d > 0 && t.power[j] != 0.0 && previous.power[d] != 0.0 && previous.head[d] != 0.0 &&
                    between(P, previous.power[d], t.power[j])) {
                    point_between(previous, d, t, j, flow, head);
                    found = true;
                }
            }
            if (found) add(flow, head);
        }
    }
}

void finish_iso_power_lines(iso_hp_line_list& lines, const std::vector<performance_curve>& curves,
                            const pumps::pump_flags& flags)
{
    const curve_set_limits limits = get_curve_set_limits(curves);
    for (auto& line : lines) {
        if (!flags.iso_power_natural) line->RemoveOutliers(limits.max_flow_gpm, limits.max_head_ft);
        if (flags.iso_power_best_fit) line->MakeBestFit();
    }
    if (flags.iso_power_motor_weeding && lines.size() > 2 && !curves.empty() && curves.front().size() > 0) {
        const double shutoff = head_ft(curves.front().first());
        std::size_t b = 0;
        while (b + 1 < lines.size()) {
            if (lines[b]->IsTooCloseTo(*lines[b + 1], shutoff)) {
                lines.erase(lines.begin() + static_cast<std::ptrdiff_t>(b + 1));
                b = 1;
            } else {
                ++b;
            }
        }
        if (lines.size() > 2 && lines[0]->IsTooCloseTo(*lines[1], shutoff)) lines.erase(lines.begin() + 1);
    }
    for (auto& line : lines) line->CopyTracedPoints();
}

iso_hp_line_list build_iso_power_lines(const calcs::configured_hydraulics& hydraulics,
                                       const std::shared_ptr<const Units>& units, CLanguage* language,
                                       const CGraphSpec& spec, const std::shared_ptr<const CFluid>& fluid,
                                       const calcs::transforms::hydraulic_corrections& corrections,
                                       const std::vector<Motor>& motors,
                                       const boost::optional<speed_quantity>& graph_speed,
                                       const pumps::pump_flags& flags, bool speed_curve_pump)
{
    iso_hp_line_list lines;
    if (!units || !should_draw_iso_power(hydraulics, motors)) return lines;
    const auto& curves = hydraulics.hydraulics.Curves;
    const unsigned filter_rpm = graph_speed ? speed_to_rpm(*graph_speed) : (units->IsUS() ? 1800u : 1500u);
    const bool hp_ratings = units->GetUserUnit(POWER) == datatables::unit_ids::horsepower;
    const auto tables = build_power_tables(curves, fluid.get(), corrections, flags);
    for (const Motor& motor : select_iso_power_motors(curves, motors, filter_rpm, hp_ratings, speed_curve_pump)) {
        auto line = std::make_shared<IsoHPLine>(units, fluid, language, spec, flags.iso_power_affects_graph_range);
        line->SetRating(iso_power_line{motor.get_hp(), motor.get_kW()});
        trace_iso_power_line(*line, tables, rating_hp(motor, hp_ratings), label_value_of(motor, *units));
        if (line->PointCount() > 1) {
            line->Finish();
            lines.push_back(line);
        }
    }
    finish_iso_power_lines(lines, curves, flags);
    return lines;
}

iso_hp_line_list keep_lines_within_pump_limits(const iso_hp_line_list& lines, const CPump& pump, int unit_code)
{
    std::vector<iso_power_line> ratings;
    for (const auto& line : lines) ratings.push_back(line->GetRating());
    const auto kept = calcs::clip_points_to_pump_limits_copy(ratings, pump, unit_code);
    iso_hp_line_list result;
    std::size_t next = 0;
    // The clip keeps the order, so the lines kept are found walking both lists together.
    for (const auto& line : lines) {
        if (next < kept.size() && kept[next].power_hp == line->GetRating().power_hp &&
            kept[next].power_kw == line->GetRating().power_kw) {
            result.push_back(line);
            ++next;
        }
    }
    return result;
}

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
