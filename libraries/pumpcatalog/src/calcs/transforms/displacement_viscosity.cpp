// The viscosity corrections of air-operated and disc pumps.

#include <tdr/pumpcatalog/calcs/transforms/viscosity_corrections.h>

#include <cstddef>
#include <utility>

namespace tdr {
namespace pump_catalog {
namespace calcs {
namespace transforms {

namespace {

// Both corrections below work in centipoise, so viscosities are converted with this id before any
// limit or table is consulted.
constexpr int centipoise_id = 0;

// Up to 284 cP the flow is untouched, and above 20000 cP the factor stays at 0.2. The cubic
// between them yields a percentage, hence the division by 100: 1000 cP gives about 0.936. It
// nearly meets both ends, with about 0.9998 at 284 and 0.201 at 20000.
double aodd_flow_factor(double cp)
{
    if (cp > 20000.0) return 0.2;
    if (cp > 284.0) return (102.6528 - 0.009542123 * cp + 4.555318e-7 * cp * cp - 9.23653e-12 * cp * cp * cp) / 100.0;
    return 1.0;
}

struct disc_row {
    double cp, flow, head;
};
// Rows must stay in ascending viscosity, because both scans in disc_divisor stop at the first row
// that passes their test.
const disc_row disc_table[] = {{1, 1.0, 1.0},      {500, 1.1, 1.05},     {1000, 1.15, 1.1},    {2500, 1.2, 1.15},
                               {5000, 1.25, 1.2},   {10000, 1.3, 1.25},   {100000, 1.35, 1.3}};
constexpr std::size_t disc_rows = sizeof disc_table / sizeof disc_table[0];

// Linear between the breakpoints around the viscosity; the end values outside the table.
double disc_divisor(double cp, double disc_row::*column)
{
    // Finds the first row at or above the viscosity, or the last row if there is none.
    std::size_t upper = 0;
    while (upper + 1 < disc_rows && disc_table[upper].cp < cp) ++upper;
    // Finds the last row at or below it, or the first row. For 750 cP the rows are 500 and 1000,
    // and the flow divisor is 1.15 - 0.05 * 250 / 500 = 1.125.
    std::size_t lower = disc_rows - 1;
    while (lower > 0 && disc_table[lower].cp > cp) --lower;
    const disc_row& u = disc_table[upper];
    const disc_row& l = disc_table[lower];
    // On a breakpoint or outside the table both scans meet in one row, and interpolating would
    // divide 0 by 0.
    if (upper == lower) return u.*column;
    return u.*column - (u.*column - l.*column) * (u.cp - cp) / (u.cp - l.cp);
}

} // namespace

// The factor is computed from the member, as the parameter has been moved from; viscosity_
// therefore has to be declared before flow_factor_.
aodd_viscosity_transform::aodd_viscosity_transform(UnitValue<VISCOSITY> viscosity)
    : viscosity_(std::move(viscosity)), flow_factor_(aodd_flow_factor(viscosity_.value_in(centipoise_id)))
{
    correction_required_ = flow_factor_ < 1.0;
}

void aodd_viscosity_transform::transform_curve(performance_curve& curve)
{
    // Lets viscosity_corrections() report that a curve has really been corrected, not just that it
    // needed to be.
    correction_applied_ = true;
    for (curve_point& p : curve.points()) p.set_flow(p.flow() * flow_factor_);
}

void aodd_viscosity_transform::scale(flow_quantity& flow, length_quantity&) const { flow = flow * flow_factor_; }

viscosity_correction_info aodd_viscosity_transform::viscosity_corrections() const
{
    viscosity_correction_info r;
    if (enabled()) r.flow_factor = flow_factor_;
    r.correction_required = correction_required_;
    r.correction_applied = correction_applied_;
    return r;
}

disc_viscosity_transform::disc_viscosity_transform(UnitValue<VISCOSITY> viscosity) : viscosity_(std::move(viscosity))
{
    const double cp = viscosity_.value_in(centipoise_id);
    outside_limits_ = cp > 100000.0;
    flow_divisor_ = disc_divisor(cp, &disc_row::flow);
    head_divisor_ = disc_divisor(cp, &disc_row::head);
}

void disc_viscosity_transform::transform_curve(performance_curve& curve)
{
    for (curve_point& p : curve.points()) {
        // A head of exactly 0 ends the correction: that point and all after it keep their values.
        if (p.head().value() == 0.0) break;
        flow_quantity flow = p.flow();
        length_quantity head = p.head();
        scale(flow, head);
        p.set_flow(flow);
        p.set_head(head);
    }
}

// The table values are divisors of at least 1, so they reduce: at 500 cP a flow of 110 becomes 100
// and a head of 105 becomes 100.
void disc_viscosity_transform::scale(flow_quantity& flow, length_quantity& head) const
{
    flow = flow / flow_divisor_;
    head = head / head_divisor_;
}

// The flow and head factors reported here are divisors, whereas the air-operated correction
// reports a multiplier.
viscosity_correction_info disc_viscosity_transform::viscosity_corrections() const
{
    viscosity_correction_info r;
    r.flow_factor = flow_divisor_;
    r.head_factor = head_divisor_;
    r.efficiency_factor = 1.0;
    r.outside_limits = outside_limits_;
    r.correction_required = correction_required_;
    return r;
}

} // namespace transforms
} // namespace calcs
} // namespace pump_catalog
} // namespace tdr
