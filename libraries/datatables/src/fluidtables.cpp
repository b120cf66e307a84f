// Fluid table files (".FTBL"), their property formulas, and the list of installed tables.

#include "tdr/datatables/fluid.h"
#include "tdr/datatables/unit_ids.h"

#include "platform.h"
#include "table_files.h"

#include "tdr/utility/folders.h"
#include "tdr/utility/logging.h"
#include "tdr/utility/numbers.h"

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <limits>
#include <mutex>
#include <stdexcept>
#include <thread>

using tdr::utility::log_error;

namespace {

// With pressure in kPa and molar mass in kg/kmol this constant gives densities in kg/m³. The cubic
// constants in Parse have it multiplied in, so a new value must go there too.
constexpr double R = 8.3144;        // kJ/(kmol K)
// The square of R as a literal; it must follow any change of R.
constexpr double R2 = 69.12924735999998;
using tdr::datatables::unit_ids::kelvin;
using tdr::datatables::unit_ids::kilopascals;

// A field that must be a number: the classic-locale number alone, and finite.
double to_number(const std::string& field)
{
    // The whole field must convert, so "12x" or an empty field throws. "inf" and "nan" do convert,
    // hence the test on the next line.
    const double value = boost::lexical_cast<double>(field);
    if (!std::isfinite(value)) throw boost::bad_lexical_cast();
    return value;
}

// A missing field throws the same exception as a malformed one, so ReadTable needs a single
// handler for both.
double field_number(const std::vector<std::string>& fields, std::size_t i)
{
    if (i >= fields.size()) throw boost::bad_lexical_cast();
    return to_number(fields[i]);
}

double polynomial(const FluidFormula& f, double T) { return f.A + f.B * T + f.C * T * T + f.D * T * T * T + f.E * T * T * T * T; }

// Yaws vapour pressure, mm Hg to kPa; beyond 10^308 the power overflows.
double yaws_vapor_pressure(const FluidFormula& f, double T)
{
    // x is the base-10 logarithm of the pressure in mm Hg. D and E are stored multiplied by 1000
    // and 1e6 and are scaled back here.
    const double x = f.A + f.B / T + f.C * std::log10(T) + (f.D / 1000) * T + (f.E / 1e6) * T * T;
    // With x = 3 the result is 0.1333 × 1000 = 133.3 kPa. A NaN x fails the comparison as well and
    // gives 0.
    return x < 308 ? 0.1333 * std::pow(10.0, x) : 0.0;
}

// Code 0, or one not listed, gives 0. Case 2 divides by 1000 to bring pascals to the kPa of the
// Yaws form.
double vapor_pressure(const FluidFormula& f, double T)
{
    switch (f.code) {
    case 1: return polynomial(f, T);
    case 2: return std::exp(f.A + f.B / T + f.C * std::log(T) + f.D * std::pow(T, f.E)) / 1000;
    case 3: return yaws_vapor_pressure(f, T);
    default: return 0.0;
    }
}

} // namespace

// --- FluidFormula ------------------------------------------------------------------------------

void FluidFormula::Clear()
{
    // index is kept, since it names the slot and not the table's content; code 0 means no formula.
    code = 0;
    A = B = C = D = E = 0.0;
}

bool FluidFormula::operator==(const FluidFormula& other) const
{
    return index == other.index && code == other.code && AreNearlyEqual(A, other.A) && AreNearlyEqual(B, other.B) &&
           AreNearlyEqual(C, other.C) && AreNearlyEqual(D, other.D) && AreNearlyEqual(E, other.E);
}

// Reads one P line into slot i and returns 0, or returns 1 when the line's number is not i + 1:
// "P3" belongs to i = 2. Tc in kelvin and Pc in kPa matter only to the vapour density.
int FluidFormula::Parse(int i, const std::string& line, double Tc, double Pc)
{
    // Done before anything can fail, so no coefficient of an earlier table survives a rejected or
    // short line.
    Clear();
    index = i;
    const std::vector<std::string> fields = tdr::datatables::split_fields(line);
    if (fields.empty()) throw boost::bad_lexical_cast();
    const int number = boost::lexical_cast<int>(fields[0].substr(1));
    if (number != i + 1) return 1;

    if (fields.size() > 1) {
        const double c = std::trunc(to_number(fields[1]));
        // Tested before the cast because converting an out-of-range double to int16_t is
        // undefined. The truncation lets "2.0" count as 2.
        if (c < std::numeric_limits<std::int16_t>::min() || c > std::numeric_limits<std::int16_t>::max())
            throw boost::bad_lexical_cast();
        code = static_cast<std::int16_t>(c);
        double* coefficients[] = {&A, &B, &C, &D, &E};
        // Code 0 leaves the coefficient fields unread. Otherwise fields 2 to 6 fill A to E, and
        // missing ones stay 0.
        if (code != 0)
            for (std::size_t k = 2; k < fields.size() && k < 7; ++k) *coefficients[k - 2] = to_number(fields[k]);
    }

    // The vapour density keeps the constants of its equation of state in B, C and D.
    if (index == VAPOR_DENSITY) {
        // Read from A before the constants are derived; B and C from the table line are
        // overwritten in all three cubic cases.
        const double acentric = A;
        switch (code) {
        case 2: // Peng-Robinson
            // 0.64686032 is 0.0778 × R, which makes B the co-volume b. Tc = 500 K and Pc = 4000
            // kPa give about 0.0809 m³/kmol.
            B = 0.6468603199999999 * Tc / Pc;
            C = 31.608657062886394 * Tc * Tc / Pc;
            // An acentric factor of 0.1 gives 0.37464 + 0.154226 - 0.0026992 = 0.5262.
            D = 0.37464 + 1.54226 * acentric - 0.26992 * acentric * acentric;
            break;
        case 3: // Redlich-Kwong
            B = 0.7203596159999999 * Tc / Pc;
            // The power is 2.5 because this equation's temperature term is 1/√T, which
            // CompressibilityZ applies in place of alpha.
            C = 29.551370661452793 * std::pow(Tc, 2.5) / Pc;
            break;
        case 4: // Soave-Redlich-Kwong
            B = 0.7203596159999999 * Tc / Pc;
            C = 29.551370661452793 * Tc * Tc / Pc;
            D = 0.48 + 1.574 * acentric - 0.176 * acentric * acentric;
            break;
        default: break;
        }
    }
    return 0;
}

// Solves z³ + m z² + g z + h = 0 by Newton's method, starting from the ideal gas value 1. u and w
// select the cubic: 1 and 0 for codes 3 and 4, 2 and -1 for Peng-Robinson. B, C and D must be the
// ones Parse derived, with T in kelvin and P in kPa.
double FluidFormula::CompressibilityZ(double T, double P, double Tc) const
{
    if (index != VAPOR_DENSITY) {
        log_error("FormulaType for Z calcuation != VD (vapor density).", __FILE__, __LINE__);
        return 1.0;
    }
    if (code == 1) return 1.0;

    double u = 1.0;
    double w = 0.0;
    double aStar = 0.0;
    const auto alpha = [&] {
        const double a = 1 + D * (1 - std::sqrt(T / Tc));
        return a * a;
    };
    switch (code) {
    case 2:
        u = 2.0;
        w = -1.0;
        aStar = C * alpha() * P / (R2 * T * T);
        break;
    case 3: aStar = C * P / (R2 * T * T * std::sqrt(T)); break;
    case 4: aStar = C * alpha() * P / (R2 * T * T); break;
    default:
        // Code 0 ends here too, so a caller has to know that a vapour density formula exists
        // before asking for z.
        tdr::utility::throw_logged<std::logic_error>("Invalid FormulaCode for Z Calculation: " + std::to_string(code),
                                                     __FILE__, __LINE__);
    }
    const double bStar = B * P / (R * T);
    // As a check, aStar = bStar = 0 gives m = -1 and g = h = 0; from z = 1 the slope is 1, the
    // step is 0, and the loop returns 1 at once.
    const double m = -(1 + bStar - u * bStar);
    const double g = aStar + w * bStar * bStar - u * bStar - u * bStar * bStar;
    const double h = -(aStar * bStar + w * bStar * bStar + w * bStar * bStar * bStar);

    double z = 1.0;
    for (int step = 1; step <= 500; ++step) {
        const double slope = 3 * z * z + 2 * m * z + g;
        const double next = z - (z * z * z + m * z * z + g * z + h) / slope;
        // A flat spot or an overflow would turn every later step into NaN.
        if (slope == 0.0 || !std::isfinite(next)) {
            log_error("Z calculation for vapor density cannot go on.", __FILE__, __LINE__);
            return z;
        }
        if (step == 500) {
            log_error("Iteration count exceeded for Z calcuation for vapor density.", __FILE__, __LINE__);
            return next;
        }
        if (std::fabs(next - z) <= 1e-5) return next;
        z = next;
    }
    return z;
}

// Picks the property by index, then the equation by code. Code 0 yields 0 for the pressures, the
// liquid properties and the vapour viscosity, whereas vapour density and heat ratio treat it as an
// invalid code.
double FluidFormula::Evaluate(double T, double P, double MW, double Tc, double /*Pc*/) const
{
    switch (index) {
    case VAPOR_PRESSURE:
    case DEW_POINT_PRESSURE:
        // The dew point shares the bubble point's guard against the power's overflow.
        return vapor_pressure(*this, T);
    case LIQUID_DENSITY:
        switch (code) {
        case 1: return polynomial(*this, T);
        // T must not exceed C here, nor Tc in the next case: pow returns NaN for a negative base
        // with a fractional exponent.
        case 2: return MW * A / std::pow(B, 1 + std::pow(1 - T / C, D));
        // The exponent is 2/7. At T = Tc the inner power is 0, which leaves 1000 × A, so A = 0.3
        // gives 300.
        case 3: return 1000 * A * std::pow(B, -std::pow(1 - T / Tc, 0.2857142857142857));
        default: return 0.0;
        }
    case LIQUID_VISCOSITY:
        switch (code) {
        case 1: return polynomial(*this, T);
        case 2: return 1000 * std::exp(A + B / T + C * std::log(T) + D * std::pow(T, E));
        case 3: return std::pow(10.0, A + B / T + (C / 100) * T + (D / 1e6) * T * T);
        default: return 0.0;
        }
    case VAPOR_DENSITY: {
        const double z = CompressibilityZ(T, P, Tc);
        // P = 101.325, MW = 28.97, T = 300 and z = 1 give 2935.4 / 2494.3 = 1.177 kg/m³.
        return P * MW / (z * R * T);
    }
    case VAPOR_VISCOSITY:
        switch (code) {
        case 1: return polynomial(*this, T);
        case 2: return 1000 * A * std::pow(T, B) / (1 + C / T + D / (T * T));
        case 3: return (A + (B / 100) * T + (C / 1e6) * T * T) / 10000;
        default: return 0.0;
        }
    case SPECIFIC_HEAT_RATIO: {
        double cp = 0.0;
        switch (code) {
        case 1: cp = polynomial(*this, T); break;
        case 2: {
            const double c = (C / T) / std::sinh(C / T);
            const double e = (E / T) / std::cosh(E / T);
            // Dividing by 1000 turns J/(kmol K) into the kJ/(kmol K) that R is in.
            cp = (A + B * c * c + D * e * e) / 1000;
            break;
        }
        case 3: cp = 4.1868 * (A + (B / 1000) * T + (C / 1e6) * T * T + (D / 1e9) * T * T * T); break;
        default:
            tdr::utility::throw_logged<std::logic_error>(
                "Invalid FormulaCode for Specific Heat: " + std::to_string(code), __FILE__, __LINE__);
        }
        // For an ideal gas cv = cp - R, so cp = 29.1 gives 29.1 / 20.7856 = 1.40.
        return cp / (cp - R);
    }
    default: return 0.0;
    }
}

// --- reading a table ---------------------------------------------------------------------------

CFluidData::CFluidData()
{
    // Set up front because reading a table can leave a record untouched, and Evaluate chooses by
    // index.
    for (int i = 0; i < static_cast<int>(formulas.size()); ++i) formulas[i].index = i;
}

namespace {

// The next line that begins with 'V', 'D' or 'P'; false at the end of the file.
bool next_data_line(tdr::datatables::table_lines& lines, std::string& line)
{
    while (lines.next(line))
        if (!line.empty() && (line[0] == 'V' || line[0] == 'D' || line[0] == 'P')) return true;
    return false;
}

// Reads the V, D and P lines; false when the table is not usable. A field that must be a
// number and is not one throws boost::bad_lexical_cast.
bool read_table_lines(CFluidData& data, tdr::datatables::table_lines& lines, double highestProgramLevel,
                      double lowestFormatLevel)
{
    // A flag and not an early return: the D line is still read and stored when the V line is
    // refused.
    bool ok = true;
    std::string line;
    if (!next_data_line(lines, line) || line[0] != 'V') {
        ok = false;
    } else {
        const std::vector<std::string> fields = tdr::datatables::split_fields(line);
        const double programLevel = field_number(fields, 3);
        // A limit of 0 switches the test off. With a highest level of 7, a table marked 8 is
        // refused.
        if (highestProgramLevel != 0 && programLevel > highestProgramLevel) {
            ok = false;
        } else {
            const double formatLevel = field_number(fields, 4);
            if (lowestFormatLevel != 0 && formatLevel < lowestFormatLevel) ok = false;
        }
    }

    // Indexed from 1 to match the field numbers, field 0 being the letter D.
    double d[9] = {};
    if (next_data_line(lines, line) && line[0] == 'D') {
        const std::vector<std::string> fields = tdr::datatables::split_fields(line);
        for (std::size_t i = 1; i <= 8; ++i) {
            d[i] = field_number(fields, i);
            if (d[i] == 0) {
                ok = false;
                break;
            }
        }
    } else {
        ok = false;
    }
    data.molecularWeight = d[1];
    data.criticalTemperature = UnitValue<TEMPERATURE>(kelvin, d[2]);
    data.criticalPressure = UnitValue<PRESSURE>(kilopascals, d[3]);
    data.liquidMinTemperature = UnitValue<TEMPERATURE>(kelvin, d[4]);
    data.liquidMaxTemperature = UnitValue<TEMPERATURE>(kelvin, d[5]);
    data.vaporMinTemperature = UnitValue<TEMPERATURE>(kelvin, d[6]);
    data.vaporMaxTemperature = UnitValue<TEMPERATURE>(kelvin, d[7]);
    data.maxPressure = UnitValue<PRESSURE>(kilopascals, d[8]);
    if (!ok) return false;

    // Line order fixes the slot: the first data line after D goes to formulas[0] and, if it is a P
    // line, must be numbered 1.
    for (int i = 0; i < static_cast<int>(data.formulas.size()); ++i) {
        // A data line of another kind takes up the place; a missing one leaves the record.
        if (next_data_line(lines, line) && line[0] == 'P' && data.formulas[i].Parse(i, line, d[2], d[3]) == 1)
            return false;
    }
    return true;
}

} // namespace

// Returns 1 for a usable table, otherwise 0. Usable means that the V and D lines passed, and that
// there is a vapour pressure formula plus a complete liquid or vapour group.
int CFluidData::ReadTable(const std::string& folder, const std::string& tableName, double highestProgramLevel,
                          double lowestFormatLevel)
{
    molecularWeight = 0;
    for (UnitValue<TEMPERATURE>* t : {&criticalTemperature, &liquidMinTemperature, &liquidMaxTemperature,
                                      &vaporMinTemperature, &vaporMaxTemperature})
        t->set_value(0);
    criticalPressure.set_value(0);
    maxPressure.set_value(0);

    bool ok = false;
    const std::string path = tdr::datatables::table_path(folder, tableName, ".FTBL");
    tdr::datatables::table_lines lines;
    if (!path.empty() && lines.open(path)) {
        try {
            ok = read_table_lines(*this, lines, highestProgramLevel, lowestFormatLevel);
        } catch (const boost::bad_lexical_cast&) {
            // Only conversion failures are handled here; other exceptions pass to the caller.
            log_error("Fluid table " + tableName + " holds a field that is not a number.", __FILE__, __LINE__);
            ok = false;
        }
    }

    // Each group is all or nothing.
    if (formulas[FluidFormula::LIQUID_DENSITY].code == 0 || formulas[FluidFormula::LIQUID_VISCOSITY].code == 0)
        formulas[FluidFormula::LIQUID_DENSITY].code = formulas[FluidFormula::LIQUID_VISCOSITY].code = 0;
    // Density code 2 with viscosity code 0 and heat ratio code 3 becomes 0, 0, 0.
    if (formulas[FluidFormula::VAPOR_DENSITY].code == 0 || formulas[FluidFormula::VAPOR_VISCOSITY].code == 0 ||
        formulas[FluidFormula::SPECIFIC_HEAT_RATIO].code == 0)
        formulas[FluidFormula::VAPOR_DENSITY].code = formulas[FluidFormula::VAPOR_VISCOSITY].code =
            formulas[FluidFormula::SPECIFIC_HEAT_RATIO].code = 0;
    lines.close();

    return ok && formulas[FluidFormula::VAPOR_PRESSURE].code != 0 &&
                   (formulas[FluidFormula::LIQUID_DENSITY].code != 0 || formulas[FluidFormula::VAPOR_DENSITY].code != 0)
               ? 1
               : 0;
}

// --- the list of installed tables --------------------------------------------------------------

namespace {

struct InstalledList {
    // Held for a whole build: a second caller waits and then sees the finished list.
    std::mutex lock;
    // Table names, each followed by a TAB; empty means that no list has been built yet.
    std::string text;
};

InstalledList& installed_list()
{
    static InstalledList list;
    return list;
}

// The destructor joins because destroying a std::thread that is still joinable ends the program.
struct Preload {
    std::mutex lock;
    std::thread worker;
    bool started = false;
    ~Preload()
    {
        if (worker.joinable()) worker.join();
    }
};

Preload& preload()
{
    // What the worker uses must outlive the join in ~Preload: statics die in reverse order.
    installed_list();
    Units::Default();
    static Preload instance;
    return instance;
}

constexpr std::size_t max_listed_name = 30;

} // namespace

// Takes the build's lock, so a call during a running build waits for it, and returns a copy.
std::string GetInstalledFluidTableList()
{
    InstalledList& list = installed_list();
    std::lock_guard<std::mutex> guard(list.lock);
    return list.text;
}

// Uses fluid as scratch space, overwriting it with one table after another. Once the list holds a
// name, later calls do nothing; if no table qualified it stays empty and the next call searches
// again. A filter of 0 accepts every usable table.
void ListInstalledFluidTables(CFluid& fluid, const std::string& folder, int filter, double highestProgramLevel,
                              double lowestFormatLevel)
{
    InstalledList& list = installed_list();
    std::lock_guard<std::mutex> guard(list.lock);
    if (!list.text.empty() || folder.empty()) return;

    std::string text;
    text.reserve(512);
    const std::string extension = ".FTBL";
    for (const std::string& file : tdr::datatables::find_files(folder, "*" + extension)) {
        if (file.size() <= extension.size()) continue;
        // "WATER.FTBL" has 10 characters, less 5 for the extension, which leaves "WATER".
        const std::string name = file.substr(0, file.size() - extension.size());
        if (name.size() > max_listed_name) continue;
        // Starts at 0 for each file, so a table whose reading throws is left out and the search
        // goes on.
        int usable = 0;
        try {
            usable = fluid.ReadTable(folder, name, highestProgramLevel, lowestFormatLevel);
        } catch (const std::exception& e) {
            log_error("Fluid table " + name + " cannot be read: " + e.what(), __FILE__, __LINE__);
        }
        if (usable == 1 && (filter == 0 || fluid.HasFormulaFor(filter))) {
            text += name;
            text += '\t';
        }
    }
    list.text = std::move(text);
}

// Catches everything, since an exception that leaves a thread's function ends the program.
int PreloadFluidTablesThread(int filter)
{
    try {
        CFluid fluid;
        ListInstalledFluidTables(fluid, GetDataFolder(4), filter, 0, 0);
    } catch (const std::exception& e) {
        log_error(std::string("Listing the fluid tables failed: ") + e.what(), __FILE__, __LINE__);
    } catch (...) {
        log_error("Listing the fluid tables failed.", __FILE__, __LINE__);
    }
    return 1;
}

// Starts the worker at most once per process; started stays true after the join, so a later call
// does not start it again.
void StartFluidTablePreload(int filter)
{
    Preload& p = preload();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.started) return;
    p.started = true;
    // filter is captured by value because the thread can outlive this call.
    p.worker = std::thread([filter] { PreloadFluidTablesThread(filter); });
}

// Returns at once if no worker was started or it was already joined. Holding this lock during the
// join cannot deadlock, as the worker takes only the list's lock.
void WaitForFluidTablePreload()
{
    Preload& p = preload();
    std::lock_guard<std::mutex> guard(p.lock);
    if (p.worker.joinable()) p.worker.join();
}
