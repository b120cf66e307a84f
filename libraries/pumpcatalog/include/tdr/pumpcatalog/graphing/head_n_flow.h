#pragma once
// The second base of the pump graph's objects: it knows the selection's unit set, fluid and
// language, names the flow and head axes and converts their values between units, so that
// values kept in US gpm and feet draw in the user's units.

#include <tdr/tdrgraph/types.h>

#include <string>
#include <vector>

class CFluid;
class CGraphSpec;
class CLanguage;
class Units;

namespace tdr {
namespace pump_catalog {
namespace graphing {

class AxesLabel {
public:
    virtual ~AxesLabel() = default;
    virtual int GetCaptionStyle(int axis) const;
    // Axis 1 sets the x caption, any other the y caption.
    virtual void SetCaption(int axis, const std::string& text);

    // The flow and head axes of a pump curve: axis 1 is the flow axis, any other the head axis.
    // Without a unit set values stay as they are.
    std::string GetAxisName(int axis) const;
    std::string GetAxisUnitLabel(int axis, const Units* units) const;
    double ConvertValue(int axis, const Units* units, const CFluid* fluid, double value,
                        const std::string& unit_label) const;
    std::vector<ValueLabel> GetValueLabels(int axis, const Units* units) const;
    void SetDischargePressure(bool on) { head_as_discharge_pressure_ = on; }

    const std::string& GetXCaption() const { return x_caption_; }
    const std::string& GetYCaption() const { return y_caption_; }
    bool GetHeadAsDischargePressure() const { return head_as_discharge_pressure_; }
    void SetHeadAsDischargePressure(bool on) { head_as_discharge_pressure_ = on; }

private:
    std::string x_caption_;
    std::string y_caption_;
    bool head_as_discharge_pressure_ = false;
};

class HeadNFlow {
public:
    HeadNFlow() = default;
    HeadNFlow(const HeadNFlow&) = default;
    HeadNFlow& operator=(const HeadNFlow&) = default;
    virtual ~HeadNFlow();

    // Takes the discharge-pressure switch and the custom flow and head captions; an empty
    // custom caption keeps the one set before.
    virtual void ApplySpec(const CGraphSpec& options);
    // None of the three is owned; they must outlive the object. Any may be null.
    virtual void SetUnits(const Units* units, const CFluid* fluid, CLanguage* language);
    // The hook for a caption that depends on the units; nothing to rebuild here.
    virtual void Refresh() {}
    // "Flow" for axis 1, "Head" for any other.
    virtual std::string GetAxisName(int axis) const;
    // The user's flow or head unit label; "X" or "Y" without a unit set.
    virtual std::string GetAxisUnitLabel(int axis) const;
    // A value in the axis's display unit converted into the unit of the label.
    virtual double ConvertValue(int axis, double value, const std::string& unit_label) const;
    // The other unit system's unit, for a second axis.
    virtual std::vector<ValueLabel> GetValueLabels(int axis) const;
    virtual int GetCaptionStyle(int axis) const { return caption_.GetCaptionStyle(axis); }

    const Units* GetUnits() const { return units_; }
    const CFluid* GetFluid() const { return fluid_; }
    CLanguage* GetLanguage() const { return language_; }
    AxesLabel& Caption() { return caption_; }
    const AxesLabel& Caption() const { return caption_; }

private:
    const CFluid* fluid_ = nullptr;
    const Units* units_ = nullptr;
    CLanguage* language_ = nullptr;
    AxesLabel caption_;
};

} // namespace graphing
} // namespace pump_catalog
} // namespace tdr
