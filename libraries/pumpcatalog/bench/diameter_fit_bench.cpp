// Impeller-trim fits of the trimmed pumps of the sample catalog and of the generated
// 1,000-pump catalog, the search's inner loop: configurations per fit and microseconds per
// fit, of the fit as it is and of a plain search of the trims (halving, or a scan where the
// run-outs do not ascend), side by side, and whether both choose the same trims.
#include "../samples/demo_catalog.h"
#include "best_of.h"

#include <tdr/datatables/fluid.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/coupling.h>
#include <tdr/pumpcatalog/pump.h>
#include <tdr/pumpcatalog/pump_catalog.h>
#include <tdr/pumpcatalog/pumps/pump_curve_container.h>
#include <tdr/pumpcatalog/search/find_best_curve.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <memory>
#include <vector>

using namespace tdr::pump_catalog;

namespace {

// Counts the pump's configurations: every one asks the option set's coupling for its
// transform, and this one has none to give.
class counting_coupling : public coupling::coupling {
public:
    explicit counting_coupling(std::shared_ptr<long> count) : count_(std::move(count)) {}
    bool equals(const coupling& other) const override { return &other == this; }
    std::shared_ptr<coupling> clone() const override { return std::make_shared<counting_coupling>(count_); }
    std::shared_ptr<tdr::pump_catalog::coupling::coupling_transform_factory> make_transform_factory() const override
    {
        ++*count_;
        return nullptr;
    }

private:
    std::shared_ptr<long> count_;
};

struct fit_case {
    const CPump* pump;
    configuration::options o;
    search::design_point duty;
    std::vector<UnitValue<LENGTH>> trims; // smallest first
    bool us;
};

double head_m(const calcs::configured_hydraulics& h, double flow)
{
    const auto head = h.curve.head_at_flow(flow_quantity::from_value(flow), false, false);
    return head ? head->value() : -1.0;
}

// The fit before: the largest trim, then a binary search of the trims (a scan when the curves'
// run-outs do not ascend), each trial a configuration.
boost::optional<UnitValue<LENGTH>> halving_fit(const fit_case& c)
{
    const calcs::configured_hydraulics base = c.pump->configure(*c.o.clone());
    if (base.curve.size() == 0) return boost::none;
    const auto trial = c.o.clone();
    auto& basis = dynamic_cast<calcs::DiameterCurveType&>(*trial->curve);
    const double q = c.duty.flow.value_in(10), wanted = c.duty.head.value_in(9);
    const auto evaluate = [&](std::size_t i, bool allowance) {
        basis.set_diameter(c.trims[i]);
        const auto h = c.pump->configure(*trial);
        if (h.curve.size() == 0) return 0;
        const double head = head_m(h, q);
        if (head < 0.0) return -1;
        return head + (allowance ? 0.0002 : 0.0) < wanted ? 0 : 1;
    };
    const std::size_t n = c.trims.size();
    const int r = evaluate(n - 1, false);
    if (r == 0) return evaluate(n - 1, true) == 1 ? boost::make_optional(c.trims.back()) : boost::none;
    const bool ordered = configuration::curves_in_runout_order(base.hydraulics.Curves);
    std::size_t lo = 0, hi = n;
    if (!ordered) {
        while (lo < n && evaluate(lo, false) != 1) ++lo;
        hi = lo;
    }
    while (lo < hi) {
        const std::size_t mid = lo + (hi - lo) / 2;
        if (evaluate(mid, false) == 1)
            hi = mid;
        else
            lo = mid + 1;
    }
    if (lo == n) return boost::none;
    return c.trims[lo];
}

boost::optional<UnitValue<LENGTH>> closing_fit(const fit_case& c)
{
    configuration::find_best_curve fit(c.us, c.pump, c.duty, &c.o, boost::none, UnitValue<HEAD>(9, 0.0), false, 0, 0,
                                       configuration::ordinary_stage);
    c.o.curve->accept(fit);
    if (!fit.result) return boost::none;
    return dynamic_cast<const calcs::DiameterCurveType&>(*fit.result).get_diameter();
}

bool same_trim(const boost::optional<UnitValue<LENGTH>>& a, const boost::optional<UnitValue<LENGTH>>& b)
{
    if (!a || !b) return !a && !b;
    const double x = a->value(), y = b->value_in(a->unit());
    return std::fabs(x - y) <= 1e-5 * std::max(std::fabs(x), std::fabs(y));
}

// Duty points on and below each trimmed pump's largest curve, in water, for both trim lists.
std::vector<fit_case> fit_cases(const CPumpCatalog& catalog, const std::shared_ptr<long>& count)
{
    auto water = std::make_shared<CFluid>();
    water->SetUserFluidValues("water", 3, UnitValue<TEMPERATURE>(0, 68.0), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, 998.2), UnitValue<VISCOSITY>(0, 1.0), UnitValue<PRESSURE>(0, 0.3),
                              0.0);
    std::vector<fit_case> cases;
    for (const auto& pump : catalog.pumps) {
        const auto* container = dynamic_cast<const pumps::diameter_curve_container*>(&pump->get_curves());
        if (!container || pump->get_curve_type() != 'D') continue;
        for (bool us : {true, false}) {
            fit_case c{pump.get(), {}, {UnitValue<FLOW>(10, 0.0), UnitValue<HEAD>(9, 0.0)}, container->trims(us), us};
            std::reverse(c.trims.begin(), c.trims.end());
            c.o.curve = pump->get_curves().make_basis();
            c.o.fluid = water;
            c.o.trim_in_inches = us;
            const auto made = pump->make_options(c.o);
            c.o = *made;
            c.o.coupling = std::make_shared<counting_coupling>(count);
            const calcs::performance_curve full = pump->configure(c.o).curve;
            if (full.size() == 0 || c.trims.empty()) continue;
            for (double flow_share : {0.35, 0.6, 0.85})
                for (double head_share : {0.7, 0.85, 0.97}) {
                    const double q = full.last().flow().value() * flow_share;
                    const auto h = full.head_at_flow(flow_quantity::from_value(q), false, false);
                    if (!h) continue;
                    c.duty = search::design_point(UnitValue<FLOW>(10, q), UnitValue<HEAD>(9, h->value() * head_share));
                    cases.push_back(c);
                }
        }
    }
    return cases;
}

void compare(const char* name, const CPumpCatalog& catalog)
{
    const auto count = std::make_shared<long>(0);
    const std::vector<fit_case> cases = fit_cases(catalog, count);
    std::vector<boost::optional<UnitValue<LENGTH>>> before(cases.size()), after(cases.size());
    *count = 0;
    auto start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < cases.size(); ++i) before[i] = halving_fit(cases[i]);
    const double before_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / cases.size();
    const double before_configurations = double(*count) / cases.size();

    *count = 0;
    start = std::chrono::steady_clock::now();
    for (std::size_t i = 0; i < cases.size(); ++i) after[i] = closing_fit(cases[i]);
    const double after_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count() / cases.size();
    const double after_configurations = double(*count) / cases.size();

    std::size_t differ = 0, fitted = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        if (!same_trim(before[i], after[i])) ++differ;
        if (after[i]) ++fitted;
    }
    std::printf("%s: %zu fits (%zu find a trim)\n", name, cases.size(), fitted);
    std::printf("  halving, or one by one from the smallest where the run-outs do not ascend: %.1f configurations, "
                "%.1f us per fit\n",
                before_configurations, before_us);
    std::printf("  the fit (closing in from the affinity trim where the run-outs ascend): %.1f configurations, %.1f us "
                "per fit\n",
                after_configurations, after_us);
    std::printf("  trims chosen differently: %zu\n", differ);
}

} // namespace

int main()
{
    std::printf("%s\n", machine_note().c_str());
    compare("sample catalog", *samples::make_demo_catalog());
    compare("generated catalog of 1,000 pumps", *samples::make_demo_catalog(1000));
    return 0;
}
