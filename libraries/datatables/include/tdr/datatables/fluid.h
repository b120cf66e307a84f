#pragma once
// The pumped fluid: a table fluid computes density, viscosity and vapour pressure from the
// formulas of a fluid table file (".FTBL"); a user fluid returns the values the user typed.

#include "tdr/datatables/unitvalue.h"

#include <boost/units/quantity.hpp>
#include <boost/units/systems/si/mass_density.hpp>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

enum FluidState : int { Undefined = 0, Liquid = 1, Vapor = 2, User_Liquid = 3, User_Vapor = 4 };

// One property formula of a fluid table: line P(index + 1).
struct FluidFormula {
    // The properties by index.
    enum Property : int {
        VAPOR_PRESSURE = 0,
        DEW_POINT_PRESSURE = 1,
        LIQUID_DENSITY = 2,
        LIQUID_VISCOSITY = 3,
        VAPOR_DENSITY = 4,
        VAPOR_VISCOSITY = 5,
        SPECIFIC_HEAT_RATIO = 6
    };

    int index = 0;
    std::int16_t code = 0; // 0: no formula
    double A = 0.0, B = 0.0, C = 0.0, D = 0.0, E = 0.0;

    void Clear();
    bool operator==(const FluidFormula& other) const;
    bool operator!=(const FluidFormula& other) const { return !(*this == other); }

    // 0 when the line was taken, 1 when its property number is not index + 1. A field that
    // is not a number throws boost::bad_lexical_cast.
    int Parse(int index, const std::string& line, double Tc, double Pc);
    // T in K, P in kPa, MW in kg/kmol, Tc in K; Pc is not used.
    double Evaluate(double T, double P, double MW, double Tc, double Pc) const;
    double CompressibilityZ(double T, double P, double Tc) const;
};

// Everything a fluid knows.
struct CFluidData {
    // Room of the name: 63 characters.
    static constexpr std::size_t NAME_MAX_LENGTH = 63;

    CFluidData();

    // 1 when the table in the folder is usable, 0 when not. A level bound of 0 switches its
    // test off. The name must be a plain file name (without extension) inside the folder.
    int ReadTable(const std::string& folder, const std::string& tableName, double highestProgramLevel,
                  double lowestFormatLevel);

    std::string name;
    int state = Undefined;
    double molecularWeight = 0.0;
    UnitValue<TEMPERATURE> criticalTemperature;
    UnitValue<PRESSURE> criticalPressure;
    UnitValue<TEMPERATURE> liquidMinTemperature;
    UnitValue<TEMPERATURE> liquidMaxTemperature;
    UnitValue<TEMPERATURE> vaporMinTemperature;
    UnitValue<TEMPERATURE> vaporMaxTemperature;
    UnitValue<PRESSURE> maxPressure;
    UnitValue<TEMPERATURE> temperature;
    UnitValue<PRESSURE> pressure;
    std::array<FluidFormula, 7> formulas;
    UnitValue<VISCOSITY> userLiquidViscosity;
    UnitValue<VISCOSITY> userVaporViscosity;
    UnitValue<PRESSURE> userVaporPressure;
    UnitValue<DENSITY> userLiquidDensity;
    UnitValue<DENSITY> userVaporDensity;
    double userLiquidSpecificGravity = 0.0;
    double userVaporSpecificGravity = 0.0;
};

class CFluid : public std::enable_shared_from_this<CFluid> {
public:
    CFluid();
    CFluid(const CFluid& other);
    explicit CFluid(const CFluidData& data);
    CFluid& operator=(const CFluid& other);
    ~CFluid();

    // The state is not compared.
    bool operator==(const CFluid& other) const;
    bool operator!=(const CFluid& other) const { return !(*this == other); }

    const char* GetName() const { return data->name.c_str(); }
    int GetState() const { return data->state; }
    double GetMolecularWeight() const { return data->molecularWeight; }
    UnitValue<TEMPERATURE> GetCriticalTemperature() const { return data->criticalTemperature; }
    UnitValue<PRESSURE> GetCriticalPressure() const { return data->criticalPressure; }
    UnitValue<TEMPERATURE> GetTemperature() const { return data->temperature; }
    UnitValue<PRESSURE> GetPressure() const { return data->pressure; }
    const CFluidData& Data() const { return *data; }

    UnitValue<DENSITY> GetDensity() const;
    boost::units::quantity<boost::units::si::mass_density> GetDensitySI() const;
    double GetSpecificGravity() const;
    // The viscosity and vapour pressure carry a copy of this fluid.
    UnitValue<VISCOSITY> GetViscosity() const;
    UnitValue<PRESSURE> GetVaporPressure() const;
    // kind 1: a liquid-density formula; kind 2: a vapour-density formula.
    bool HasFormulaFor(int kind) const;

    int ReadTable(const std::string& folder, const std::string& tableName, double highestProgramLevel,
                  double lowestFormatLevel);
    // 0 when loaded (as a liquid; state 0 when not valid at the temperature), 1 when the table
    // is not usable; the fluid is then unchanged.
    int LoadTable(const std::string& folder, const std::string& tableName, UnitValue<TEMPERATURE> temperature);
    bool IsValidAt(UnitValue<TEMPERATURE> temperature, UnitValue<PRESSURE> pressure) const;

    void SetUserFluid(const std::string& name, int state, UnitValue<TEMPERATURE> temperature,
                      UnitValue<PRESSURE> pressure, UnitValue<DENSITY> density, UnitValue<VISCOSITY> viscosity,
                      UnitValue<PRESSURE> vaporPressure, double specificGravity,
                      UnitValue<PRESSURE> criticalPressure, UnitValue<TEMPERATURE> criticalTemperature,
                      double molecularWeight);
    void SetUserFluidValues(const std::string& name, int state, UnitValue<TEMPERATURE> temperature,
                            UnitValue<PRESSURE> pressure, UnitValue<DENSITY> density,
                            UnitValue<VISCOSITY> viscosity, UnitValue<PRESSURE> vaporPressure,
                            double specificGravity);

private:
    double Evaluate(int property, double T, double P) const;
    double Kelvin() const;
    double KiloPascal() const;

    // Shared by copies and never changed in place: a change makes new data, so a copy is cheap
    // and fluids that share data can be read from several threads.
    std::shared_ptr<const CFluidData> data;
};

// --- installed fluid tables ---

// Names of the usable tables of the tables folder, each followed by a TAB; empty until a
// build has listed one. Never a partly built list.
std::string GetInstalledFluidTableList();
// Fills the list if it is empty; a call during a running build waits for it.
void ListInstalledFluidTables(CFluid& fluid, const std::string& folder, int filter, double highestProgramLevel,
                              double lowestFormatLevel);
// The start-up worker's body: lists every usable table of the tables folder. Returns 1.
int PreloadFluidTablesThread(int filter);
// Starts the worker once; it is joined at program exit (or by WaitForFluidTablePreload).
void StartFluidTablePreload(int filter);
void WaitForFluidTablePreload();
