#pragma once
// A small calculator that turns an elevation above sea level into the atmospheric pressure
// there, written while the user types into a field of the dialog that opened it.

#include <tdr/gui/dialog.h>

#include <windows.h>

#include <memory>

namespace tdr {
namespace gui {
class EditControl;
class StaticControl;
} // namespace gui
} // namespace tdr

class Atmospheric_Pressure_From_Elevation_Dialog : public tdr::gui::Dialog {
public:
    // At (left, top) on the screen; the pressure goes into item target_item of target_dialog
    // in that pressure unit. A length unit of the US system asks for feet, any other for metres.
    Atmospheric_Pressure_From_Elevation_Dialog(int left, int top, int pressure_unit, int length_unit,
                                               HWND target_dialog, int target_item);
    void on_init() override;
    ~Atmospheric_Pressure_From_Elevation_Dialog() override;

    // The pressure of the typed elevation into the target field; an elevation out of range
    // empties it, a field without a usable number leaves it alone.
    void calculate();
    int elevation_unit() const { return elevation_unit_; }

private:
    int left_;
    int top_;
    int pressure_unit_;
    int elevation_unit_;
    std::shared_ptr<tdr::gui::StaticControl> unit_label_;
    std::shared_ptr<tdr::gui::EditControl> elevation_;
    int target_item_;
    HWND target_dialog_;
};
