#pragma once
// The text blocks of report pages: search criteria, limits, NPSH available and the motor. Each
// prints at a top-left position in device units of the job's device context and returns its
// height in line heights, which the caller adds to its own row counter. The character width
// argument is the caller's average character width; these blocks do not use it.

#include <tdr/datatables/unitvalue.h>
#include <tdr/pumpcatalog/motors/motor.h>

#include <windows.h>

#include <memory>
#include <string>

class CLanguage;
class CPrintJob;
class CPumpSelection;
class Units;

namespace tdr {
namespace pump_catalog {
class CPump;
class CPumpCatalog;
namespace calcs {
class configured_hydraulics;
}
namespace configuration {
struct options;
}
} // namespace pump_catalog
} // namespace tdr

class PumpSelectPrintable {
public:
    explicit PumpSelectPrintable(std::shared_ptr<CPumpSelection> selection) : selection(std::move(selection)) {}
    virtual ~PumpSelectPrintable() = default;
    virtual double print(CPrintJob& job, int char_width, int x, int y) = 0;

protected:
    std::shared_ptr<CPumpSelection> selection;
};

// The design point with its title, and the design-point-to-BEP rule when one is set.
class SearchCriteriaPrintable : public PumpSelectPrintable {
public:
    using PumpSelectPrintable::PumpSelectPrintable;
    double print(CPrintJob& job, int char_width, int x, int y) override;
    virtual std::string title() const;
};

double PrintLimitsBlock(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int char_width, int x, int y);
double PrintNpshAvailable(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int char_width, int x, int y);

// One limit line: nothing when the held number is 0, else the label, the number in the unit the
// record holds it in, and that unit's label.
template <int Type>
void PrintUnitValueLine(const CPumpSelection& selection, UnitValue<Type> (CPumpSelection::*getter)() const,
                        int text_number, const char* format, HDC dc, int x, int y, double& row, int line_height,
                        CPrintJob& job, const CLanguage& language);

// The fluid with its properties, and the pump's viscosity correction factors when viscosity
// matters. Catalog and pump may be empty; either one marks the air-operated case. A record
// without a fluid prints "---" for it.
double PrintFluidBlock(std::shared_ptr<CPumpSelection> selection,
                       std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog, CPrintJob& job, int char_width, int x,
                       int y, std::shared_ptr<tdr::pump_catalog::CPump> pump,
                       tdr::pump_catalog::calcs::configured_hydraulics hydraulics);
// The user's note and curve corrections; wrapped texts end about seventy characters in.
double PrintCorrectionsBlock(std::shared_ptr<CPumpSelection> selection, CPrintJob& job, int char_width, int x, int y,
                             const tdr::pump_catalog::calcs::configured_hydraulics* hydraulics);

// The motor block: a printer family whose common part lays the block out.
class Motor_Printer {
public:
    explicit Motor_Printer(const tdr::pump_catalog::configuration::options* options) : options(options) {}

    virtual double print_sizing_line(int x, int y, const tdr::pump_catalog::CPump* pump, bool fixed_list, HDC dc,
                                     const CLanguage& language, double row, int line_height, int method) = 0;
    virtual double print_standard_line(int x, int y, HDC dc, const CLanguage& language, double row, int line_height,
                                       const std::string& value) = 0;
    virtual double print_enclosure_line(int x, int y, HDC dc, const CLanguage& language, double row, int line_height,
                                        const std::string& value) = 0;
    virtual bool has_motor_data(const tdr::pump_catalog::CPumpCatalog& catalog, const tdr::pump_catalog::CPump* pump) const;
    virtual double print(CPrintJob& job, int char_width, int x, int y, const tdr::pump_catalog::CPump* pump,
                         const tdr::pump_catalog::CPumpCatalog& catalog, const CLanguage& language, const Units& units,
                         const Motor& motor, int method);

protected:
    ~Motor_Printer() = default;

    void print_title(CPrintJob& job, int x, int y, const CLanguage& language);
    double print_lines(CPrintJob& job, int y, const tdr::pump_catalog::CPump* pump,
                       const tdr::pump_catalog::CPumpCatalog& catalog, const CLanguage& language, const Units& units,
                       const Motor& motor, int method, double row, int x1, int x2);
    double print_power_line(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                            const Units& units, const Motor& motor);
    double print_speed_line(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                            const tdr::pump_catalog::CPumpCatalog& catalog, const Motor& motor);
    double print_frame_line(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                            const Motor& motor);
    void print_motor_note(HDC dc, int x, int y, double row, int line_height, const CLanguage& language,
                          const tdr::pump_catalog::CPumpCatalog& catalog, const tdr::pump_catalog::CPump* pump);

    const tdr::pump_catalog::configuration::options* options;
};

class Vortano_Motor_Printer : public Motor_Printer {
public:
    using Motor_Printer::Motor_Printer;
    double print_sizing_line(int x, int y, const tdr::pump_catalog::CPump* pump, bool fixed_list, HDC dc,
                             const CLanguage& language, double row, int line_height, int method) override;
    double print_standard_line(int x, int y, HDC dc, const CLanguage& language, double row, int line_height,
                               const std::string& value) override;
    double print_enclosure_line(int x, int y, HDC dc, const CLanguage& language, double row, int line_height,
                                const std::string& value) override;
};

// "<text n>:  <value>", or "---" for an empty value. Returns the next row.
double print_label_value_line(int x, int y, HDC dc, const CLanguage& language, double row, int line_height,
                              const std::string& value, int label_number);

double PrintMotorBlock(std::shared_ptr<CPumpSelection> selection, std::shared_ptr<tdr::pump_catalog::CPumpCatalog> catalog,
                       CPrintJob& job, int char_width, int x, int y, std::shared_ptr<tdr::pump_catalog::CPump> pump,
                       Motor motor, const tdr::pump_catalog::configuration::options* options);
