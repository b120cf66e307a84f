#pragma once
// Valve/fitting tables: the table as the editor keeps it, its ".vtbl" file and the list rows
// that show it.

#include <string>
#include <vector>

namespace gridsmith {

// One device. Texts as the file or the user gave them; the list display may cut them, this
// never does.
struct valve_record {
    std::string device, description, formula, icon, data1, data2, data3;
    bool operator==(const valve_record& o) const
    {
        return device == o.device && description == o.description && formula == o.formula && icon == o.icon &&
               data1 == o.data1 && data2 == o.data2 && data3 == o.data3;
    }
};

struct valve_table {
    std::string standard, version;
    std::vector<valve_record> records;
};

// The bytes of a ".vtbl" file: five header lines, one line per record and the two reserved
// rows (Fixed K, Fixed Cv) in their place, every line ending in CR LF.
std::string ValveTableText(const valve_table& table);

// Reads a ".vtbl" file; false when it cannot be opened (the table is then untouched). The
// reserved rows are dropped; lines of other kinds are ignored.
bool ReadValveFile(const std::string& path, valve_table& table);
// The same from the file's bytes.
valve_table ParseValveTable(const std::string& bytes);

// List rows: as loaded from a file (the file's texts) or as written by the sort.
enum class valve_row_layout { loaded, sorted };
std::string ValveRowText(const valve_record& record, valve_row_layout layout);

// Sorts by device type, then by description (letter case ignored; device types differing only
// in case stay apart), and writes the data values afresh (1.50 becomes 1.5, empty becomes 0).
void SortValveList(std::vector<valve_record>& records);

// The ten formulas of the editor's choice list, in order.
struct valve_formula {
    int number;
    const char* text;
    // Labels of Data 1, Data 3, Data 2; nullptr where the field is hidden.
    const char* label1;
    const char* label3;
    const char* label2;
    // Messages when a required field is empty; nullptr where it is not required.
    const char* need1;
    const char* need2;
    const char* need3;
};
const std::vector<valve_formula>& ValveFormulas();
// The formula of a number, nullptr for none of the ten.
const valve_formula* FindValveFormula(int number);

extern const char* const valve_device_types[5];

}  // namespace gridsmith
