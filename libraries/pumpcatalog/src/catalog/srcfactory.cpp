/*
 * Builds resistance curves from three sources: a tab-separated SRC file, a head calculator sampled
 * around a design flow, and a WKT LINESTRING text, which can also be written back. Reading a file
 * goes line by line in a fixed order, header first, because the header decides how the flows and
 * heads after it are converted to the user's units. Bad input is mostly refused by a logged
 * exception. A separate function estimates the power needed to compress air.
 */
#include <tdr/pumpcatalog/catalog/srcfactory.h>

#include <tdr/datatables/fluid.h>
#include <tdr/datatables/unit_ids.h>
#include <tdr/datatables/units.h>
#include <tdr/pumpcatalog/headcalculator.h>
#include <tdr/utility/line_reader.h>
#include <tdr/utility/logging.h>
#include <tdr/utility/numbers.h>

#include <boost/lexical_cast.hpp>

#include <cmath>
#include <cstdlib>
#include <sstream>
#include <stdexcept>

namespace tdr {
namespace pump_catalog {
namespace catalog {

namespace {

using datatables::unit_ids::kilopascals;
using datatables::unit_ids::standard_m3_per_minute;
using datatables::unit_ids::us_gpm;

constexpr std::size_t max_line_length = 515;
constexpr std::size_t max_flow_label_length = 15;
constexpr std::size_t max_control_points = 5;

[[noreturn]] void refuse(const std::string& message)
{
    utility::throw_logged<std::runtime_error>(message, __FILE__, __LINE__);
}

const char* const invalid_format = "SRC file has an invalid file format.";

// Empty fields are dropped, so a run of tabs counts as one separator and field positions count
// only non-empty fields.
std::vector<std::string> split_at_tabs(const std::string& line)
{
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t'))
        if (!field.empty()) fields.push_back(field);
    return fields;
}

std::string read_line(CLineReader& reader)
{
    std::string line = reader.ReadLine();
    if (line.size() > max_line_length) refuse(invalid_format);
    return line;
}

// Every byte of the file consumed: the LF of a CR LF is still unread after its line.
bool at_end(const CLineReader& reader) { return !reader.HasMore(); }

struct src_header {
    bool feet = false;
    int flow_unit = -1;
    // Multiplier applied to the file's flows before they are converted; a mass flow is also
    // divided by density.
    double flow_factor = 0.0;
    bool mass_flow = false;
    double density = 0.0;
};

src_header parse_header(const std::string& line)
{
    const int format = static_cast<int>(std::strtol(line.c_str(), nullptr, 10));
    const auto fields = split_at_tabs(line);
    // The unit fields start at index 4 from format 7 on, otherwise at 6, so a header needs at
    // least 9 or 11 non-empty fields. A line that doesn't start with a number counts as format 0.
    const std::size_t skip = format >= 7 ? 4 : 6;
    if (fields.size() < skip + 5) refuse(invalid_format);
    const std::string& label = fields[skip + 1];
    if (label.size() > max_flow_label_length) refuse(invalid_format);
    src_header h;
    h.feet = fields[skip][0] == 'U';
    h.flow_unit = Units::FindUnitByLabel(label.c_str(), FLOW);
    h.flow_factor = boost::lexical_cast<double>(fields[skip + 2]);
    h.mass_flow = fields[skip + 3][0] == 'M';
    h.density = boost::lexical_cast<double>(fields[skip + 4]);
    // A mass flow becomes a volume flow through the density.
    if (h.mass_flow && !(h.density > 0.0)) refuse(invalid_format);
    return h;
}

std::vector<double> parse_values_line(const std::string& line)
{
    auto values = parse_src_values(line);
    // A curve holds at most five control points.
    if (values.size() > max_control_points) refuse(invalid_format);
    return values;
}

} // namespace

// Sets no limit on the count; a field that is not wholly a number makes lexical_cast throw.
std::vector<double> parse_src_values(const std::string& line)
{
    std::vector<double> values;
    for (const auto& field : split_at_tabs(line)) values.push_back(boost::lexical_cast<double>(field));
    return values;
}

resistance_curve read_src_file(std::string path, const Units& units, const CFluid* fluid)
{
    resistance_curve curve;
    CLineReader reader;
    reader.Open(path.c_str());
    if (!reader.IsOpen()) refuse("SRC file is not a valid file.");

    const std::string header_line = read_line(reader);
    if (at_end(reader)) refuse("SRC file has no data.");
    const src_header header = parse_header(header_line);

    // The second line is skipped, but it must still keep to the length limit.
    read_line(reader);
    const std::string flow_line = read_line(reader);
    if (at_end(reader)) refuse(invalid_format);

    // Carries the header's density for converting the heads; the flows are converted with the
    // caller's fluid instead.
    CFluid source;
    source.SetUserFluidValues("source", User_Liquid, UnitValue<TEMPERATURE>(), UnitValue<PRESSURE>(),
                              UnitValue<DENSITY>(1, header.density), UnitValue<VISCOSITY>(), UnitValue<PRESSURE>(),
                              0.0);
    std::vector<double> flows = parse_values_line(flow_line);

    const std::string head_line = read_line(reader);
    // When no byte is left after the head line, the result is an empty curve, not an exception.
    if (at_end(reader)) return curve;
    std::vector<double> heads = parse_values_line(head_line);

    if (header.flow_unit != units.GetUserUnit(FLOW)) {
        // With a factor of 2 and a density of 0.5, a mass flow of 10 becomes 40 before Convert.
        // parse_header has already refused a mass flow whose density is not positive, so the
        // division is sound.
        const double factor = header.mass_flow ? header.flow_factor / header.density : header.flow_factor;
        for (auto& q : flows) q = units.Convert(FLOW, q * factor, 9, USER_UNIT, fluid);
    }
    const int file_head_unit = header.feet ? 8 : 9;
    if (units.GetUserUnit(HEAD) != file_head_unit)
        for (auto& h : heads) h = units.Convert(HEAD, h, file_head_unit, USER_UNIT, &source);

    // Must come before the loop below, which indexes heads by the number of flows.
    if (heads.size() != flows.size()) refuse("Number of head values != number of flow values in Src file.");

    // There are always five points; with three flows, the last two keep their default value.
    std::vector<Point> points(max_control_points);
    for (std::size_t i = 0; i < flows.size(); ++i) points[i] = Point{flows[i], heads[i]};
    round_src_points(points);
    curve.SetPointVector(&points);
    return curve;
}

resistance_curve make_head_calculator_src_curve(const head_calculator& calculator, const UnitValue<FLOW>& design_flow)
{
    const double q = design_flow.value();
    const int unit = design_flow.unit();
    // For a design flow of 300 the heads are taken at about 0, 100, 200, 300 and 375. The first is
    // calculated at a tiny flow but plotted at exactly 0, so flows and xs must stay in the same
    // order.
    const UnitValue<FLOW> flows[] = {UnitValue<FLOW>(us_gpm, 1e-12), UnitValue<FLOW>(unit, q / 3),
                                     UnitValue<FLOW>(unit, 2 * q / 3), UnitValue<FLOW>(unit, q),
                                     UnitValue<FLOW>(unit, 1.25 * q)};
    const double xs[] = {0.0, q / 3, 2 * q / 3, q, 1.25 * q};
    std::vector<Point> points;
    for (std::size_t i = 0; i < 5; ++i) points.push_back(Point{xs[i], calculator.calculate_total_head(flows[i]).value()});
    round_src_points(points);
    resistance_curve curve;
    curve.SetPointVector(&points);
    return curve;
}

// "LINESTRING(0 10,5 8)" gives (0,10) and (5,8); reading the last number stops at the bracket. The
// word before the bracket is not checked, and a coordinate that can't be read becomes 0.
resistance_curve read_wkt_linestring(const std::string& text)
{
    const auto open = text.find('(');
    if (open == std::string::npos)
        utility::throw_logged<std::invalid_argument>("SRC file has bad WKT LINESTRING: " + text, __FILE__, __LINE__);
    std::vector<Point> points;
    std::string piece;
    std::istringstream pieces(text.substr(open + 1));
    while (std::getline(pieces, piece, ',')) {
        std::istringstream numbers(piece);
        double x = 0.0, y = 0.0;
        if (!(numbers >> x)) x = 0.0;
        if (!(numbers >> y)) y = 0.0;
        points.push_back(Point{x, y});
    }
    // A trailing comma leaves one more, empty, piece.
    if (!text.empty() && text.back() == ',') points.push_back(Point{});
    resistance_curve curve;
    curve.SetPointVector(&points);
    return curve;
}

std::string write_wkt_linestring(resistance_curve curve)
{
    std::ostringstream out;
    out << "LINESTRING(";
    const auto points = curve.GetControlPoints();
    for (const auto& p : points) out << p.x << " " << p.y << ",";
    // The last character is overwritten below: normally the final comma, but without points it
    // would be the opening bracket.
    if (points.empty()) out << ")";
    std::string text = out.str();
    text.back() = ')';
    return text;
}

UnitValue<POWER> air_compression_power(const UnitValue<FLOW>& air_flow, const UnitValue<PRESSURE>& supply_pressure,
                                       double temperature, const UnitValue<PRESSURE>& atmospheric_pressure)
{
    // Both values are divisors below; the negated test also catches a NaN temperature.
    if (atmospheric_pressure.value() == 0.0 || !(temperature > 0.0)) return UnitValue<POWER>(0, 0.0);
    const double pg = supply_pressure.value_in(kilopascals);
    const double pa = atmospheric_pressure.value_in(kilopascals);
    const double mass_flow = air_flow.value_in(standard_m3_per_minute) * 1.205 / 60.0;
    // Supply pressure is relative to atmospheric, hence the sum. With both equal the ratio is 2; a
    // flow of 60 standard cubic metres per minute at temperature 293 then gives 1.205 * 1.005 *
    // 0.219, about 0.265.
    const double power = mass_flow * 1.005 * (293.0 / temperature) * (std::pow((pg + pa) / pa, 0.285714286) - 1.0);
    return UnitValue<POWER>(0, power);
}

} // namespace catalog
} // namespace pump_catalog
} // namespace tdr
