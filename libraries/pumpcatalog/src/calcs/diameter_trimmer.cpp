/*
 * Chooses the step for trimming a diameter from a US and a metric increment, where zero means not
 * given. The choice depends on the user's unit system and the catalog's length unit. The
 * constructors only store the increments; select_increment makes the choice, and
 * make_diameter_trimmer runs both in that order.
 */
#include <tdr/pumpcatalog/calcs/diameter_trimmer.h>
#include <tdr/datatables/unit_ids.h>

#include <tdr/math/curve_utils.h>

namespace {
using tdr::datatables::unit_ids::inch;
using tdr::datatables::unit_ids::millimetre;
} // namespace

DiameterTrimmer::DiameterTrimmer()
    : Trimmer(length_value(inch, 0.0), length_value(millimetre, 0.0), length_value())
{
}

DiameterTrimmer::DiameterTrimmer(const length_value& us_increment, const length_value& metric_increment)
    : Trimmer(us_increment, metric_increment, length_value()), has_increment_(true)
{
}

void DiameterTrimmer::select_increment(bool us_units, int catalog_unit)
{
    // Starts from true on each call; the branches below only ever clear it.
    has_increment_ = true;
    const bool us = us_increment_.value() != 0.0;
    const bool metric = metric_increment_.value() != 0.0;
    if (catalog_unit == inch || catalog_unit == millimetre) {
        // Only an increment in the catalog's own unit system is used on its own.
        const bool own = catalog_unit == inch ? us : metric;
        // With both given, the user's system decides, even against the catalog's unit. A metric
        // increment alone in an inch catalog leaves no increment.
        if (us && metric)
            selected_ = us_units ? us_increment_ : metric_increment_;
        else if (own)
            selected_ = catalog_unit == inch ? us_increment_ : metric_increment_;
        else
            has_increment_ = false;
    } else {
        has_increment_ = false;
    }

    // Runs whichever branch was taken above. The second case keeps the step from going under 0.001
    // in its own unit.
    if (tdr::math::compare_with_tolerance(selected_.value(), 0.0, 1e-5) == 1)
        has_increment_ = false;
    else if (selected_.value() < 0.001)
        selected_.set_value(0.001);
}

DiameterTrimmer make_diameter_trimmer(bool us_units, int catalog_unit, const UnitValue<LENGTH>& us_increment,
                                      const UnitValue<LENGTH>& metric_increment)
{
    DiameterTrimmer trimmer(us_increment, metric_increment);
    trimmer.select_increment(us_units, catalog_unit);
    return trimmer;
}
