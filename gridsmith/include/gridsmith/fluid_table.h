#pragma once
// Fluid tables: the editor's contents as texts and list positions, the checks made before a
// save, the ".ftbl" file, and the reading of a file back into the editor's contents.

#include <array>
#include <string>
#include <vector>

namespace gridsmith {

enum class fluid_state { both, liquid_only, vapor_only };

// The six property panels, in the order of their records P1 to P4, P6 and P7.
enum fluid_panel_index { VPBP, VPDP, LD, LV, VV, VCP };
constexpr int fluid_panel_count = 6;

struct fluid_panel {
    int formula = -1;  // list position; -1 when none is chosen
    std::array<std::string, 5> coefficients;  // A to E
};

// Everything a fluid table is while the editor holds it: numbers stay texts until written.
struct fluid_texts {
    std::string notes, version, mol_wt, Tc, Pc;
    std::string liquid_tmin, liquid_tmax, vapor_tmin, vapor_tmax, max_pressure;
    std::string acentric_factor;
    fluid_state state = fluid_state::both;
    int equation = -1;  // position in the equation-of-state list; -1 when none is chosen
    std::array<fluid_panel, fluid_panel_count> panels;
};

// One formula list entry: what the panel shows for it.
struct fluid_formula_entry {
    const char* text;
    const char* description1;
    const char* description2;
    std::array<const char*, 5> labels;  // captions of the labels A to E
    bool no_formula;                    // choosing it puts "0" into the five boxes
};

struct fluid_panel_kind {
    const char* prefix;
    const char* caption;         // the panel's frame, and the record's name in warnings
    const char* record_caption;  // the caption of its incomplete-record warning
    std::vector<fluid_formula_entry> entries;
    int stored_offset;           // file number = list position + offset
};

const std::array<fluid_panel_kind, fluid_panel_count>& FluidPanels();
const std::vector<std::string>& EquationsOfState();

// A refused save: the message and the control (an id of the fluid editor) that gets the focus.
struct fluid_check {
    std::string message;
    int focus = 0;
    explicit operator bool() const { return !message.empty(); }
};

// The checks of a save by the fluid state, in their order; the first failure is returned. The
// form changes the checks make (the equation and acentric factor a state implies) stay in
// texts whether or not a later check fails. Every coefficient must read as a number.
fluid_check CheckFluidTable(fluid_texts& texts);

// The 66 lines of the file, CR LF after each. Empty coefficient boxes are written, and left in
// texts, as "0"; every other coefficient is written as typed, also in the records a fluid of one
// state has no use for.
std::string FluidTableText(fluid_texts& texts);

// The captions of the records that leave the table incomplete, in the order of the records.
std::vector<std::string> IncompleteFluidRecords(const fluid_texts& texts);

// Reads a file's bytes into texts, each value as its box's filter leaves it. texts should come
// in reset: an error ends the reading with what was read so far kept; problem then tells what.
bool ReadFluidText(const std::string& bytes, fluid_texts& texts, std::string& problem);

// The notes as the one-line record holds them: line breaks and TABs become blanks, at most
// 257 characters.
std::string OneLineNotes(const std::string& notes);
constexpr std::size_t notes_limit = 257;

}  // namespace gridsmith
