/*
 * Sets what the user asked for against what the pump or its configuration offers. Criteria visits
 * bring the wishes, pump and options visits the other side, and check compares them when both are
 * in. The magnet and viscosity-warning critics take no criteria and report on results already held
 * in the candidate's hydraulics. What check needs is kept in members of the critic, none of which
 * is a pointer to a visited object.
 */
#pragma once
// Critics of the fluid, the materials, the pump type and the pressure the user asked for, and
// of the magnet data of a magnetic drive.

#include <tdr/pumpcatalog/calcs/viscosity_correction_info.h>
#include <tdr/pumpcatalog/catalog/configured_pump.h>
#include <tdr/pumpcatalog/configuration_options.h>
#include <tdr/pumpcatalog/critic.h>
#include <tdr/pumpcatalog/pump_kinds.h>

#include <boost/optional.hpp>

#include <string>
#include <vector>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace critics {

struct cant_do_viscosity_critic : critic,
                                  utility::visitor_of<const AODD_Pump>,
                                  utility::visitor_of<const CPump>,
                                  utility::visitor_of<const CPumpSelection> {
    explicit cant_do_viscosity_critic(std::int32_t action) : critic(action) {}

    // Notes the kind of pump and nothing else, so has_correctable_data stays empty after this
    // visit alone.
    void visit(const AODD_Pump&) override { is_AODD = true; }
    void visit(const CPump& pump) override;
    void visit(const CPumpSelection& criteria) override;
    critique_list check() override;

    bool is_AODD = false;
    boost::optional<bool> has_correctable_data;
    boost::optional<UnitValue<VISCOSITY>> viscosity;
};

struct viscosity_advanced_warnings_critic : critic, utility::visitor_of<const configured_pump> {
    explicit viscosity_advanced_warnings_critic(std::int32_t action) : critic(action) {}

    // Takes over the corrections already held in the candidate; nothing is recalculated here.
    void visit(const configured_pump& pump) override { corrections = pump.hydraulics.viscosity_corrections; }
    critique_list check() override;

    calcs::transforms::viscosity_correction_info corrections;
};

struct materials_of_construction_critic : critic,
                                          utility::visitor_of<const CPumpSelection>,
                                          utility::visitor_of<const configuration::options> {
    explicit materials_of_construction_critic(std::int32_t action) : critic(action) {}

    void visit(const CPumpSelection& criteria) override;
    void visit(const configuration::options& o) override;
    critique_list check() override;

    std::string selected_casing;
    std::string selected_impeller;
    // Empty when the configuration has no material of that kind.
    std::string configured_casing;
    std::string configured_impeller;
};

struct mfg_type_critic : critic, utility::visitor_of<const CPump>, utility::visitor_of<const CPumpSelection> {
    explicit mfg_type_critic(std::int32_t action) : critic(action) {}

    void visit(const CPump& pump) override { mfg_type = pump.props.mfg_type; }
    void visit(const CPumpSelection& criteria) override;
    critique_list check() override;

    std::vector<std::string> selected_types;
    boost::optional<std::string> mfg_type;
};

// max_pressure is an optional inside an optional: the outer one is empty until the pump visit, the
// inner one is empty for a pump without a rating. Reading a rating therefore takes two tests, and
// assigning boost::none empties the outer level, which would say that no pump was seen. A rating
// of 10 bar is held as 1,000,000 pascals, while the user's limit is a UnitValue, so the two need a
// common unit before they are compared.
struct max_working_pressure_critic : critic,
                                     utility::visitor_of<const CPump>,
                                     utility::visitor_of<const CPumpSelection> {
    explicit max_working_pressure_critic(std::int32_t action) : critic(action) {}

    void visit(const CPump& pump) override;
    void visit(const CPumpSelection& criteria) override;
    critique_list check() override;

    // Set on the pump visit: the pump's pressure rating in pascals, when it has one.
    boost::optional<boost::optional<pressure_quantity>> max_pressure;
    boost::optional<UnitValue<PRESSURE>> max_working_pressure;
};

struct magnet_invalid_critic : critic, utility::visitor_of<const calcs::configured_hydraulics> {
    explicit magnet_invalid_critic(std::int32_t action) : critic(action) {}

    void visit(const calcs::configured_hydraulics& hydraulics) override;
    critique_list check() override;

    // Both flags start false, so a critic that has seen no hydraulics looks the same as one for a
    // pump without a magnetic drive.
    bool is_magnetic = false;
    bool magnet_invalid = false;
};

} // namespace critics
} // namespace pump_catalog
} // namespace tdr
