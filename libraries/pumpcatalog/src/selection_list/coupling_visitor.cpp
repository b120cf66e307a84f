/*
 * Writes the fields that depend on how a pump is coupled, with one visit method for each kind of
 * coupling. For a magnetic coupling it sends the magnet's identity under the pump's own field
 * names. For a vertical turbine it works out column, lineshaft, elongation and column loss in
 * separate groups, so one failing calculation does not cost the others. A value that does not
 * apply is left unwritten, while a failed calculation gives "---".
 */
#include <tdr/pumpcatalog/selection_list/pump_fields.h>

#include "field_groups.h"

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_catalogue.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/pipe_table/ptbl_file_reader.h>
#include <tdr/pumpcatalog/calcs/transforms/column_loss_transforms.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/coupling/magnetic_coupling.h>
#include <tdr/pumpcatalog/coupling/vertical_turbine_coupling.h>
#include <tdr/pumpcatalog/search/pump_selection.h>
#include <tdr/pumpcatalog/vertical_turbine/calculate_elongation.h>
#include <tdr/pumpcatalog/vertical_turbine/vertical_turbine_data.h>

#include <cstdio>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace selection_list {

namespace {

using namespace datatables::unit_ids;

// Every digit a double holds, as report programs read these fields back as numbers.
std::string full_number_text(double value)
{
    // 17 significant digits are enough to read back the same double; 0.1 becomes
    // 0.10000000000000001. The longest text, with sign, point and exponent, has 24 characters, so
    // the buffer cannot overflow.
    char text[40];
    std::snprintf(text, sizeof text, "%.17g", value);
    return text;
}

} // namespace

coupling_visitor::coupling_visitor(field_collector& sink, const calcs::configured_hydraulics& hydraulics,
                                   const CPumpSelection& selection, std::shared_ptr<Units> units)
    : sink(sink), hydraulics(hydraulics), selection(selection), units(std::move(units))
{
}

void coupling_visitor::visit(const coupling::magnetic_coupling& c)
{
    // Where the sizing put the magnet's name, it replaces the pump's own texts.
    sink.set_field("Curve", c.magnet.vendor_id);
    sink.set_field("Impeller", c.magnet.impeller_id);
    sink.set_field("Size", c.magnet.size);
}

void coupling_visitor::visit(const coupling::vertical_turbine_coupling& c)
{
    // field_group needs a watched_sink to tell a failing target from a failing calculation, so the
    // plain sink is wrapped for this visit.
    watched_sink out(sink);
    const bool us = units->IsUS();
    field_group(out, {"column_diameter"},
                [&] { out.set_field("column_diameter", pipe_table::narrow(us ? c.column_pipe.label_in : c.column_pipe.label_mm)); });

    // Without a shaft neither lineshaft field is written, and a shaft without a material writes
    // only the diameter.
    if (c.shaft) {
        field_group(out, {"lineshaft_diameter", "lineshaft_material"}, [&] {
            const auto& d = c.shaft->diameter;
            out.set_field("lineshaft_diameter", full_number_text(units->ConvertToUser(LENGTH, d.value(), d.unit())));
            if (c.shaft->material) out.set_field("lineshaft_material", c.shaft->material->product_name);
        });
    }

    field_group(out, {"net_shaft_elongation"}, [&] {
        vertical_turbine::calculate_elongation elongation;
        // The calculation is itself a visitor: it has to visit the coupling to take in its data
        // before calculate can be called.
        c.accept(elongation);
        if (const auto stretch = elongation.calculate(hydraulics.curve))
            out.set_field("net_shaft_elongation",
                          full_number_text(units->ConvertToUser(LENGTH, stretch->value(), length_metres)));
    });

    field_group(out, {"column_loss_at_design_flow"}, [&] {
        if (!hydraulics.options || !hydraulics.options->fluid)
            throw std::invalid_argument("The configuration has no fluid.");
        const CFluid& fluid = *hydraulics.options->fluid;
        const auto loss = c.column_head_loss(fluid.GetViscosity().value_in(pascal_seconds),
                                             fluid.GetDensity().value_in(kg_per_m3));
        // No loss model is not an error, so the field is left alone. A missing fluid or design
        // point throws and gives "---".
        if (!loss) return;
        const auto design = selection.get_design_point();
        if (!design) throw std::invalid_argument("The selection has no design point.");
        const double q = design->flow.value_in_fluid(cubic_metres_per_second, selection.get_fluid().get());
        // The loss comes back in metres. A loss of 3.048 m is shown as 3.048 when the user's head
        // unit is metres and as about 10, in feet, for any other unit.
        const length_quantity h = loss->calculate_head_loss(hydraulics.curve, flow_quantity::from_value(q));
        // A head unit that is a pressure has no column to show, so feet stand in for it.
        const double shown = units->GetUserUnit(HEAD) == metres ? h.value() : tdr::units::ft.from_base(h.value());
        out.set_field("column_loss_at_design_flow", full_number_text(shown));
    });
}

} // namespace selection_list
} // namespace pump_catalog
} // namespace tdr
