#pragma once
// The older reader of pipe tables (".PTBL"): roughness, Hazen-Williams C factor and the sizes
// of one schedule, in inches (US) or millimetres (metric).

#include "tdr/datatables/unitvalue.h"

#include <functional>
#include <string>
#include <vector>

class CLineReader;

struct PipeSizeEntry {
    double nominalSize = 0.0;
    double insideDiameter = 0.0;
    double wallThickness = 0.0;
};

class CPipeTable {
public:
    // Called with each size of a schedule as the file writes it.
    using SizeCallback = std::function<void(const std::string& sizeText)>;

    explicit CPipeTable(int unitSystem);
    virtual ~CPipeTable();
    CPipeTable(const CPipeTable&) = delete;
    CPipeTable& operator=(const CPipeTable&) = delete;

    // folder null: the tables folder. 1 when the file was opened and an R line found.
    int Load(const char* folder, const std::string& tableName);
    // 1 when the schedule was found and its sizes read.
    int ReadSchedules(const std::string& scheduleName, const SizeCallback& callback);
    // Reads the roughness, C factor and the current schedule again in the new units.
    void SetUnitSystem(int unitSystem, const SizeCallback& callback);

    UnitValue<LENGTH> GetRoughness() const;
    double GetCFactor() const { return cFactor; }
    // Inside diameter of the listed size equal to the length (within 1e-5); 0 when none.
    UnitValue<LENGTH> FindBySize(const UnitValue<LENGTH>& size) const;
    double InsideDiameterForSizeText(const std::string& sizeText) const;
    void ClearSizes() { sizes.clear(); }

    int GetUnitSystem() const { return unitSystem; }
    // Length unit id of the table's numbers: 4 in, 3 mm.
    int LengthUnit() const { return unitSystem == 0 ? 4 : 3; }
    const std::string& GetPath() const { return path; }
    const std::string& GetTableName() const { return tableName; }
    const std::string& GetScheduleName() const { return scheduleName; }
    const std::vector<PipeSizeEntry>& GetSizes() const { return sizes; }

    // Reads lines until one that begins with 'R' or 'Z' (either case); false at the end.
    static bool ReadNextRecordLine(CLineReader& reader, std::string& line);

protected:
    std::string path;
    std::string tableName;
    std::string scheduleName;
    double roughness = 0.0;
    double cFactor = 0.0;
    int unitSystem = 0;
    std::vector<PipeSizeEntry> sizes;

private:
    int ReadRoughness();
    const PipeSizeEntry* FindEntry(double nominalSize) const;
};

// The next TAB- or CR-separated field of the line (a null line goes on with the last one,
// per thread) read as a number: false when there is no field or it does not begin with a
// number; true when it does (stored) or holds only blanks (value left unchanged).
bool ReadNextNumber(const char* line, double& value);
