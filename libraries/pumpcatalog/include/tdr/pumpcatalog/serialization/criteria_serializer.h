#pragma once
// The selection criteria of one printout as a row of criteria_state: every number as the
// criteria hold it, beside the label of its unit, and the reverse reading into new criteria.

#include <tdr/dtl/view.h>

#include <cstdint>
#include <memory>
#include <string>

class CPumpSelection;

namespace tdr {
namespace pump_catalog {
namespace serialization {

// One field per data column of criteria_state, named after it.
struct CriteriaHolder {
    double DesignPoint_Flow = 0.0;
    std::string DesignPoint_Flow_unit;
    double DesignPoint_Head = 0.0;
    std::string DesignPoint_Head_unit;
    double SecondaryDesignPoint_Flow = 0.0;
    std::string SecondaryDesignPoint_Flow_unit;
    double SecondaryDesignPoint_Head = 0.0;
    std::string SecondaryDesignPoint_Head_unit;
    double MaxPower = 0.0;
    std::string MaxPower_unit;
    double MaxSphereSize = 0.0;
    std::string MaxSphereSize_unit;
    double MaxTemperature = 0.0;
    std::string MaxTemperature_unit;
    double MaxSuctionPressure = 0.0;
    std::string MaxSuctionPressure_unit;
    double MaxSuctionSpecificSpeed = 0.0;
    std::string MaxSuctionSpecificSpeed_unit;
    double MinTrimAsPercentMaxDiameter = 0.0;
    double MinHeadRisePercentShutoff = 0.0;
    double POA_AfterBEP = 0.0;
    double POA_BeforeBEP = 0.0;
    std::int32_t DPtoBEP = 0;
    std::int32_t MotorSizingMethod = 0;
    std::string MotorStandard;
    std::string MotorEnclosure;
    double MotorServiceFactor = 0.0;
    double NearMissPercent = 0.0;
    double VFDEfficiencyPercent = 0.0;
    double NPSHa = 0.0;
    std::string NPSHa_unit;
    double NPSHMarginRatio = 0.0;
    double StaticHead = 0.0;
    std::string StaticHead_unit;
    bool AutoSRC = false;
    std::string SealKey;
    double Discharge_CV = 0.0;
    bool Discharge_CV_set = false;
    double SuctionPressure = 0.0;
    std::string SuctionPressure_unit;
    bool SuctionPressure_set = false;
    double SettingDepth = 0.0;
    std::string SettingDepth_unit;
    bool SettingDepth_set = false;
    std::string ColumnPipeSchedule;
    std::string ColumnPipeSize;
    std::string LineshaftMaterial;
    double LineshaftDiameter = 0.0;
    std::string LineshaftDiameter_unit;
    bool LineshaftDiameter_set = false;
    std::string CasingMaterial;
    std::string ImpellerMaterial;
    bool CalculatePLEV = false;
    double DesignPointLoad = 0.0;
    double MaxWorkingPressure = 0.0;
    std::string MaxWorkingPressure_unit;
    std::int32_t SpeedAdjustedSearch = 0;
    std::int32_t OverSpeedPercentage = 0;
    std::int32_t ImpellerConstraints = 0;
    double MaxPercentOfRunout = 0.0;
};

// Turns criteria into a row, or a row into new criteria.
class criteria_serializer {
public:
    explicit criteria_serializer(std::shared_ptr<CPumpSelection> criteria);
    explicit criteria_serializer(const CriteriaHolder& row);

    CriteriaHolder to_row() const;
    std::shared_ptr<CPumpSelection> criteria() const { return criteria_; }

private:
    std::shared_ptr<CPumpSelection> criteria_;
};

std::string criteria_state_create_statement();
void create_criteria_state_table(const std::string& connect_string);
std::int32_t write_criteria_state(const std::string& connect_string, std::shared_ptr<CPumpSelection> criteria);
// A key without a row is a no_row_error.
std::shared_ptr<CPumpSelection> read_criteria_state(const std::string& connect_string, std::int32_t key);

} // namespace serialization
} // namespace pump_catalog
} // namespace tdr

namespace dtl {

template <>
struct DefaultBCA<tdr::pump_catalog::serialization::CriteriaHolder> {
    void operator()(BoundIOs& io, tdr::pump_catalog::serialization::CriteriaHolder& row);
};

// Optional texts may come back NULL.
template <>
struct DefaultSelValidate<tdr::pump_catalog::serialization::CriteriaHolder> {
    bool operator()(BoundIOs&, tdr::pump_catalog::serialization::CriteriaHolder&) { return true; }
};

} // namespace dtl
