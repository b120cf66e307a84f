#pragma once
// Motor selectors: made by a factory for one configuration of a pump, they choose its motor
// and the power it is sized for, and are dropped afterwards.

#include <tdr/pumpcatalog/configured_hydraulics.h>
#include <tdr/pumpcatalog/motors/motor_selector_factory.h>
#include <tdr/pumpcatalog/pumps/pump_flags.h>
#include <tdr/pumpcatalog/visitor.h>

#include <boost/optional.hpp>

#include <map>
#include <memory>
#include <string>

namespace tdr {
namespace pump_catalog {

class CPump;

namespace configuration {
struct options;
}

namespace motors {

struct motor_selector : virtual utility::visitor {
    virtual ~motor_selector() = default;

    virtual boost::optional<Motor> selected_motor() const = 0;
    // The motors the choice is made from.
    virtual boost::optional<CMotorList> motor_list() const = 0;
    virtual void record_hydraulics(const CPump&, const configuration::options&, const calcs::configured_hydraulics&)
    {
    }
    // The power the motor is sized for (SI).
    virtual optional_power sizing_power_for(const calcs::configured_hydraulics&) const { return boost::none; }
    virtual optional_power sizing_power() const { return boost::none; }
};

class fixed_motor_selector : public motor_selector {
public:
    fixed_motor_selector(Motor motor, CMotorList motors) : fixed_motor(std::move(motor)), motors(std::move(motors)) {}

    boost::optional<Motor> selected_motor() const override { return fixed_motor; }
    boost::optional<CMotorList> motor_list() const override { return motors; }

private:
    Motor fixed_motor;
    CMotorList motors;
};

// A selector that sizes the motor against the configured hydraulics of the pump that
// visited it. Ready once the hydraulics and the pump's flags are recorded; until then it
// chooses no motor.
class dynamic_motor_selector : public motor_selector,
                               public utility::visitor_of<const calcs::configured_hydraulics>,
                               public utility::visitor_of<const CPump> {
public:
    explicit dynamic_motor_selector(const motor_sizing_settings& settings) : settings(settings) {}

    boost::optional<Motor> selected_motor() const override = 0;
    // Sized at the pump's test speed unless the settings say otherwise: a configuration at
    // another speed is configured again at the test speed; one whose basis has no speed
    // records nothing. Hydraulics at the test speed are borrowed, not copied: ask the
    // selector only while they live.
    void record_hydraulics(const CPump& pump, const configuration::options& options,
                           const calcs::configured_hydraulics& h) override;
    // The pump's power at the duty point of the settings' design point.
    optional_power sizing_power_for(const calcs::configured_hydraulics& h) const override;
    optional_power sizing_power() const override;
    virtual bool is_ready() const { return hydraulics && pump_flags; }
    virtual boost::optional<CMotorList> extra_motor_list() const { return boost::none; }

    // Records a copy of the hydraulics.
    void visit(const calcs::configured_hydraulics& h) override
    {
        hydraulics = std::make_shared<const calcs::configured_hydraulics>(h);
    }
    // Records the pump's speed, flags, motor power limits and circulator mode.
    void visit(const CPump& pump) override;

protected:
    // The listed motor for the recorded hydraulics at the pump's synchronous speed.
    boost::optional<Motor> choose(const CMotorList& list, const optional_power& min_hp, const optional_power& max_hp,
                                  const optional_power& min_kw, const optional_power& max_kw,
                                  double service_factor) const;

    motor_sizing_settings settings;
    // Owned, or borrowed from the caller of record_hydraulics.
    std::shared_ptr<const calcs::configured_hydraulics> hydraulics;
    boost::optional<pumps::pump_flags> pump_flags;
    boost::optional<speed_quantity> synchronous_speed;
    bool speed_curves = false;
    optional_power min_motor_power_hp, max_motor_power_hp, min_motor_power_kw, max_motor_power_kw;
    int circulator_mode = 0;
};

class keyed_motor_selector : public dynamic_motor_selector {
public:
    keyed_motor_selector(keyed_motor_selector_factory::motor_map_type motor_map, const motor_sizing_settings& settings)
        : dynamic_motor_selector(settings), motor_map(std::move(motor_map))
    {
    }

    boost::optional<Motor> selected_motor() const override;
    // The motors mapped to the pump's key, present even when none is; empty without a key.
    boost::optional<CMotorList> motor_list() const override;
    bool is_ready() const override { return dynamic_motor_selector::is_ready() && motor_key.is_initialized(); }
    // Records the speed, the flags, the circulator mode and the motor key; the power limits
    // stay unknown.
    void visit(const CPump& pump) override;
    using dynamic_motor_selector::visit;
private:
    keyed_motor_selector_factory::motor_map_type motor_map;
    boost::optional<std::string> motor_key;
};

class motor_list_selector : public dynamic_motor_selector {
public:
    motor_list_selector(CMotorList motors, const motor_sizing_settings& settings)
        : dynamic_motor_selector(settings), motors(std::move(motors))
    {
    }

    boost::optional<Motor> selected_motor() const override;
    boost::optional<CMotorList> motor_list() const override { return motors; }
protected:
    CMotorList motors;
    std::shared_ptr<const CMotorList> pump_motor_list;
};

class mfg_motor_list_selector : public motor_list_selector {
public:
    using motor_list_selector::motor_list_selector;

    // The pump's own list when it has one.
    boost::optional<CMotorList> motor_list() const override
    {
        return pump_motor_list ? *pump_motor_list : motors;
    }
    // Also takes the pump's own motor list.
    void visit(const CPump& pump) override;
    using motor_list_selector::visit;
};

class fire_pump_motor_selector : public motor_selector,
                                 public utility::visitor_of<const calcs::configured_hydraulics>,
                                 public utility::visitor_of<const CPump> {
public:
    fire_pump_motor_selector(std::vector<double> power_list, NOLPowerTable nol_table,
                             boost::optional<search::design_point> design_point, double service_factor)
        : power_list(std::move(power_list)),
          nol_table(std::move(nol_table)),
          design_point(std::move(design_point)),
          service_factor(service_factor)
    {
    }

    // The smallest listed power that carries the non-overloading power of the configuration.
    boost::optional<Motor> selected_motor() const override;
    // One motor per listed power, in the catalog's order.
    boost::optional<CMotorList> motor_list() const override;
    // Borrows the hydraulics: ask the selector only while they live.
    void record_hydraulics(const CPump& pump, const configuration::options& options,
                           const calcs::configured_hydraulics& h) override;
    bool is_ready() const;

    void visit(const calcs::configured_hydraulics& h) override
    {
        hydraulics = std::make_shared<const calcs::configured_hydraulics>(h);
    }
    // Takes the pump's own non-overloading power table and its flags.
    void visit(const CPump& pump) override;

private:
    std::vector<double> power_list;
    NOLPowerTable nol_table;
    boost::optional<search::design_point> design_point;
    double service_factor;
    // Owned, or borrowed from the caller of record_hydraulics.
    std::shared_ptr<const calcs::configured_hydraulics> hydraulics;
    boost::optional<pumps::pump_flags> pump_flags;
    // Of the option set the hydraulics were configured with.
    boost::optional<int> stages;
    boost::optional<double> specific_gravity;
};

// The motor of the list for a configuration: none without sizing, for speed curves, for a
// required power of 0 or for a pump that sizes no motor; otherwise the list's search at that
// speed (rpm, 9999 without a synchronous speed) for the power of the sizing method.
boost::optional<Motor> choose_listed_motor(const CMotorList& list, const calcs::configured_hydraulics& hydraulics,
                                           const pumps::pump_flags& flags, unsigned rpm, int method,
                                           const UnitValue<TEMPERATURE>& fluid_temperature, bool speed_curves,
                                           const optional_power& sizing_power, const optional_power& min_motor_power_hp,
                                           const optional_power& max_motor_power_hp,
                                           const optional_power& min_motor_power_kw,
                                           const optional_power& max_motor_power_kw, int unit_system,
                                           double service_factor);

// The motor a fire pump gets for a listed power in horsepower: rated at that power, without
// losses, frame, standard and enclosure "NA".
Motor fire_pump_motor(double hp);

} // namespace motors
} // namespace pump_catalog
} // namespace tdr
