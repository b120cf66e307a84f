#pragma once
// Total head and NPSH available of a simple installation: one suction and one discharge pipe
// run with fittings, liquid levels and surface pressures. Friction in US units.

#include <tdr/datatables/unitvalue.h>

#include <array>
#include <memory>
#include <string>

class CFluid;
class CPipeTable;

namespace tdr {
namespace pump_catalog {

class pipe_section {
public:
    static constexpr int fitting_kinds = 11;

    // Total resistance coefficient of the fittings and the additional K.
    double fittings_k() const;
    // ft/s; 0 without an inside diameter.
    UnitValue<VELOCITY> velocity(const UnitValue<FLOW>& flow) const;
    // ft of fluid; 0 without an inside diameter or a flow.
    UnitValue<HEAD> friction_loss(const UnitValue<FLOW>& flow, const UnitValue<DENSITY>& density,
                                  const UnitValue<VISCOSITY>& viscosity) const;

    UnitValue<LENGTH> length;
    UnitValue<LENGTH> roughness;
    UnitValue<LENGTH> nominal_size;
    UnitValue<LENGTH> inside_diameter;
    std::array<int, fitting_kinds> fitting_counts{};
    double additional_k = 0.0;
};

// Darcy friction factor for a Reynolds number and the relative roughness (roughness over
// diameter, same unit): laminar below 2100, else the Swamee-Jain fit.
double darcy_friction_factor(double reynolds, double relative_roughness);

class head_calculator {
public:
    enum installation : int { flooded_suction = 0, suction_lift = 1, submersible = 2, circulating = 3 };

    head_calculator();
    ~head_calculator();
    head_calculator(const head_calculator&) = delete;
    head_calculator& operator=(const head_calculator&) = delete;

    // Empty installation for a unit set and fluid; the unit set must outlive the calculator.
    void reset(const Units& units, std::shared_ptr<CFluid> fluid);
    void set_unit_system(bool metric);
    bool is_metric() const { return metric_; }

    bool select_pipe(const std::string& table, const std::string& schedule, const UnitValue<LENGTH>& suction_size,
                     const UnitValue<LENGTH>& discharge_size);
    // An empty folder is the tables folder.
    bool select_pipe_from_folder(const std::string& folder, const std::string& table, const std::string& schedule,
                                 const UnitValue<LENGTH>& suction_size, const UnitValue<LENGTH>& discharge_size);
    // Table name and schedule name; empty without a pipe table.
    std::string get_pipe_text_a() const;
    std::string get_pipe_text_b() const;

    // In the unit set's head unit, rounded as displayed.
    UnitValue<HEAD> calculate_total_head(const UnitValue<FLOW>& flow) const;
    // In the unit set's NPSH unit, rounded as displayed; keeps the reference elevation.
    UnitValue<NPSH> calculate_npsha(const UnitValue<FLOW>& flow, const UnitValue<LENGTH>& reference_elevation);

    // The language text that names a fitting kind (11 is the additional K); "error" otherwise.
    static std::string fitting_name(int position);
    // The picture of an installation type (negative: this calculator's own) in the images
    // folder of the current language, "<display name>_images\<TYPE>.BMP"; types other than
    // 1, 2 and 3 show the flooded suction.
    std::string get_installation_image(int type = -1) const;

    const std::shared_ptr<CFluid>& fluid() const { return fluid_; }
    const UnitValue<LENGTH>& reference_elevation() const { return reference_elevation_; }

    pipe_section suction;
    pipe_section discharge;
    int installation_type = flooded_suction;
    // [0] suction liquid level, [1] discharge level.
    std::array<UnitValue<LENGTH>, 2> elevations;
    // [0] suction surface pressure, [1] discharge surface pressure.
    std::array<UnitValue<PRESSURE>, 2> pressures;

private:
    UnitValue<HEAD> section_loss(const pipe_section& section, const UnitValue<FLOW>& flow) const;
    double column_of_fluid(const UnitValue<PRESSURE>& pressure) const;

    const Units* units_ = &Units::Default();
    bool metric_ = false;
    std::shared_ptr<CFluid> fluid_;
    std::shared_ptr<CPipeTable> pipe_table_;
    UnitValue<LENGTH> reference_elevation_;
};

} // namespace pump_catalog
} // namespace tdr
