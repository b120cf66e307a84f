/*
 * Answers, for a pump built from several stages, how the configured hydraulics change and how many
 * stages there are. The three option sets are used through the base options: apply_stages works on
 * the hydraulics passed in, stage_count gives the total with the first stage included, and clone
 * and assign_from copy without the caller knowing the kind. They differ in what they store: a bare
 * count, a list of config_stage values, or a count of added stages beside the data of the first
 * stage's pump. The class versions and export names at the end let archives store and restore the
 * sets through base pointers.
 */
#pragma once
// Option sets of pumps with more than one stage: identical stages, a list of stages each with
// its own curve and materials, and a low-NPSH first stage taken from another catalog pump in
// front of regular stages. All carry the well settings of a vertical turbine.

#include <tdr/pumpcatalog/calcs/performance_curve.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/well_settings.h>

#include <string>
#include <vector>

namespace tdr {
namespace pump_catalog {
namespace configuration {

struct simple_multi_stage_options : options {
    std::unique_ptr<options> clone() const override;
    bool assign_from(const options& other) override { return assign_same_kind(*this, other); }
    // The hydraulics and the transform are passed by reference and can be changed in place, while
    // the option set itself stays constant. One set can therefore be applied to several
    // configurations.
    int apply_stages(const CPump& pump, calcs::configured_hydraulics& hydraulics, const UnitValue<DENSITY>& density,
                     double npsh_exponent, calcs::transforms::transform_pump& stage_transform) const override;
    // The stored number is already the total, so nothing is added here, unlike in the other two
    // sets.
    int stage_count() const override { return stages; }
    // The well settings are not compared.
    bool equals(const options& other) const override;
    void accept(utility::visitor& v) const override;

    void set_stages(int count) { stages = count; }

    well_settings well;
    // Total with the first stage included; the default 1 describes a single-stage pump.
    int stages = 1;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

class config_stage {
public:
    config_stage() = default;
    // The casing key comes before the impeller key; both are plain strings, so swapped arguments
    // still compile.
    config_stage(calcs::performance_curve curve, materials::materials_of_construction materials,
                 std::string casing_material, std::string impeller_material, std::string curve_label);
    virtual ~config_stage() = default;
    // Copies as config_stage itself, so a derived class must override this or its own part is lost
    // in the copy.
    virtual std::unique_ptr<config_stage> clone() const { return std::make_unique<config_stage>(*this); }

    // Returns a copy: changing the result leaves the stage as it was until set_curve stores it
    // back.
    calcs::performance_curve get_curve() const { return curve_; }
    void set_curve(const calcs::performance_curve& curve) { curve_ = curve; }
    materials::materials_of_construction get_materials_of_construction() const { return materials_; }
    void set_materials_of_construction(const materials::materials_of_construction& m) { materials_ = m; }
    std::string get_casing_material() const { return casing_material_; }
    void set_casing_material(const std::string& key) { casing_material_ = key; }
    std::string get_impeller_material() const { return impeller_material_; }
    void set_impeller_material(const std::string& key) { impeller_material_ = key; }
    std::string get_curve_label() const { return curve_label_; }
    void set_curve_label(const std::string& label) { curve_label_ = label; }

    // Reads only what it needs: no copies of curve and materials.
    const calcs::performance_curve& curve() const { return curve_; }
    // The reference is valid only while this stage exists; for a listed stage, adding to the list
    // may move it.
    const materials::materials_of_construction& materials_of_construction() const { return materials_; }

    bool operator==(const config_stage& o) const;
    // Defined through operator==, so the two cannot disagree when a field is added to the
    // comparison.
    bool operator!=(const config_stage& o) const { return !(*this == o); }

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    calcs::performance_curve curve_;
    materials::materials_of_construction materials_;
    // The setters change one field each: a new casing or impeller key does not alter materials_,
    // so callers set both when both change.
    std::string casing_material_;
    std::string impeller_material_;
    std::string curve_label_;
};

struct multi_stage_options : options {
    using stage_vector = std::vector<config_stage>;

    std::unique_ptr<options> clone() const override;
    bool assign_from(const options& other) override { return assign_same_kind(*this, other); }
    // The listed stages behind the pump's own first stage.
    int apply_stages(const CPump& pump, calcs::configured_hydraulics& hydraulics, const UnitValue<DENSITY>& density,
                     double npsh_exponent, calcs::transforms::transform_pump& stage_transform) const override;
    // The pump's own first stage is not in the list, hence the 1: two listed stages give 3, an
    // empty list gives 1.
    int stage_count() const override { return static_cast<int>(stages_.size()) + 1; }
    bool equals(const options& other) const override;
    void accept(utility::visitor& v) const override;
    // Adds each listed stage in series to the configured curves; the number of listed stages.
    virtual int add_stages(calcs::configured_hydraulics& hydraulics, const UnitValue<DENSITY>& density,
                           double npsh_exponent, calcs::transforms::transform_pump& stage_transform) const;

    // Gives direct access for editing stages in place; references to elements may dangle once the
    // list grows.
    stage_vector& stages() { return stages_; }
    const stage_vector& stages() const { return stages_; }
    void set_stages(const stage_vector& stages) { stages_ = stages; }
    void clear_stages() { stages_.clear(); }
    void add_stage(const calcs::performance_curve& curve, const materials::materials_of_construction& materials,
                   const std::string& casing_material, const std::string& impeller_material,
                   const std::string& curve_label);
    // Nothing happens for an index past the last stage.
    void set_stage(std::size_t index, const calcs::performance_curve& curve,
                   const materials::materials_of_construction& materials, const std::string& casing_material,
                   const std::string& impeller_material, const std::string& curve_label);

    well_settings well;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);

private:
    // Held by value, so an object of a derived stage class put in here keeps only its config_stage
    // part.
    stage_vector stages_;
};

struct low_npsh_multi_stage_options : options {
    std::unique_ptr<options> clone() const override;
    bool assign_from(const options& other) override { return assign_same_kind(*this, other); }
    int apply_stages(const CPump& pump, calcs::configured_hydraulics& hydraulics, const UnitValue<DENSITY>& density,
                     double npsh_exponent, calcs::transforms::transform_pump& stage_transform) const override;
    // Always true with a low-NPSH pump.
    bool modifies_curves(const CPump& pump) const override;
    // With 3 added stages the total is 4; the default 0 leaves the first stage alone, a total of
    // 1.
    int stage_count() const override { return number_of_add_stages + 1; }
    bool equals(const options& other) const override;
    void accept(utility::visitor& v) const override;

    well_settings well;
    // Counts only the stages behind the first one, so it is one less than stage_count.
    int number_of_add_stages = 0;
    std::string low_npsh_pump_guid;
    // Shared with copies.
    std::shared_ptr<calcs::curve_basis> low_npsh_impeller_curve;
    material_choice low_npsh_casing_material;
    material_choice low_npsh_impeller_material;

    template <class Archive>
    void serialize(Archive& ar, const unsigned int version);
};

} // namespace configuration
} // namespace pump_catalog
} // namespace tdr

// The number is written to archives and handed back to serialize on loading; raise it when the
// stored fields change, so that older data can be told apart. The export names below are stored
// too, and renaming one stops existing archives from loading that type through a base pointer.
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::simple_multi_stage_options, 0)
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::config_stage, 2)
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::multi_stage_options, 1)
BOOST_CLASS_VERSION(tdr::pump_catalog::configuration::low_npsh_multi_stage_options, 0)
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::simple_multi_stage_options,
                        "tdr::pump_catalog::configuration::simple_multi_stage_options")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::config_stage,
                        "tdr::pump_catalog::configuration::config_stage")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::multi_stage_options,
                        "tdr::pump_catalog::configuration::multi_stage_options")
BOOST_CLASS_EXPORT_KEY2(tdr::pump_catalog::configuration::low_npsh_multi_stage_options,
                        "tdr::pump_catalog::configuration::low_npsh_multi_stage_options")
