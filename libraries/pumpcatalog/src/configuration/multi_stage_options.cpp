/*
 * Combines pump stages into the configured hydraulics in three ways: by multiplying identical
 * stages, by adding listed stages one at a time in series, or by multiplying the pump's own stages
 * and putting one low-NPSH stage in front. Each kind changes the main curve, the further curves
 * and the selection points together, since they describe the same machine, and returns a stage
 * count. The serialize methods read and write members in a fixed order, which is the stored
 * layout; newer members are guarded by the class version.
 */
#include <tdr/pumpcatalog/configuration/multi_stage_options.h>

#include <tdr/pumpcatalog/calcs/speedcurvetype.h>
#include <tdr/pumpcatalog/archive/bounded_collections.h>
#include <tdr/pumpcatalog/minimum_flow.h>
#include <tdr/pumpcatalog/calcs/transforms/factor_transforms.h>
#include <tdr/pumpcatalog/calcs/transforms/transform_pump.h>
#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/pump.h>

#include "../archive_instances.h"

#include <boost/serialization/base_object.hpp>
#include <boost/serialization/shared_ptr.hpp>
#include <boost/serialization/string.hpp>
#include <boost/serialization/utility.hpp>
#include <boost/serialization/vector.hpp>

#include <cstdint>
#include <sstream>
#include <string>
#include <stdexcept>
#include <typeinfo>

namespace tdr {
namespace pump_catalog {
namespace configuration {

namespace {

// Compares dynamic types exactly, so an option set of one kind does not equal a set of another,
// even when the shared base fields agree. Null means a different kind.
template <class T>
const T* same_kind(const options& self, const options& other)
{
    return typeid(self) == typeid(other) ? static_cast<const T*>(&other) : nullptr;
}

// The well first, then the kind's own visit, or failing that the visit of a plain option set.
template <class T>
void accept_staged(const T& self, utility::visitor& v)
{
    self.well.accept(v);
    // The qualified call runs the base version directly. A plain self.accept(v) would dispatch
    // back to this function and recurse without end.
    if (!utility::offer<const T>(v, self)) self.options::accept(v);
}

// Identical stages: every head of the configured curves is multiplied.
void multiply_stages(calcs::configured_hydraulics& h, int stages)
{
    // One stage or fewer leaves the curves as they are. The test also keeps a negative count out
    // of the unsigned casts below.
    if (stages <= 1) return;
    h.curve.apply_stages(static_cast<unsigned>(stages));
    h.hydraulics.apply_stages(static_cast<unsigned>(stages));
}

// Adds the stage's head at each selection-window and iso-work point's flow.
void add_stage_heads(calcs::pump_hydraulics& h, const calcs::performance_curve& stage)
{
    // Flows stay fixed and heads add up: a point with head 50 where the stage gives 12 becomes 62.
    // Where the stage has no head for that flow, the point keeps its old head.
    for (auto& p : h.SelCurve)
        if (const auto head = stage.head_at_flow(p.flow, true, true)) p.head += *head;
    for (auto& p : h.IsoWork)
        if (const auto head = stage.head_at_flow(p.Flo, true, true)) p.Head += *head;
}

void apply_material(calcs::performance_curve& curve, const boost::optional<materials::material_entry>& m)
{
    // An unset material leaves the curve untouched, so callers can pass a failed lookup straight
    // through.
    if (m) calcs::transforms::material_transform(m->second).apply(curve);
}

// "size, diameter" of one pump's stage; the diameter as stored, in its own unit.
std::string stage_label(const std::string& size, const calcs::performance_curve& curve)
{
    std::ostringstream text;
    text << size << ", ";
    // A basis without a diameter, or no basis, leaves just the size and the separator. With size
    // "4x6" and diameter 9.5 the text is "4x6, 9.5".
    if (const auto* d = dynamic_cast<const calcs::diameter_basis*>(curve.get_basis().get()))
        text << d->get_diameter().value();
    return text.str();
}

// The series curve keeps the speed of the pump's own curve under a label that names both stages.
std::shared_ptr<calcs::curve_basis> series_basis(const calcs::curve_basis* own, const std::string& label)
{
    auto basis = std::make_shared<calcs::LabelCurveType>(label, 0u, false, "");
    // Without a speed basis, or with a null pointer, the cast gives null and the label basis keeps
    // its own default speed.
    if (const auto* speed = dynamic_cast<const calcs::speed_basis*>(own)) {
        basis->set_speed(speed->get_speed());
        basis->set_display_speed_as_hz(speed->get_display_speed_as_hz());
    }
    return basis;
}

} // namespace

// --- identical stages ---

std::unique_ptr<options> simple_multi_stage_options::clone() const
{
    return std::make_unique<simple_multi_stage_options>(*this);
}

int simple_multi_stage_options::apply_stages(const CPump&, calcs::configured_hydraulics& hydraulics,
                                             const UnitValue<DENSITY>&, double,
                                             calcs::transforms::transform_pump&) const
{
    multiply_stages(hydraulics, stages);
    return stages;
}

bool simple_multi_stage_options::equals(const options& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind<simple_multi_stage_options>(*this, other);
    return o != nullptr && o->stage_count() == stages && base_equals(*o);
}

void simple_multi_stage_options::accept(utility::visitor& v) const { accept_staged(*this, v); }

template <class Archive>
void simple_multi_stage_options::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("options", boost::serialization::base_object<options>(*this));
    // A 32-bit count in the stored form.
    std::uint32_t count = static_cast<std::uint32_t>(stages);
    // The same line writes the count when saving and fills it when loading. The assignment after
    // it matters for loading; when saving it puts back the value already there.
    ar& make_nvp("stages", count);
    stages = static_cast<int>(count);
    ar& make_nvp("well", well);
}

// --- listed stages ---

config_stage::config_stage(calcs::performance_curve curve, materials::materials_of_construction materials,
                           std::string casing_material, std::string impeller_material, std::string curve_label)
    : curve_(std::move(curve)),
      materials_(std::move(materials)),
      casing_material_(std::move(casing_material)),
      impeller_material_(std::move(impeller_material)),
      curve_label_(std::move(curve_label))
{
}

// The label takes part, so two stages that differ in nothing but their curve label are unequal.
bool config_stage::operator==(const config_stage& o) const
{
    return curve_ == o.curve_ && materials_ == o.materials_ && casing_material_ == o.casing_material_ &&
           impeller_material_ == o.impeller_material_ && curve_label_ == o.curve_label_;
}

template <class Archive>
void config_stage::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("curve", curve_);
    ar& make_nvp("materials_of_construction", materials_);
    // When an older archive is loaded, the members it lacks are not read and keep what the object
    // already holds, which is empty text in a fresh stage. A further member needs a higher class
    // version and its own test.
    if (version >= 1) {
        ar& make_nvp("casing_material", casing_material_);
        ar& make_nvp("impeller_material", impeller_material_);
    }
    if (version >= 2) ar& make_nvp("curve_label", curve_label_);
}

std::unique_ptr<options> multi_stage_options::clone() const { return std::make_unique<multi_stage_options>(*this); }

int multi_stage_options::apply_stages(const CPump&, calcs::configured_hydraulics& hydraulics,
                                      const UnitValue<DENSITY>& density, double npsh_exponent,
                                      calcs::transforms::transform_pump& stage_transform) const
{
    return add_stages(hydraulics, density, npsh_exponent, stage_transform);
}

// Folds the listed stages into the hydraulics in list order, each one added to the result of those
// before it. With 40 of head from the pump and listed stages giving 30 and 20 at the same flow,
// the series gives 90.
int multi_stage_options::add_stages(calcs::configured_hydraulics& h, const UnitValue<DENSITY>& density,
                                    double npsh_exponent, calcs::transforms::transform_pump& stage_transform) const
{
    for (const auto& stage : stages_) {
        // Worked on as a copy because the material and stage corrections are written into the
        // curve; the stored stage has to stay uncorrected so that a later call starts from the
        // same data.
        calcs::performance_curve copy = stage.curve();
        const auto& moc = stage.materials_of_construction();
        apply_material(copy, moc.get_casing(stage.get_casing_material(), true));
        apply_material(copy, moc.get_impeller(stage.get_impeller_material(), true));
        // The stage has to be fully corrected before it is added, since once it is part of the
        // series its share can no longer be corrected apart from the rest.
        stage_transform.apply(copy);
        h.curve = h.curve.add_in_series(copy, density, false, npsh_exponent);
        // The same corrected copy goes into the further curves and the selection points as into
        // the main curve, so that they keep agreeing with each other.
        for (auto& c : h.hydraulics.Curves) c = c.add_in_series(copy, density, false, npsh_exponent);
        add_stage_heads(h.hydraulics, copy);
    }
    return static_cast<int>(stages_.size());
}

// The stages are compared in order, so the same stages listed in a different order make an unequal
// set.
bool multi_stage_options::equals(const options& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind<multi_stage_options>(*this, other);
    return o != nullptr && well == o->well && stages_ == o->stages_ && base_equals(*o);
}

void multi_stage_options::accept(utility::visitor& v) const { accept_staged(*this, v); }

// Appends at the end, and the position decides when add_stages adds the stage. Duplicates are
// kept, as two equal stages are two real stages.
void multi_stage_options::add_stage(const calcs::performance_curve& curve,
                                    const materials::materials_of_construction& materials,
                                    const std::string& casing_material, const std::string& impeller_material,
                                    const std::string& curve_label)
{
    stages_.emplace_back(curve, materials, casing_material, impeller_material, curve_label);
}

void multi_stage_options::set_stage(std::size_t index, const calcs::performance_curve& curve,
                                    const materials::materials_of_construction& materials,
                                    const std::string& casing_material, const std::string& impeller_material,
                                    const std::string& curve_label)
{
    // An index past the end is ignored and does not grow the list: with two stages, index 2
    // changes nothing.
    if (index < stages_.size()) stages_[index] = config_stage(curve, materials, casing_material, impeller_material, curve_label);
}

template <class Archive>
void multi_stage_options::serialize(Archive& ar, const unsigned int version)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("options", boost::serialization::base_object<options>(*this));
    // Applies to loading alone, because saving writes the current layout. The bare curves become
    // stages with default materials and empty names, and the old content is cleared first so that
    // loading replaces it.
    if (Archive::is_loading::value && version == 0) {
        // Stages used to be bare curves.
        std::vector<calcs::performance_curve> curves;
        ar& make_nvp("stages", curves);
        stages_.clear();
        for (auto& c : curves) stages_.emplace_back(std::move(c), materials::materials_of_construction(), "", "", "");
    } else {
        // Stored option sets may come from files: grow with the stages read.
        catalog::bounded_vector<config_stage> items(stages_);
        ar& make_nvp("stages", items);
    }
    ar& make_nvp("well", well);
}

// --- low-NPSH first stage ---

int low_npsh_multi_stage_options::apply_stages(const CPump& pump, calcs::configured_hydraulics& hydraulics,
                                               const UnitValue<DENSITY>& density, double npsh_exponent,
                                               calcs::transforms::transform_pump&) const
{
    // The pump's own stages are multiplied before the low-NPSH stage joins, so that stage is
    // counted once. With 3 own stages of 40 and a first stage of 35 the head is 3 x 40 + 35 = 155,
    // and the method returns 4; the other order would multiply the first stage as well.
    multiply_stages(hydraulics, number_of_add_stages);
    const auto low_npsh = pump.get_low_npsh_pump(low_npsh_pump_guid);
    // When the id finds no pump, the result is just the multiplied identical stages: 3 stay 3.
    if (!low_npsh) return number_of_add_stages;

    // The first stage is the other pump at its own curve, corrected like the rest of the set;
    // the set's low-NPSH materials are that stage's own when it names them.
    options first;
    // Cloned so that the temporary set has a basis of its own and shares none with this set. If no
    // curve is named, the basis stays empty when make_options is called.
    if (low_npsh_impeller_curve) first.curve.reset(low_npsh_impeller_curve->clone());
    first.trim_in_inches = trim_in_inches;
    first.fluid = fluid;
    first.impeller_material = low_npsh_impeller_material ? low_npsh_impeller_material : impeller_material;
    first.casing_material = low_npsh_casing_material ? low_npsh_casing_material : casing_material;
    const auto completed = low_npsh->make_options(first);
    calcs::configured_hydraulics stage = low_npsh->build_hydraulics(*completed);
    // The first stage takes its corrections from its own pump's transform chain; the transform
    // passed in by the caller is left unnamed and is not applied.
    auto chain = low_npsh->make_hydraulic_transforms(*completed, density);
    // Has to come before the stage is read below: its minimum flow, the diameter in its label and
    // the heads it adds are meant to be those of the corrected curve.
    low_npsh->apply_hydraulic_transforms(*completed, stage, density, chain);
    const calcs::performance_curve& first_stage = stage.curve;
    const UnitValue<FLOW> first_stage_min = calcs::compute_minimum_flow(first_stage, stage.hydraulics.MinFlow);
    const std::string first_label = stage_label(low_npsh->props.size, first_stage) + " / ";

    auto put_in_front = [&](calcs::performance_curve& c) {
        // The minimum flow, the label and the speed basis are all read from c while it is still
        // the pump's own curve. That is why the series is built in a separate object and moved
        // into c last.
        const UnitValue<FLOW> own_min = calcs::compute_minimum_flow(c, hydraulics.hydraulics.MinFlow);
        const std::string label = first_label + stage_label(pump.props.size, c);
        calcs::performance_curve series = c.add_in_series(first_stage, density, true, npsh_exponent);
        series.set_basis(series_basis(c.get_basis().get(), label));
        series.cache_larger_flow(own_min, first_stage_min);
        c = std::move(series);
    };
    put_in_front(hydraulics.curve);
    for (auto& c : hydraulics.hydraulics.Curves) put_in_front(c);
    // The selection points are not touched by put_in_front, so the first stage's head is added to
    // them here, once, after their own heads were multiplied above.
    add_stage_heads(hydraulics.hydraulics, first_stage);
    hydraulics.flag = true;
    return number_of_add_stages + 1;
}

std::unique_ptr<options> low_npsh_multi_stage_options::clone() const
{
    return std::make_unique<low_npsh_multi_stage_options>(*this);
}

bool low_npsh_multi_stage_options::modifies_curves(const CPump& pump) const
{
    // Naming a low-NPSH pump is enough to report a change, because its stage is put in front of
    // the curves; otherwise the common tests decide.
    return !low_npsh_pump_guid.empty() || base_modifies_curves(pump);
}

// For the impeller curve the pointers are compared first, which also makes two unset curves equal.
// One set and one unset curve are unequal, and equals is called on the basis just when both are
// set.
bool low_npsh_multi_stage_options::equals(const options& other) const
{
    if (this == &other) return true;
    const auto* o = same_kind<low_npsh_multi_stage_options>(*this, other);
    if (o == nullptr) return false;
    // A shared basis is equal; so are two equal bases, as after loading.
    const bool same_curve =
        low_npsh_impeller_curve == o->low_npsh_impeller_curve ||
        (low_npsh_impeller_curve && o->low_npsh_impeller_curve && low_npsh_impeller_curve->equals(*o->low_npsh_impeller_curve));
    return well == o->well && number_of_add_stages == o->number_of_add_stages &&
           low_npsh_pump_guid == o->low_npsh_pump_guid && same_curve &&
           low_npsh_impeller_material == o->low_npsh_impeller_material &&
           low_npsh_casing_material == o->low_npsh_casing_material && base_equals(*o);
}

void low_npsh_multi_stage_options::accept(utility::visitor& v) const { accept_staged(*this, v); }

template <class Archive>
void low_npsh_multi_stage_options::serialize(Archive& ar, const unsigned int)
{
    using boost::serialization::make_nvp;
    ar& make_nvp("options", boost::serialization::base_object<options>(*this));
    ar& make_nvp("well", well);
    ar& make_nvp("number_of_add_stages", number_of_add_stages);
    ar& make_nvp("low_npsh_pump_guid", low_npsh_pump_guid);
    ar& make_nvp("low_npsh_impeller_curve", low_npsh_impeller_curve);
    ar& make_nvp("low_npsh_impeller_material", low_npsh_impeller_material);
    ar& make_nvp("low_npsh_casing_material", low_npsh_casing_material);
}

// The serialize bodies above are templates defined in this source file, so a further class that
// gets one here needs its own line in this list.
TDR_ARCHIVE_INSTANCES(simple_multi_stage_options)
TDR_ARCHIVE_INSTANCES(config_stage)
TDR_ARCHIVE_INSTANCES(multi_stage_options)
TDR_ARCHIVE_INSTANCES(low_npsh_multi_stage_options)

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr
