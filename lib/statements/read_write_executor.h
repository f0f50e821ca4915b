// The read, write and display executor: one READ, WRITE, DISPLAY or
// set-mapping WRITE action per call, read from the Statement file (caller
// "zg") or the EXS file ("rv"). Every call consumes exactly the action's
// records, due or not, decides from the pass plan and the records whether
// the action is carried out on this pass and, for a read, moves the values
// from a Header Array file, a text data file, the terminal or the RDT work
// file into the coefficient.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "services/fixed_text.h"
#include "statements/data_file_context.h"
#include "textdata/small_writers.h"

namespace statements {

// What every caller hands to zgscrs: the model's statement groups and the
// extra-action loop (with its dispatcher) fill it alike, by
// readWriteContext below. The value stores are not part of it: the executor takes
// their locations and sizes afresh from their records at every call.
struct ReadWriteContext : DataFileContext {
    // "zg" a generated program, "rv" the interpreter.
    std::string caller = "zg";
    // How many actions one call carries out (1).
    int actions = 1;
    // Pass 1 of solution 1.
    bool firstPass = false;
    // Writes in update mode are due on this pass.
    bool updateWrites = false;
    // Text-file reads are taken from the Header Array file NWFLNO instead.
    bool redirectReads = false;
    int displayUnit = 0;
    int workUnit = 0;
    // The Display file's page width, length and decimals.
    int pageWidth = 80;
    int pageLength = 58;
    int decimals = 6;
    // Passed to the Header Array writers.
    int writeForm = 0;
    // The record length of the direct-access work file.
    int workRecordLength = 0;
    int pass = 0;
    int passes = 0;
    int subinterval = 1;
    int attempt = 1;
    int subintervals = 1;
    // The text order of writes to the terminal.
    std::string terminalOrder = "row";
    // Must be false.
    bool ucshm = false;
    // The Display file's three switches, and its page number and the lines
    // used on that page in the running sequence of pages (updated by a
    // display; the caller carries them to the next one).
    bool newPagePerCoefficient = false;
    bool suppressIdenticalRows = false;
    bool oneDimensionAsRow = false;
    int displayMember4 = 1;
    int displayMember5 = 15;
    // Passed to the text writers.
    int textWriteSetting = 0;
    // Updated values are written on the last pass of the last subinterval.
    bool keepUpdates = false;
    // The progress report of this pass ("Reading '...'").
    bool progress = false;
    // Returned: the action is a write, and its action number.
    bool isWrite = false;
    int writeAction = 0;
};

// The records of one action and what the executor derives from them; the
// writers take it as it stands when a write or display is carried out.
struct ReadWriteAction {
    // Code record ("wm" becomes "wr" with setMapping).
    std::string igtype;
    std::int32_t igno = 0;
    // Mapping record.
    char mapForm = ' ';
    std::string mapName;
    std::int32_t mapSet1 = 0, mapSet2 = 0;
    // Argument record.
    char actp = ' ';
    std::int64_t obno = 0;
    std::int32_t narg = 0;
    std::array<int, 7> argset{};
    std::int32_t flno = 0, nwflno = 0;
    char flkind = ' ';
    std::string header, headr2;
    std::int32_t lnlen = 0;
    char cstp = ' ';
    bool ondisk = false;
    std::string obname;
    bool updmod = false;
    char prelim = ' ';
    services::FixedString rdtxor{3};
    char txsep = ' ';
    std::int32_t readno = 0;
    char every = ' ';
    std::string comtxt;
    bool isvar = false;
    char ifhdr = ' ';
    // Long name (70 characters).
    services::FixedString longName{70};
    // The seven-place argument-set list (the data's sets for ACTP "S"),
    // the fixed elements, the subset mappings and their list.
    std::array<int, 7> sets{};
    std::array<int, 7> ieint{};
    std::array<int, 7> nssmap{};
    std::int32_t mappings = 0;
    std::array<std::int32_t, 60> mapList{};
    // Flags.
    bool isRead = false, isWrite = false, isDisplay = false, setMapping = false, negated = false;
    bool blankLongName = false, headerArray = false, textFile = false, due = false, terminalRead = false;
    bool fromRdt = false;
    // Names.
    std::string objectName, displayName;
    std::array<char, 4> levels{'n', 'n', 'n', 'n'};
    char commentSeparator = ',';
    // Dimension description.
    std::array<int, 7> decl{1, 1, 1, 1, 1, 1, 1}, start{1, 1, 1, 1, 1, 1, 1}, count{1, 1, 1, 1, 1, 1, 1};
    std::array<int, 7> fixed{}, setSize{1, 1, 1, 1, 1, 1, 1};
    // Store positions, number of values, coefficient size.
    std::int64_t pos = 1, upos = 1, nval = 0;
    int csize = 0;
    // Unit of the data file (0 the terminal, -200 a Header Array file on
    // the caller's unit), unit read from, file kind and direction letters.
    int dataUnit = 0, readingUnit = 0;
    char kindLetter = 't', direction = 'r';
};

struct GroupContext;

// What zgscrs is handed on this pass, from the run context RUN of the
// statement groups, with the records read from RECORDUNIT.
ReadWriteContext readWriteContext(const GroupContext& run, int recordUnit);

// Carries out CONTEXT.actions actions (one) whose records stand next on
// CONTEXT.recordUnit.
void zgscrs(ReadWriteContext& context, services::CharField errmes);

// Reads the next action's records into ACTION (the check-on-read levels
// chosen, the argument lists and subset mappings converted), as zgscrs
// does before its pass decision; false after a failure.
bool readReadWriteRecords(ReadWriteContext& context, ReadWriteAction& action, services::CharField errmes);

// Whether ACTION is carried out on this pass: the pass plan, the record's
// own flags and the kind of pass.
bool readWriteDue(const ReadWriteContext& context, const ReadWriteAction& action);

// The long name of a write to a new Header Array file whose own long name
// is blank: the set mapping's description, the long name of an earlier
// Header Array read of the same coefficient and argument pattern, the
// coefficient's label, or its name with its arguments and label.
void defaultLongName(ReadWriteAction& action, services::CharField errmes);

// The values of a due write or display moved to its file, the terminal or
// the Display file (CONTEXT and ACTION as the executor leaves them); a
// failure comes back traced "ZGSCRS".
void writeOrDisplay(ReadWriteContext& context, ReadWriteAction& action, services::CharField errmes);

// The sets whose lists each GAMS file already holds, for the run: per
// logical file (index 0 for file 1) one letter per set, "n" not yet
// written, "w" written. A file gets its letters at its first GAMS write.
struct GamsSetLists {
    std::vector<services::FixedString> files;
};
extern GamsSetLists gamsSetLists;

namespace detail {

// False when ERR holds a failure, which is then traced "ZGSCRS".
bool ok(services::CharField err);
// A check of the executor's own failed: the internal-error advice, TEXT
// and the trace; false.
bool own(services::CharField err, std::string_view text);
// A problem of the data: TEXT with the trace; false.
bool dataProblem(services::CharField err, std::string_view text);
// The set tables of the run, cut to the sets the tables hold.
textdata::SetTables readWriteSetTables();
// VALUES := the values of ACTION from its position POS in the real
// (integer) store they lie in; false after the failure of a POS outside it.
bool realSource(const ReadWriteContext& context, const ReadWriteAction& action, std::span<float>& values,
                services::CharField errmes);
bool integerSource(const ReadWriteContext& context, const ReadWriteAction& action, std::span<std::int32_t>& values,
                   services::CharField errmes);

}  // namespace detail

}  // namespace statements
