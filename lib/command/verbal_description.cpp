// The verbal description of a simulation, and the identification of a new
// Equations file.
#include "command/verbal_description.h"

#include <algorithm>
#include <array>
#include <new>
#include <string>

#include "command/statement_accessors.h"
#include "platform/io_status.h"
#include "platform/memory.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/prompted_input.h"
#include "services/prompted_open.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "stores/group_allocation.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// The line that ends a typed description, in any case.
constexpr std::string_view kEndLine = "**end";
// The words of a statement are read whole in a field of this length.
constexpr std::size_t kDescriptionWordLength = 512;
// The text in front of the Command file's name; the rest of its first line
// holds this many characters of the name.
constexpr std::string_view kCmfLead = "[CMF file: ";
// The lead is 11 characters long, so the first line has room for 79 - 11 = 68 characters of the
// name.
constexpr std::size_t kCmfFirstPart = kVerbalLineLength - kCmfLead.size();
// Lines of the description beyond the text that pkvdcf allocates: the
// method line and the Command-file lines.
constexpr int kSpareLines = 3;

// The typed lines while they are read: a chain of records, each taken from
// the platform allocation function so that a refusal is a status to
// report; all given back when the chain goes.
class TypedLines {
public:
    TypedLines() = default;
    // The chain is owned through plain pointers; a copy would hold the same records and both
    // destructors would release them.
    TypedLines(const TypedLines&) = delete;
    TypedLines& operator=(const TypedLines&) = delete;
    ~TypedLines() { release(); }

    // Adds LINE at the end; answers the allocation's status.
    int append(std::string_view line) {
        void* block = nullptr;
        const int status = platform::allocateZeroed(sizeof(Record), block);
        if (status != platform::kStatusOk) return status;
        // The block is raw memory, so the record is built in place. Its null next pointer is what
        // ends the walks in forEach and release.
        Record* record = new (block) Record{};
        record->text.fill(' ');
        // A longer line loses what lies beyond 79 characters, and a shorter one keeps the blanks
        // filled in above as its tail.
        std::copy_n(line.begin(), std::min(line.size(), kVerbalLineLength), record->text.begin());
        (last_ != nullptr ? last_->next : first_) = record;
        last_ = record;
        ++count_;
        return platform::kStatusOk;
    }
    // Gives every record back; answers the status of the release.
    int release() {
        // The next pointer is read before the block is given back, because the record cannot be
        // read afterwards.
        for (Record* r = first_; r != nullptr;) {
            Record* next = r->next;
            platform::releaseBlock(r);
            r = next;
        }
        // With the chain emptied, a second call finds nothing to do. That matters because vbdsc
        // releases the list itself and the destructor then calls this again.
        first_ = last_ = nullptr;
        count_ = 0;
        return platform::kStatusOk;
    }
    int count() const { return count_; }
    // Calls F with each line, in order.
    template <class F>
    void forEach(F f) const {
        for (const Record* r = first_; r != nullptr; r = r->next) f(std::string_view(r->text.data(), r->text.size()));
    }

private:
    struct Record {
        std::array<char, kVerbalLineLength> text;
        Record* next = nullptr;
    };
    Record* first_ = nullptr;
    Record* last_ = nullptr;
    int count_ = 0;
};

// Allocates the description's store with N blank lines, none in use (the
// lines of an earlier description are dropped); answers the status.
int allocateDescription(int n) {
    VerbalDescription& d = verbal_description;
    tables::releaseWhenAllocated({{d.lines}});
    // Both counts go to zero before the allocation, so that a refused allocation leaves a store
    // that says it has no lines. MMDES takes its new value after success.
    d.MMDES = 0;
    d.NUMDES = 0;
    const int status = tables::allocateGroup({{d.lines, {n}}});
    if (status == platform::kStatusOk) d.MMDES = n;
    return status;
}

// vbdsc's report of a failed allocation or release with STATUS.
void reportMemory(std::string_view what, int status, std::string_view failure, CharField errtxt) {
    // WHAT and the status line are written first and FAILURE is set last. If one of the writes
    // fails, that error stands, traced to VBDSC, and FAILURE is not set.
    const std::string_view name = "VBDSC";
    services::qvto(what, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto1(" (STAT is %i.)", " ", status, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    failHere(errtxt, failure, name, false);
}

}  // namespace

// The number of lines is unknown until the end line is read. The lines therefore gather in a chain
// first; then the store is allocated to fit, the chain is copied into it and released, and vbdsce
// adds the method line.
void vbdsc(std::string_view method, int nsteps, std::span<const int> steps, int nsubint, bool autoacc,
           CharField errtxt) {
    const std::string_view name = "VBDSC";
    services::qvto(R"(\n VERBAL DESCRIPTION)", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    bool full = false;
    services::qvfprt(full, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (full) {
        services::qvto1(R"( Type in the description, one line at a time, and\n%s)", "     press RETURN after each line.",
                        0, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::qvto1("  Each line can have at most %i characters.", " ", static_cast<int>(kVerbalLineLength),
                        errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::qvto1(" After the last line is typed, press %s", "RETURN and then type", 0, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::qvto1("%t               (followed by RETURN)", kEndLine, 0, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::qvto(" at the beginning of the next line.", errtxt);
    } else {
        services::qvto1(" (Type '%t' to end it.)", kEndLine, 0, errtxt);
    }
    if (failedWithTrace(errtxt, name)) return;
    services::qvto(" ", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // Declared outside the reading loop so that its destructor gives the records back on whichever
    // early return is taken below.
    TypedLines typed;
    FixedString line(kVerbalLineLength);
    for (;;) {
        services::qvincs(line, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        bool end = false;
        services::icceq2(line, kEndLine, end, errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // Tested before the line is appended, so the end line never becomes part of the
        // description. Ending at once gives an empty list and a store of one line, for the method
        // line.
        if (end) break;
        const int status = typed.append(line);
        if (status != platform::kStatusOk) {
            reportMemory(R"(\n Unable to allocate sufficient memory.)", status, "E-Insufficient memory", errtxt);
            return;
        }
    }

    // The typed lines and one for the method line.
    const int status = allocateDescription(typed.count() + 1);
    if (status != platform::kStatusOk) {
        reportMemory(R"(\n Unable to allocate sufficient memory.)", status, "E-Insufficient memory", errtxt);
        return;
    }
    VerbalDescription& d = verbal_description;
    int copied = 0;
    typed.forEach([&](std::string_view text) {
        // The bound keeps the copy inside the allocated lines; a line left out for that reason
        // shows up as a count mismatch in the check that follows.
        if (copied < d.MMDES) d.lines(++copied).assign(text);
    });
    if (copied != typed.count()) {
        failHere(errtxt, "E-NUMDES error", name, true);
        return;
    }
    d.NUMDES = copied;
    const int released = typed.release();
    if (released != platform::kStatusOk) {
        reportMemory(R"(\n Error deallocating memory.)", released, "E-Deallocation error", errtxt);
        return;
    }

    vbdsce(d.MMDES, d.NUMDES, d.lines, method, nsteps, steps, nsubint, autoacc, errtxt);
    failedWithTrace(errtxt, name);
}

// Finds the statement, cuts out the text between "=" and ";", and counts its line breaks to size
// the store before copying. A second statement is looked for after the copy, so that failure
// leaves the first description stored.
void pkvdcf(StatementStore& store, std::string_view method, int nsteps, std::span<const int> steps, int nsubint,
            bool autoacc, CharField errtxt) {
    const std::string_view name = "PKVDCF";
    FixedString npch(1);
    int len = 0;
    services::qvbnfc("npch", npch, len, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The Command file's lines are joined within a statement, with this character marking where
    // one ended; it is used below both to count the lines and to split them.
    const char lineBreak = npch[0];

    int nstat = 0;
    cmgnck("verbal", nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (nstat == 0) {
        services::qvto(R"(\n Verbal description missing.)", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        failHere(errtxt, "E-no verbal description", name, false);
        return;
    }

    // The text between the "=" after "verbal description" and the final
    // ";". Text from a later line follows the "=" directly.
    FixedString word(kDescriptionWordLength);
    int kafter = 0;
    // Read for its position rather than its text: KAFTER is where the statement goes on after the
    // word. It counts from 1, while the view below counts from 0, hence the subtraction.
    cmgnwc(word, nstat, 1, kafter, 1, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const std::string_view statement =
        detail::statementText(nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    std::size_t at = static_cast<std::size_t>(kafter - 1);  // just after "description"
    while (at < statement.size() && statement[at] == ' ') ++at;
    // Nothing but blanks may stand between the word and the "=". The bound is tested first, since
    // the scan may have run to the end of the statement.
    if (at >= statement.size() || statement[at] != '=') {
        failHere(errtxt, "E-expected =", name, true);
        return;
    }
    const std::size_t from = at + 1;
    if (statement.back() != ';' || from >= statement.size()) {
        failHere(errtxt, "E-expected ;", name, true);
        return;
    }
    // Drops the final ";". For "=;" the text is empty, which still counts as one line, so the
    // description is then a single blank line.
    const std::string_view text = statement.substr(from, statement.size() - 1 - from);

    const int nlines = static_cast<int>(std::count(text.begin(), text.end(), lineBreak)) + 1;
    const int status = allocateDescription(std::max(nlines + kSpareLines, 1));
    if (status != platform::kStatusOk) {
        tables::reportAllocationFailure(status, name, errtxt);
        return;
    }
    VerbalDescription& d = verbal_description;
    int current = 1;
    std::size_t column = 0;
    for (const char c : text) {
        if (c == lineBreak) {
            // The count above came from the same text, so this bound holds as long as the counting
            // and the splitting look for the same character.
            if (++current > d.MMDES) {
                failHere(errtxt, "E-CURNUM,MMDES error", name, true);
                return;
            }
            column = 0;
        } else {
            // The column goes on counting past the line's length, so the excess characters are
            // dropped until the next line break sets it back to 0.
            if (column < kVerbalLineLength) d.lines(current)[column] = c;
            ++column;
        }
    }
    // The last line begun counts even when nothing follows its line break, so a break just before
    // the ";" adds a blank line.
    d.NUMDES = current;

    // The same search is made again. The statement already taken is not expected to turn up, so a
    // number other than 0 means a second description.
    cmgnck("verbal", nstat, store.MMCMCH, store.cmch, store.MMCM, store.cmst, store.cmen, store.ncm, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (nstat != 0) {
        services::qvto1(R"(\n Found at least two lots of verbal description.\n%s)", "  This is not allowed.", 0,
                        errtxt);
        if (failedWithTrace(errtxt, name)) return;
        failHere(errtxt, "E-Repeated verbal description", name, false);
        return;
    }

    vbdsce(d.MMDES, d.NUMDES, d.lines, method, nsteps, steps, nsubint, autoacc, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto(R"(\n VERBAL DESCRIPTION IS AS FOLLOWS:\n)", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // Must follow vbdsce, which raises NUMDES through its reference; the lines shown then include
    // the ones it added.
    services::qvtoac('t', 0, d.MMDES, d.lines.view(), 1, d.NUMDES, errtxt);
    failedWithTrace(errtxt, name);
}

void vbdsce(int mmdes, int& numdes, const tables::TextArray<kVerbalLineLength>& lines, std::string_view method,
            int nsteps, std::span<const int> steps, int nsubint, bool autoacc, CharField errtxt) {
    const std::string_view name = "VBDSCE";
    // The lines and the step counts must be there.
    services::tstleiWide(mmdes, static_cast<std::int64_t>(lines.size()), "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstleiWide(nsteps, static_cast<std::int64_t>(steps.size()), "E 1 120", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // A negative count would make the increments below address lines before the first, as lines
    // are numbered from 1.
    services::tstlei(0, numdes, "E 1 130", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // Without a free line the method line is left out and no error is raised.
    if (numdes < mmdes) {
        std::string text = "[Solution method is ";
        // At most six characters of the method are used, without trailing blanks. Method gragg
        // with steps 2, 4, 6 and three subintervals gives "[Solution method is gragg. Steps =
        // 2,4,6. 3 subintervals.]"; with one subinterval the line ends "2,4,6.]".
        text += services::trimRight(method.substr(0, std::min<std::size_t>(method.size(), 6)));
        text += ". Steps = ";
        for (int i = 0; i < nsteps; ++i) {
            if (i > 0) text += ',';
            text += services::digitsOf(steps[static_cast<std::size_t>(i)], errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
        if (nsteps > 0) {
            // Tested before the subintervals, so a run with automatic accuracy does not name their
            // number.
            if (autoacc) {
                text += ". Automatic accuracy.]";
            } else if (nsubint == 1) {
                text += ".]";
            } else {
                text += ". " + services::digitsOf(nsubint, errtxt);
                if (failedWithTrace(errtxt, name)) return;
                text += " subintervals.]";
            }
        }
        lines(++numdes).assign(text);
    }

    bool cmfin = false;
    services::qvcmdf(cmfin, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!cmfin) return;
    const std::string_view cmf = services::qvbas1.CmfName.trimmed();
    // The quotient plus one keeps a column for the closing bracket. A name of 67 characters gives
    // 78 / 79 + 1 = 1 line, with the bracket in column 79; one of 68 fills the first line and
    // gives 2, the second holding just the bracket.
    const std::size_t needed = (cmf.size() + kCmfLead.size()) / kVerbalLineLength + 1;
    // All the lines fit or none is written, so a cut name never appears. The sum is taken in 64
    // bits so that it cannot overflow.
    if (static_cast<std::int64_t>(numdes) + static_cast<std::int64_t>(needed) > mmdes) return;
    std::string text = std::string(kCmfLead) + std::string(cmf.substr(0, std::min(cmf.size(), kCmfFirstPart)));
    for (std::size_t k = 1; k <= needed; ++k) {
        if (k > 1) {
            // The second line starts at offset 68 of the name and the third at 68 + 79 = 147.
            const std::size_t at = kCmfFirstPart + (k - 2) * kVerbalLineLength;
            text = at < cmf.size() ? std::string(cmf.substr(at, kVerbalLineLength)) : std::string();
        }
        if (k == needed) {
            // Trimmed so that the bracket follows the last character that is not blank.
            const std::size_t used = services::trimmedLength(text);
            if (used < kVerbalLineLength) {
                text.resize(used);
                text += ']';
            }
        }
        lines(++numdes).assign(text);
    }
}

void zmopeq(int unit, std::string_view suffix, CharField fname, int& lfname, CharField model, int& version,
            CharField ident, CharField errtxt) {
    const std::string_view name = "ZMOPEQ";
    services::qvto1(R"(\n  THE EQUATIONS FILE TO BE CREATED\n%s)", "  --------------------------------", 0, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    bool opened = false;
    // The file is opened before the model is described, so a name that cannot be opened ends the
    // routine before the other questions are asked.
    services::opapps(unit, "new", "unformatted", suffix, fname, opened, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // A file that did not open is told by OPENED and not by the error text, so it needs a failure
    // of its own here.
    if (!opened) {
        failHere(errtxt, "E-UNABLE TO OPEN THE NEW EQUATIONS FILE", name, false);
        return;
    }
    lfname = services::nlfnam(fname, 0, errtxt);
    if (failedWithTrace(errtxt, name)) return;

    services::qvto(R"(\n Type in the name of the model.)", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvincs(model, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto(R"(\n Type in the VERSION number for the model.)", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvinnt(version, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto1(" Version is %i.", " ", version, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvto(R"(\n Type in the MODEL IDENTIFIER for this version of the model.)", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::qvincs(ident, errtxt);
    failedWithTrace(errtxt, name);
}

}  // namespace command
