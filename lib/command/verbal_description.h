// The verbal description of a simulation, and the identification of a new
// Equations file.
//
// The description is a few lines of free text, from the Command file's
// "verbal description = ... ;" statement (pkvdcf) or typed at the terminal
// until "**end" (vbdsc), followed by a line naming the solution method and
// the step counts and, when it fits, by lines naming the Command file
// (vbdsce). The lines go to the Solution file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "command/statement_store.h"
#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace command {

// The length of a line of the description.
inline constexpr std::size_t kVerbalLineLength = 79;

// verbal_description: the lines of the run's verbal description.
struct VerbalDescription {
    // The number of lines in use.
    std::int32_t NUMDES = 0;
    // The number of lines allocated.
    std::int32_t MMDES = 0;
    // The lines.
    tables::TextArray<kVerbalLineLength> lines;
};
inline VerbalDescription verbal_description;

// Reads the description typed at the terminal (or taken from the
// Stored-input file), one line of at most 79 characters at a time, blank
// lines kept, until a line "**end" (any case), after prompts full or brief
// as the run's prompts are; stores the lines and one line more for the
// method line of vbdsce, which is then added. METHOD, the step counts
// STEPS (NSTEPS of them), NSUBINT and AUTOACC are those of the simulation.
// A list or store that cannot be allocated fails with "E-Insufficient
// memory".
void vbdsc(std::string_view method, int nsteps, std::span<const int> steps, int nsubint, bool autoacc,
           services::CharField errtxt);

// Takes the description from the "verbal description = ... ;" statement of
// STORE: its text after the "=" up to the ";", a new line at each
// line-break character of the Command-file reader, each line cut to 79
// characters; then vbdsce adds its lines (three spare lines are allocated)
// and the description is shown. Fails with "E-no verbal description"
// without the statement and "E-Repeated verbal description" with two.
void pkvdcf(StatementStore& store, std::string_view method, int nsteps, std::span<const int> steps, int nsubint,
            bool autoacc, services::CharField errtxt);

// Adds to the MMDES lines of LINES, NUMDES in use, the method line
// ("[Solution method is <method>. Steps = <counts>" and the accuracy or
// subintervals, cut to 79 characters) when a line is free, and, in a run
// whose input comes from a Command file, the lines "[CMF file: <name>]"
// naming it when they all fit.
void vbdsce(int mmdes, int& numdes, const tables::TextArray<kVerbalLineLength>& lines, std::string_view method,
            int nsteps, std::span<const int> steps, int nsubint, bool autoacc, services::CharField errtxt);

// Opens the new Equations file on UNIT under a name asked for, SUFFIX
// appended (FNAME, its length LFNAME), and asks for the model's name
// (MODEL), version number (VERSION) and identifier (IDENT). A file that
// does not open fails with "E-UNABLE TO OPEN THE NEW EQUATIONS FILE".
void zmopeq(int unit, std::string_view suffix, services::CharField fname, int& lfname, services::CharField model,
            int& version, services::CharField ident, services::CharField errtxt);

}  // namespace command
