/*
 * Reads pipe tables: a roughness line marked R and size lines marked Z, with separate columns for
 * two unit systems. Load settles the path and reads the roughness; ReadSchedules then fills the
 * sizes of one schedule, which the lookups search. Load has to come first, because the later
 * readers reopen the stored path. The stored numbers are in the current unit system, so
 * SetUnitSystem reads the file again instead of converting.
 */
#include "tdr/datatables/pipetable.h"

#include "table_files.h"

#include "tdr/utility/folders.h"
#include "tdr/utility/line_reader.h"
#include "tdr/utility/logging.h"
#include "tdr/utility/numbers.h"

#include <cctype>
#include <cstdlib>

namespace {

constexpr const char* separators = "\t\r";

// Position in the line that ReadNextNumber goes on with.
struct NumberCursor {
    std::string line;
    std::size_t position = 0;
};

// One cursor per thread: a call that continues a line must come from the thread that supplied it.
thread_local NumberCursor cursor;

// The next field of the cursor's line; false when none is left.
bool next_field(NumberCursor& c, std::string& field)
{
    // Skips a run of separators as a whole, so an empty column does not count as a field.
    const std::size_t start = c.line.find_first_not_of(separators, c.position);
    if (start == std::string::npos) {
        c.position = c.line.size();
        return false;
    }
    std::size_t end = c.line.find_first_of(separators, start);
    if (end == std::string::npos) end = c.line.size();
    field = c.line.substr(start, end - start);
    c.position = end;
    return true;
}

// As much of the text as looks like a number; 0 when nothing does.
double lenient_number(const std::string& text)
{
    return std::strtod(text.c_str(), nullptr);
}

// Field i of a line, read leniently; 0 when missing.
double pipe_field_number(const std::vector<std::string>& fields, std::size_t i)
{
    return i < fields.size() ? lenient_number(fields[i]) : 0.0;
}

// The key of a schedule line: its second field, or its first when that is a comment.
bool line_key(const std::vector<std::string>& fields, std::string& key)
{
    // split_fields returns no empty fields, so the first character exists. "Z", "40", ... has the
    // key "40".
    if (!fields.empty() && fields[0][0] == '*') {
        key = fields[0];
        return true;
    }
    if (fields.size() < 2) return false;
    key = fields[1];
    return true;
}

} // namespace

// Works like strtok: a line starts a new scan and null continues the last one. value changes only
// when a number was read. A field of blanks returns true and keeps value, so a caller's default
// survives. A field that is not a number returns false, but the cursor has already moved past it.
bool ReadNextNumber(const char* line, double& value)
{
    if (line != nullptr) {
        cursor.line = line;
        cursor.position = 0;
    }
    std::string field;
    if (!next_field(cursor, field)) return false;
    if (field.find_first_not_of(' ') == std::string::npos) return true;
    char* end = nullptr;
    const double number = std::strtod(field.c_str(), &end);
    if (end == field.c_str()) return false;
    value = number;
    return true;
}

CPipeTable::CPipeTable(int system) : unitSystem(system) {}

CPipeTable::~CPipeTable() = default;

bool CPipeTable::ReadNextRecordLine(CLineReader& reader, std::string& line)
{
    while (tdr::datatables::read_line(reader, line)) {
        if (line.empty()) continue;
        const int kind = std::toupper(static_cast<unsigned char>(line[0]));
        if (kind == 'R' || kind == 'Z') return true;
    }
    return false;
}

// A null folder selects GetDataFolder(4). Returns 0 for a name that is not plain, a file that does
// not open or a missing R line. Sizes stay empty until ReadSchedules.
int CPipeTable::Load(const char* folder, const std::string& name)
{
    tableName = name;
    scheduleName.clear();
    ClearSizes();
    std::string directory;
    if (folder != nullptr) {
        directory = folder;
    } else {
        directory = GetDataFolder(4);
    }
    path = tdr::datatables::table_path(directory, name, ".PTBL");
    if (path.empty()) return 0;
    return ReadRoughness();
}

int CPipeTable::ReadRoughness()
{
    tdr::datatables::table_lines lines;
    if (!lines.open(path)) return 0;
    std::string line;
    for (;;) {
        if (!ReadNextRecordLine(lines.reader(), line)) return 0;
        if (std::toupper(static_cast<unsigned char>(line[0])) == 'R') break;
    }
    // "R", roughness in inches, roughness in millimetres, C factor.
    double skipped = 0.0;
    // This first call consumes the letter R; its false result is expected. For "R", 0.0018,
    // 0.04572, 150, unit system 0 then takes 0.0018 and any other takes 0.04572, with 150 as the C
    // factor.
    ReadNextNumber(line.c_str(), skipped);
    if (unitSystem == 0) {
        ReadNextNumber(nullptr, roughness);
        ReadNextNumber(nullptr, skipped);
    } else {
        ReadNextNumber(nullptr, skipped);
        ReadNextNumber(nullptr, roughness);
    }
    if (!ReadNextNumber(nullptr, cFactor)) cFactor = 0.0;
    return 1;
}

// Finds the first Z line with this key and reads the unbroken run of lines that share it. Returns
// 0 if the schedule is not found or a line in the run is incomplete; sizes read before that line
// are kept.
int CPipeTable::ReadSchedules(const std::string& name, const SizeCallback& callback)
{
    scheduleName = name;
    ClearSizes();
    tdr::datatables::table_lines lines;
    if (!lines.open(path)) return 0;

    std::string line;
    std::vector<std::string> fields;
    std::string key;
    for (;;) {
        if (!lines.next(line)) return 0;
        fields = tdr::datatables::split_fields(line);
        if (!line.empty() && line[0] == 'Z' && line_key(fields, key) && key == scheduleName) break;
    }

    // "Z", schedule, size in, size mm, inside diameter in, wall in, inside diameter mm, wall mm.
    const std::size_t sizeField = unitSystem == 0 ? 2 : 3;
    const std::size_t diameterField = unitSystem == 0 ? 4 : 6;
    const std::size_t wallField = unitSystem == 0 ? 5 : 7;
    for (;;) {
        // Also 0 for a Z line with no second field, which has no key to compare.
        if (!line_key(fields, key)) return 0;
        if (key != scheduleName) return 1;
        PipeSizeEntry entry;
        entry.nominalSize = pipe_field_number(fields, sizeField);
        entry.insideDiameter = pipe_field_number(fields, diameterField);
        entry.wallThickness = pipe_field_number(fields, wallField);
        if (entry.nominalSize == 0 || entry.insideDiameter == 0 || entry.wallThickness == 0) return 0;
        // The field exists, since a missing one would have read as 0 and returned above. The
        // callback gets the file's own text and runs before the entry is added.
        if (callback) callback(fields[sizeField]);
        sizes.push_back(entry);

        // End of file, an empty line or another kind of line completes the schedule normally.
        if (!lines.next(line) || line.empty() || line[0] != 'Z') return 1;
        fields = tdr::datatables::split_fields(line);
    }
}

void CPipeTable::SetUnitSystem(int system, const SizeCallback& callback)
{
    unitSystem = system;
    // Before a successful Load there is nothing to read again, so only the choice is stored.
    if (path.empty()) return;
    // The roughness has a column per unit system, as the sizes have.
    ReadRoughness();
    ReadSchedules(scheduleName, callback);
}

UnitValue<LENGTH> CPipeTable::GetRoughness() const { return UnitValue<LENGTH>(LengthUnit(), roughness); }

// Returns the first match or null. The pointer leads into sizes and is good only until the sizes
// are cleared or added to.
const PipeSizeEntry* CPipeTable::FindEntry(double nominalSize) const
{
    // Sizes come from text and from unit conversions: compare them with a tolerance.
    for (const PipeSizeEntry& entry : sizes)
        if (::AreNearlyEqual(entry.nominalSize, nominalSize)) return &entry;
    return nullptr;
}

// Converts the size to the table's length unit first; an unknown size gives a diameter of 0.
UnitValue<LENGTH> CPipeTable::FindBySize(const UnitValue<LENGTH>& size) const
{
    const PipeSizeEntry* entry = FindEntry(size.value_in(LengthUnit()));
    return UnitValue<LENGTH>(LengthUnit(), entry != nullptr ? entry->insideDiameter : 0.0);
}

// The text is taken to be in the table's unit, and what follows the number is ignored: "2.5 in"
// looks up 2.5.
double CPipeTable::InsideDiameterForSizeText(const std::string& sizeText) const
{
    char* end = nullptr;
    const double size = std::strtod(sizeText.c_str(), &end);
    if (end == sizeText.c_str()) return 0.0;
    const PipeSizeEntry* entry = FindEntry(size);
    return entry != nullptr ? entry->insideDiameter : 0.0;
}
