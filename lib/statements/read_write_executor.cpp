// The read, write and display executor: the action's records, the pass
// decision, the placement of the values, the choice and opening of the data
// file, and the reads. Every number of a record that indexes a table or
// sizes a section is checked before it is used (a damaged record is a
// problem of the data), and sizes are worked out in 64 bits.
#include "statements/read_write_executor.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <limits>
#include <span>
#include <vector>

#include "command/check_on_read.h"
#include "command/run_files.h"
#include "headerarray/amount_of_data.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "headerarray/record_io.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/array_copies.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/run_control.h"
#include "services/size_text.h"
#include "services/strings.h"
#include "statements/array_slices.h"
#include "statements/check_on_read.h"
#include "logical_files/logical_files.h"
#include "statements/model_interface.h"
#include "statements/store_growth.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "stores/work_arrays.h"
#include "textdata/array_text.h"
#include "textdata/small_writers.h"
#include "services/numbering.h"

namespace statements {

using services::CharField;
using services::FixedString;
using services::failedWithTrace;
using services::failHere;
using services::isError;

namespace {

constexpr std::string_view kTrace = "ZGSCRS";
constexpr std::size_t kLead = 4;
// The subset mappings one action may apply.
constexpr int kMostMappings = 60;
// The unit letter of a Header Array file: the caller's read or write unit.
constexpr int kHeaderArrayUnit = -200;
// The longest line of a GAMS file.
constexpr int kGamsLineLength = 200;
// The fixed part of the argument record after its NARG set numbers.
constexpr std::size_t kArgumentTail = 4 + 4 + 1 + 4 + 4 + 4 + 1 + 4 + 15 + 4 + 1 + 3 + 1 + 4 + 1 + 80 + 1 + 4 + 1;
constexpr std::size_t kArgumentHead = kLead + 1 + 4 + 4;

using detail::dataProblem;
using detail::ok;
using detail::own;

// VALUE within LOW to HIGH, checked with the two labels; a breach is a
// problem of the data.
bool recordCheck(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
                 std::string_view highLabel, CharField err) {
    services::tstleiWide(low, value, lowLabel, err);
    if (!isError(err)) services::tstleiWide(value, high, highLabel, err);
    if (!isError(err)) return true;
    services::peretm(kTrace, err);
    return false;
}
bool atMost(std::int64_t value, std::int64_t high, std::string_view label, CharField err) {
    services::tstleiWide(value, high, label, err);
    if (!isError(err)) return true;
    services::peretm(kTrace, err);
    return false;
}
// A size beyond the 4-byte range: the failure of an allocation.
bool tooLarge(CharField err) {
    services::qvaerr(platform::kStatusAllocFailed, err);
    services::peretm(kTrace, err);
    return false;
}

// Reads the next record of UNIT, of at least LENGTH bytes.
bool readFields(int unit, std::size_t length, tables::detail::RecordFields& f, CharField err) {
    return f.read(unit, length, kTrace, err);
}
// Reads again the record just read, now LENGTH bytes of it.
bool rereadFields(int unit, std::size_t length, tables::detail::RecordFields& f, CharField err) {
    const int status = platform::backspaceUnit(unit);
    if (status != 0) {
        headerarray::detail::reportStoppedRead(unit, status, err);
        services::peretm(kTrace, err);
        return false;
    }
    return readFields(unit, length, f, err);
}

bool blank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The part of a table the count and the allocation both cover.
template <class Array>
std::int64_t heldSize(std::int64_t count, const Array& a) {
    return std::clamp<std::int64_t>(count, 0, static_cast<std::int64_t>(a.size()));
}

// The set tables as the text readers and check-on-read take them.
textdata::SetTables setTables() {
    const tables::RunTables& r = tables::rvinc5;
    const std::size_t n = static_cast<std::size_t>(heldSize(r.NUMST, r.ssz));
    return {std::span<const std::int32_t>(r.ssz.data(), std::min(n, r.elad.size())), r.stnm.view(),
            r.stelst.view(), std::span<const std::int32_t>(r.elad.data(), std::min(n, r.elad.size())),
            tables::rvinc3.stel.view()};
}

// The product of the seven numbers in 64 bits, held at 2^62.
std::int64_t product(const std::array<int, 7>& n) { return textdata::detail::valueCount(n, 7); }

// READNO as the four digits of an RDT header ("****" beyond them).
std::string rdtHeader(std::int32_t readno) {
    if (readno < 0 || readno > 9999) return "****";
    char digits[8];
    std::snprintf(digits, sizeof digits, "%04d", static_cast<int>(readno));
    return digits;
}

// A store the values lie in: its values from position 1, the size its
// record gives, and the names of that size and of the store in messages.
template <class T>
struct Store {
    std::span<T> values;
    std::int64_t size = 0;
    std::string_view sizeName;
    std::string_view caseName;

    // The values from POS on (POS within the store).
    std::span<T> from(std::int64_t pos) const {
        return values.subspan(static_cast<std::size_t>(std::min<std::int64_t>(pos - 1, size)));
    }
};
template <class Array, class Count>
auto storeOf(const Array& a, Count count, std::string_view sizeName, std::string_view caseName) {
    using T = std::remove_reference_t<decltype(*a.data())>;
    const std::int64_t held = heldSize(count, a);
    return Store<T>{std::span<T>(a.data(), static_cast<std::size_t>(held)), held, sizeName, caseName};
}

// POS of ACTION within a store of SIZE values: else the position and the
// size are shown and the action fails.
bool positionIn(const ReadWriteAction& a, std::int64_t size, std::string_view sizeName, std::string_view caseName,
                CharField err) {
    if (a.pos >= 1 && a.pos <= size) return true;
    const std::string line = std::string(R"(\n \%\% CSPOS=%i, )") + std::string(sizeName) + "=%i, CSPOS out of range";
    services::qvto2(line, R"(\x)", " ", " ", static_cast<int>(std::clamp<std::int64_t>(a.pos, -services::kLargest4ByteInteger, services::kLargest4ByteInteger)),
                    static_cast<int>(size), err);
    if (!ok(err)) return false;
    return own(err, std::string("E-CSPOS out of range, ") + std::string(caseName) + " case");
}

bool zgCaller(const ReadWriteContext& c) { return c.caller.substr(0, 2) == "zg"; }
bool ofVariable(const ReadWriteAction& a) { return a.isvar || a.negated; }

// The real store the values of ACTION lie in, and the check of POS in it.
bool realStore(const ReadWriteContext& c, const ReadWriteAction& a, Store<float>& s, CharField err) {
    const tables::ModelTables& m = tables::rvinc1;
    if (!zgCaller(c) && ofVariable(a)) {
        s = storeOf(tables::simres0.simres, tables::simres0.DSMRES, "DSMRES", "variable");
    } else if (!zgCaller(c) && a.obno > 0 && m.cspostsim(static_cast<int>(a.obno))[0] == 'y') {
        s = storeOf(tables::psimmod2.rcmemps, tables::psimmod2.DRCMEMPS, "DRCMEMPS", "RCMEMPS");
    } else {
        s = storeOf(tables::rvinc4.rcmem, tables::rvinc4.DRCMEM, "DRCMEM", "RCMEM");
    }
    return positionIn(a, s.size, s.sizeName, s.caseName, err);
}
// The integer store the values of ACTION lie in, and the check of POS in it.
bool integerStore(const ReadWriteContext& c, const ReadWriteAction& a, Store<std::int32_t>& s, CharField err) {
    const tables::ModelTables& m = tables::rvinc1;
    if (!zgCaller(c) && a.obno > 0 && !ofVariable(a) && m.cspostsim(static_cast<int>(a.obno))[0] == 'y') {
        s = storeOf(tables::psimmod2.icmemps, tables::psimmod2.DICMEMPS, "DICMEMPS", "ICMEMPS");
    } else {
        s = storeOf(tables::rvinc4.icmem, tables::rvinc4.DICMEM, "DICMEM", "ICMEM");
    }
    return positionIn(a, s.size, s.sizeName, s.caseName, err);
}

// ---- One action

class Executor {
public:
    Executor(ReadWriteContext& c, ReadWriteAction& a, CharField err) : c_(c), err_(err), a_(a) {}
    // Steps 1 to 6: the action's records.
    bool records();
    // Steps 7 to 19, after the records.
    bool carryOut();

private:
    bool zg() const { return c_.caller.substr(0, 2) == "zg"; }
    bool post1() const { return program::zgpostsim1.Pass1; }
    bool post2() const { return program::zgpostsim1.Pass2; }
    bool post3() const { return program::zgpostsim1.Pass3; }
    bool pass0() const { return program::zgprei.PreliminaryPass; }
    bool variable() const { return a_.isvar || a_.negated; }
    // A read on this pass takes its values from the update store, not from
    // the file (step 11).
    bool repeatedPass() const { return !post1() && !post2() && !post3() && !c_.firstPass && !pass0() && !c_.ucshm; }

    bool readCodeRecord();
    bool readArgumentRecord();
    bool readLongNameRecord();
    bool readArgumentLists();
    bool convertMappings();
    bool agreeWithTables();
    bool tablesDisagree();
    bool coefficientShape();
    void blameDataFile();
    // The records of the action, as a failure names them, and as the place
    // a failure is now put down to.
    std::string actionRecords() const { return "the records of action " + std::to_string(a_.igno); }
    void blameRecords() { blame_.reading(c_.recordUnit, actionRecords()); }
    bool modelCoefficient();
    bool readsIntoModel();
    bool realWork(std::int64_t values, CharField err);
    bool describe();
    bool place();
    bool repeatedRead();
    bool chooseFile();
    bool skipWrite() const;
    bool openDataFile();
    bool logTerminalRead();
    bool progress();
    bool order();
    bool checkShape();
    bool read();
    bool readReals();
    bool optionalHeader(int unit, bool& present);
    bool readIntegers();
    bool saveOnRdt();
    bool recordRead();
    bool end();

    bool realTarget(Store<float>& s) { return realStore(c_, a_, s, err_); }
    bool integerTarget(Store<std::int32_t>& s) { return integerStore(c_, a_, s, err_); }
    bool copyToUpdateStore();
    bool copyOut();
    ExpectedLabelling expected() const {
        ExpectedLabelling e;
        e.coefficient = a_.objectName;
        e.narg = a_.narg;
        e.sets = a_.sets;
        e.elements = a_.ieint;
        return e;
    }
    textdata::ArrayLabels labels() const {
        textdata::ArrayLabels l;
        l.name = a_.objectName;
        l.argSets = a_.sets;
        l.sets = setTables();
        return l;
    }
    std::span<const std::int32_t> mapList() const {
        return std::span<const std::int32_t>(a_.mapList.data(),
                                             static_cast<std::size_t>(std::clamp(a_.mappings, 0, kMostMappings)));
    }
    // The scratch arrays, given back when the action ends early.
    struct Scratch {
        bool real = false, integer = false;
        ~Scratch() {
            FixedString ignored = services::newErrorText();
            if (real && tables::qvrwk.rwork.allocated()) tables::qvdrw(ignored);
            if (integer && tables::qviwk.iwork.allocated()) tables::qvdiw(ignored);
        }
    };

    // The LOG setting found before a terminal read, while the LOG is
    // switched to terminal and LOG for it; set back after the read, or
    // when the action ends before it.
    struct LogSwitch {
        bool switched = false;
        char log = 'n';
        int unit = 0;
        void setBack(CharField err) {
            if (!switched) return;
            switched = false;
            services::qvslog(log != 'n', unit, log, err);
        }
        ~LogSwitch() {
            FixedString ignored = services::newErrorText();
            setBack(ignored);
        }
    };

    ReadWriteContext& c_;
    CharField err_;
    ReadWriteAction& a_;
    Scratch scratch_;
    LogSwitch log_;
    // The read goes straight into the model's array MODEL_.
    bool inModel_ = false;
    std::span<float> model_;
    // The file whose contents a failure is put down to: the record file
    // while the records are read, the data file while values are read.
    services::FileBeingRead blame_{err_};
};

bool Executor::records() {
    // Start checks.
    if (c_.ucshm) return own(err_, "E-Expect UCSHM to be false");
    if (c_.firstPass && c_.subinterval == 1) a_.levels = command::zgchel;
    a_.terminalRead = false;
    a_.readingUnit = c_.readUnit;

    blame_.reading(c_.recordUnit, "the records of an action");
    if (!readCodeRecord() || !readArgumentRecord()) return false;
    if (a_.isWrite && !readLongNameRecord()) return false;
    if (!readArgumentLists()) return false;
    if (a_.actp == 'S' && !convertMappings()) return false;
    if (zg() && !agreeWithTables()) return false;
    blame_.none();
    return true;
}

bool Executor::carryOut() {
    // The pass decision; an action that is not due ends here.
    a_.due = readWriteDue(c_, a_);
    if (!a_.due) return true;

    if (zg() && !modelCoefficient()) return false;
    if (!describe() || !place()) return false;
    if (zg() && a_.isRead && !coefficientShape()) return false;

    // Reads on later passes take their values from the update store.
    if (a_.isRead && repeatedPass()) {
        if (c_.progress) {
            services::qvto1("Reading '%t'", services::trimRight(a_.objectName), 0, err_);
            if (!ok(err_)) return false;
        }
        if (a_.every == 'y' && !repeatedRead()) return false;
        return end();
    }

    if (!chooseFile()) return false;
    if (a_.isWrite) {
        if (skipWrite()) return end();
    }
    if (a_.isWrite && a_.headerArray && !a_.updmod && a_.obno > 0 && a_.blankLongName) {
        defaultLongName(a_, err_);
        if (!ok(err_)) return false;
    }
    if (!openDataFile() || !logTerminalRead() || !progress() || !order() || !checkShape()) return false;

    // The values move.
    if (a_.isRead) {
        if (!read()) return false;
    } else {
        // The write traces its own failures under this routine's name.
        writeOrDisplay(c_, a_, err_);
        if (services::isError(err_)) return false;
    }
    return end();
}

// The code record, and the mapping record of a set-mapping write.
bool Executor::readCodeRecord() {
    tables::detail::RecordFields f;
    if (!readFields(c_.recordUnit, kLead + 2 + 4, f, err_)) return false;
    a_.igtype = std::string(f.text(2));
    a_.igno = f.integer();
    blame_.at(actionRecords());
    a_.mapForm = ' ';
    if (a_.igtype == "wm") {
        a_.setMapping = true;
        a_.igtype = "wr";
        tables::detail::RecordFields m;
        if (!readFields(c_.recordUnit, kLead + 1 + 4 + 12 + 4 + 4, m, err_)) return false;
        a_.mapForm = m.text(1)[0];
        a_.obno = m.integer();
        a_.mapName = std::string(m.text(12));
        a_.mapSet1 = m.integer();
        a_.mapSet2 = m.integer();
        const std::int32_t numst = tables::rvinc5.NUMST;
        if (!recordCheck(a_.mapSet1, 1, numst, "E 3 280", "E 3 290", err_) ||
            !recordCheck(a_.mapSet2, 1, numst, "E 3 280", "E 3 290", err_)) {
            return false;
        }
    }
    if (a_.igtype == "rd") {
        a_.isRead = true;
    } else if (a_.igtype == "wr") {
        a_.isWrite = true;
        c_.isWrite = true;
        c_.writeAction = a_.igno;
    } else if (a_.igtype == "ds") {
        a_.isDisplay = true;
    } else {
        return own(err_, "E-Unexpected IGTYPE");
    }
    return recordCheck(a_.igno, 1, heldSize(tables::rvinc5.NUMIG, tables::rvinc5.doig), "E 3 110", "E 3 120", err_);
}

// The argument record.
bool Executor::readArgumentRecord() {
    tables::detail::RecordFields f;
    if (!readFields(c_.recordUnit, kArgumentHead, f, err_)) return false;
    f.text(1);
    f.integer();
    a_.narg = f.integer();
    if (!recordCheck(a_.narg, 0, 7, "E 3 170", "E 3 180", err_)) return false;
    const std::size_t length = kArgumentHead + 4 * static_cast<std::size_t>(a_.narg) + kArgumentTail;
    if (!rereadFields(c_.recordUnit, length, f, err_)) return false;
    a_.actp = f.text(1)[0];
    a_.obno = f.integer();
    f.integer();
    for (int i = 0; i < a_.narg; ++i) a_.argset[static_cast<std::size_t>(i)] = f.integer();
    a_.flno = f.integer();
    a_.nwflno = f.integer();
    a_.flkind = f.text(1)[0];
    a_.header = std::string(f.text(4));
    a_.headr2 = std::string(f.text(4));
    a_.lnlen = f.integer();
    a_.cstp = f.text(1)[0];
    a_.ondisk = f.logical();
    a_.obname = std::string(f.text(15));
    a_.updmod = f.logical();
    a_.prelim = f.text(1)[0];
    a_.rdtxor.assign(f.text(3));
    a_.txsep = f.text(1)[0];
    a_.readno = f.integer();
    a_.every = f.text(1)[0];
    a_.comtxt = std::string(f.text(80));
    f.text(1);
    a_.isvar = f.logical();
    a_.ifhdr = f.text(1)[0];

    a_.objectName = a_.obname.substr(0, 12);
    const std::string_view trimmed = services::trimRight(a_.obname);
    a_.displayName = trimmed.size() <= 12 ? a_.objectName : a_.obname.substr(0, 10) + "..";
    if (a_.isDisplay && a_.obno < 0) {
        a_.negated = true;
        a_.obno = -a_.obno;
    }
    if (a_.nwflno == 0) a_.nwflno = c_.files + 1;
    const std::string_view order = a_.rdtxor.view();
    a_.commentSeparator = a_.txsep == ',' && (order == "sso" || order == "sse") ? ':' : ',';

    // The numbers that index tables.
    const tables::ModelTables& m = tables::rvinc1;
    // A read fills real or integer values.
    const bool values = a_.cstp == 'r' || a_.cstp == 'i';
    if (a_.isRead && !values) return own(err_, "E-Unexpected CSTP");
    // The values of a coefficient or variable (real or integer) are those
    // of object OBNO, which must be one.
    if (a_.obno > 0 || values) {
        const std::int64_t objects = variable() ? m.NUMVC : m.NUMCS;
        if (!recordCheck(a_.obno, 1, objects, "E 3 130", "E 3 140", err_)) return false;
    } else if (a_.cstp == 's' &&
               !recordCheck(-a_.obno, 1, tables::rvinc5.NUMST, "E 3 150", "E 3 160", err_)) {
        return false;
    }
    return recordCheck(a_.flno, -1, c_.files, "E 3 210", "E 3 220", err_);
}

// The long-name record of a write.
bool Executor::readLongNameRecord() {
    if (!atMost(a_.lnlen, 70, "E 3 230", err_)) return false;
    const std::size_t n = static_cast<std::size_t>(std::max(a_.lnlen, 0));
    tables::detail::RecordFields f;
    if (!readFields(c_.recordUnit, kLead + n, f, err_)) return false;
    a_.longName.assign(f.text(n));
    const std::string_view text = a_.longName.view();
    if (blank(text)) {
        a_.blankLongName = true;
    } else {
        a_.blankLongName = false;
        if (services::trimRight(text) == " % Blank long name %") a_.longName.clear();
    }
    return true;
}

// The argument lists: the coefficient-mapping or subset-mapping record.
bool Executor::readArgumentLists() {
    const std::int32_t numst = tables::rvinc5.NUMST;
    const std::size_t n = static_cast<std::size_t>(a_.narg);
    for (std::size_t i = 0; i < n; ++i) {
        if (!recordCheck(a_.argset[i], 1, numst, "E 3 190", "E 3 200", err_)) return false;
    }
    tables::detail::RecordFields f;
    if (a_.actp == 's' || a_.actp == 'c') {
        a_.sets = a_.argset;
        a_.ieint.fill(0);
        if (a_.actp == 'c') {
            if (!readFields(c_.recordUnit, kLead + 4 * n + 4, f, err_)) return false;
            for (std::size_t i = 0; i < n; ++i) a_.ieint[i] = f.integer();
        }
    } else if (a_.actp == 'S') {
        const std::size_t head = kLead + 12 * n + 4;
        if (!readFields(c_.recordUnit, head, f, err_)) return false;
        for (std::size_t i = 0; i < 3 * n; ++i) f.integer();
        a_.mappings = f.integer();
        const std::size_t listed = static_cast<std::size_t>(std::clamp(a_.mappings, 0, kMostMappings));
        if (!rereadFields(c_.recordUnit, head + 4 * listed + 4, f, err_)) return false;
        for (std::size_t i = 0; i < n; ++i) a_.ieint[i] = f.integer();
        for (std::size_t i = 0; i < n; ++i) a_.sets[i] = f.integer();
        for (std::size_t i = 0; i < n; ++i) a_.nssmap[i] = f.integer();
        f.integer();
        for (std::size_t i = 0; i < listed; ++i) a_.mapList[i] = f.integer();
        for (std::size_t i = 0; i < n; ++i) {
            if (!recordCheck(a_.sets[i], 1, numst, "E 3 190", "E 3 200", err_)) return false;
        }
    } else {
        return own(err_, "E-Unexpected ACTP");
    }
    for (std::size_t i = 0; i < n; ++i) {
        if (!atMost(0, a_.ieint[i], "E 3 240", err_)) return false;
    }
    return true;
}

// The subset mappings: subset numbers become offsets into ssmp.
bool Executor::convertMappings() {
    if (a_.mappings > kMostMappings) return own(err_, "E-MXMPSK too small");
    std::int64_t sum = 0;
    for (int i = 0; i < a_.narg; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (a_.ieint[k] > 0 && a_.nssmap[k] != 0) return own(err_, "E-IEINT,NSSMAP error");
        sum += std::abs(static_cast<std::int64_t>(a_.nssmap[k]));
    }
    services::tsteqiWide(sum, a_.mappings, "E 1 123", err_);
    if (isError(err_)) {
        services::peretm(kTrace, err_);
        return false;
    }
    const tables::RunTables& r = tables::rvinc5;
    const std::int64_t subsets = std::min<std::int64_t>(r.NUMSS, heldSize(r.MMNSS, r.ssmpst));
    std::int64_t at = 0;
    for (int i = 0; i < a_.narg; ++i) {
        const std::size_t k = static_cast<std::size_t>(i);
        if (a_.ieint[k] != 0) continue;
        const std::int64_t n = std::abs(static_cast<std::int64_t>(a_.nssmap[k]));
        for (std::int64_t j = at; j < at + n; ++j) {
            std::int32_t& entry = a_.mapList[static_cast<std::size_t>(j)];
            if (!recordCheck(entry, 1, subsets, "E 3 260", "E 3 270", err_)) return false;
            if (a_.nssmap[k] > 0) {
                if (!atMost(1, r.ssmpst(entry), "E 3 360", err_)) return false;
                entry = r.ssmpst(entry) - 1;
            }
        }
        at += n;
    }
    services::tsteqiWide(at, a_.mappings, "E 1 154", err_);
    if (!isError(err_)) return true;
    services::peretm(kTrace, err_);
    return false;
}

// The model's own records (caller "zg") against the tables of the Table
// file: the object's name must be a name the model may have; the action
// list must give the action number the kind the records give it; a READ,
// WRITE or DISPLAY of a coefficient names it as the tables do; and a READ
// is the READ of the tables' action list, of the coefficient the tables
// give it. A number within range but of another action or coefficient
// would otherwise take that one's pass plan or fill that one without a
// word.
bool Executor::agreeWithTables() {
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const bool values = a_.cstp == 'r' || a_.cstp == 'i';
    if (values && !variable()) {
        if (!services::checkNameRead("coefficient", a_.obname, false, kTrace, err_)) return false;
    } else if (a_.cstp == 's' && a_.obno <= 0) {
        if (!services::checkNameRead("set", a_.obname, true, kTrace, err_)) return false;
    }
    // Update mode is for writes only: a READ or DISPLAY in it is a record
    // the file should not hold.
    if (a_.updmod && !a_.isWrite) return dataProblem(err_, "E-Expect wr or wm in UPDMOD");
    // A READ's pass letters: a letter other than "y" and "n" would pass the
    // read over without a word.
    if (a_.isRead && a_.prelim != 'y' && a_.prelim != 'n') return own(err_, "E-Unexpected PRELIM");
    if (a_.isRead && a_.every != 'y' && a_.every != 'n') return own(err_, "E-Unexpected EVERY");
    const int igno = static_cast<int>(a_.igno);
    if (igno <= heldSize(r.NUMIG, r.igtp) && r.igtp(igno).view() != a_.igtype) {
        services::qvtog('t', 0, R"(\n \%\% Action %i is a "%t" action in the tables,)",
                        R"(\n  but its records make it a "%t" action.)", R"(\x)", r.igtp(igno).view(), a_.igtype, " ",
                        igno, 0, 0.0f, 0.0f, err_);
        return ok(err_) && tablesDisagree();
    }
    // A file's form, on which the action reads or writes it: a kind other
    // than the file's would take a Header Array file for text or the
    // reverse.
    if (a_.flno >= 1 && a_.flno <= heldSize(r.MMNFL, r.flfm) && !a_.updmod && a_.flkind != r.flfm(a_.flno)[0]) {
        services::qvtog('t', 0, R"(\n \%\% Logical file %i is of kind "%t" in the tables,)",
                        R"(\n  but the records of action %i take it as of kind "%t".)", R"(\x)", r.flfm(a_.flno).view(),
                        services::printable(std::string(1, a_.flkind)), " ", a_.flno, a_.igno, 0.0f, 0.0f, err_);
        return ok(err_) && tablesDisagree();
    }
    if (!values || variable() || a_.setMapping) return true;
    const int obno = static_cast<int>(a_.obno);
    if (!services::equalIgnoringCase(services::trimRight(m.csnam(obno).view()), services::trimRight(a_.obname))) {
        services::qvtog('t', 0, R"(\n \%\% Coefficient %i is "%t" in the tables,)",
                        R"(\n  but the records of action %i name "%t".)", R"(\x)",
                        services::trimRight(m.csnam(obno).view()), services::printable(a_.obname), " ", obno,
                        a_.igno, 0.0f, 0.0f, err_);
        return ok(err_) && tablesDisagree();
    }
    if (!a_.isRead) return true;
    // The READ the action is: its place among the actions "rd".
    int read = 0;
    for (int i = 1; i <= igno; ++i)
        if (r.igtp(i).view() == "rd") ++read;
    const bool listed = read >= 1 && read <= heldSize(m.NUMRD, m.rdcsn);
    if (listed && read == a_.readno && m.rdcsn(read) == obno) {
        // The READ's file is the one the tables give it: another number
        // could name a file the run writes.
        if (read > heldSize(m.NUMRD, m.rdfln) || m.rdfln(read) == a_.flno) return true;
        services::qvtog('t', 0, R"(\n \%\% READ %i of "%t" is from logical file %t in the tables,)",
                        R"(\n  but its records make it from logical file %i.)", R"(\x)",
                        services::trimRight(m.csnam(obno).view()), std::to_string(m.rdfln(read)), " ", read, a_.flno,
                        0.0f, 0.0f, err_);
        return ok(err_) && tablesDisagree();
    }
    const std::string_view tablesName = listed ? m.csnam(m.rdcsn(read)).view() : std::string_view{};
    const std::string records = std::to_string(a_.readno) + " of \"" + services::printable(a_.obname) + "\"";
    services::qvtog('t', 0, R"(\n \%\% Action %i is READ %i of "%t" in the tables,)",
                    R"(\n  but its records make it READ %t.)", R"(\x)", services::trimRight(tablesName), records, " ",
                    igno, read, 0.0f, 0.0f, err_);
    return ok(err_) && tablesDisagree();
}

// The action's records and the Table file disagree (the lines saying on
// what are written): both files named.
bool Executor::tablesDisagree() {
    blame_.none();
    services::reportFilesDisagree(c_.recordUnit, command::runFileUnit(command::unit::kAuxTable),
                                  actionRecords(), kTrace, err_);
    return false;
}

// A READ fills the coefficient in the shape of its records' argument sets,
// and the coefficient's values are copied into the model and written out
// (coefficient value files) in the shape of its argument sets in the tables:
// the two must agree in the sizes of their arguments, those of size 1 aside.
bool Executor::coefficientShape() {
    if (a_.obno <= 0 || variable() || (a_.cstp != 'r' && a_.cstp != 'i')) return true;
    const tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& m = tables::rvinc1;
    const int obno = static_cast<int>(a_.obno);
    const int n = std::clamp(m.csnind(obno), 0, 7);
    std::array<int, 7> own{1, 1, 1, 1, 1, 1, 1}, records{1, 1, 1, 1, 1, 1, 1};
    for (int k = 0; k < n; ++k) own[static_cast<std::size_t>(k)] = r.ssz(m.csstn(m.csstnp(obno) + k));
    for (int k = 0; k < a_.narg; ++k) records[static_cast<std::size_t>(k)] = a_.setSize[static_cast<std::size_t>(k)];
    // Compared as the sizes of arrays on files are: arguments of size 1
    // aside.
    const auto beyondOne = [](const std::array<int, 7>& sizes) {
        std::vector<int> kept;
        std::copy_if(sizes.begin(), sizes.end(), std::back_inserter(kept), [](int v) { return v != 1; });
        return kept;
    };
    if (beyondOne(own) == beyondOne(records)) return true;
    FixedString ownText(20), recordText(20);
    int ownLength = 0, recordLength = 0;
    services::qvcxsz(n, own[0], own[1], own[2], own[3], own[4], own[5], own[6], ownText, ownLength, err_);
    if (!ok(err_)) return false;
    services::qvcxsz(a_.narg, records[0], records[1], records[2], records[3], records[4], records[5], records[6],
                     recordText, recordLength, err_);
    if (!ok(err_)) return false;
    services::qvtog('t', 0, R"(\n \%\% The READ of "%t" takes data of size %t,)",
                    R"(\n  but coefficient %i is of size %t in the tables.)", R"(\x)",
                    services::trimRight(a_.objectName),
                    recordText.view().substr(0, static_cast<std::size_t>(recordLength)),
                    ownText.view().substr(0, static_cast<std::size_t>(ownLength)), obno, 0, 0.0f, 0.0f, err_);
    return ok(err_) && tablesDisagree();
}

// The data file on the reading unit, at the action's header, is now the
// one a failure is put down to.
void Executor::blameDataFile() {
    if (a_.readingUnit <= 0) return;
    const std::string where = a_.headerArray ? "header '" + a_.header + "'"
                                             : "the data of " + std::string(services::trimRight(a_.obname));
    blame_.reading(a_.readingUnit, where);
}

// The coefficient's values copied out of the model (caller "zg").
bool Executor::modelCoefficient() {
    if (a_.obno <= 0) return true;
    const tables::ModelTables& m = tables::rvinc1;
    const int obno = static_cast<int>(a_.obno);
    zgcvsiz(variable() ? "vc" : "cs", obno, a_.csize, err_);
    if (!ok(err_)) return false;
    const int room = std::max(a_.csize, 1);
    inModel_ = readsIntoModel();
    if (a_.cstp == 'r') {
        if (!inModel_) tables::allrcm("?", room, err_);
    } else if (a_.cstp == 'i') {
        tables::allicm("?", room, err_);
    }
    if (!ok(err_)) return false;
    const char postsim = variable() ? 'n' : m.cspostsim(obno)[0];
    if (!a_.updmod && (!a_.isRead || a_.actp != 's')) {
        if (variable()) {
            if (post3()) {
                // The variable's values begin at its position vcwkst.
                const tables::SimulationResults& s = tables::simres0;
                const std::int64_t first = m.vcwkst(obno);
                if (!recordCheck(first, 1, services::kLargest4ByteInteger, "E 3 340", "E 3 340", err_) ||
                    !atMost(first - 1 + a_.csize, heldSize(s.DSMRES, s.simres), "E 3 340", err_) ||
                    !atMost(a_.csize, heldSize(tables::rvinc4.DRCMEM, tables::rvinc4.rcmem), "E 3 340", err_)) {
                    return false;
                }
                std::copy_n(s.simres.data() + (first - 1), a_.csize, tables::rvinc4.rcmem.data());
            }
        } else if (postsim != 'y' || post2() || post3()) {
            if (!copyOut()) return false;
        }
    }
    const bool later = !c_.firstPass && !pass0() && !post2() && !post3();
    if (a_.isRead && a_.every == 'y' && !a_.updmod && postsim == 'n' && later && !copyToUpdateStore()) return false;
    if (a_.updmod && postsim == 'n') {
        if (a_.every == 'y') {
            if (!copyToUpdateStore()) return false;
        } else {
            if (a_.cstp == 'i') {
                tables::allicm("?", room, err_);
            } else {
                tables::allrcm("?", room, err_);
            }
            if (!ok(err_) || !copyOut()) return false;
        }
    }
    if (!tables::rvinc7.ucmem.allocated()) {
        tables::allucm("p", 2, err_);
        if (!ok(err_)) return false;
    }
    return true;
}

// Whether the read fills the whole of a real coefficient from a Header
// Array file straight into the model's array: only when the array has the
// extents that the read's argument sets give now (each at least 1) and as
// many values as the coefficient's size. Any other read passes through the
// value store and is copied into the model at its end.
bool Executor::readsIntoModel() {
    const bool wholeRealRead = a_.isRead && !a_.updmod && a_.actp == 's' && a_.cstp == 'r' && !variable();
    if (!wholeRealRead || a_.obno <= 0 || repeatedPass()) return false;
    if (a_.flkind != 'h' && !c_.redirectReads) return false;
    CoefficientArray array;
    if (!coefficientArray(static_cast<int>(a_.obno), array) || array.integer) return false;
    const tables::RunTables& r = tables::rvinc5;
    std::int64_t values = 1;
    for (std::size_t i = 0; i < 7; ++i) {
        const std::int64_t size = static_cast<int>(i) < a_.narg ? r.ssz(a_.argset[i]) : 1;
        if (size < 1 || array.extents[i] != size) return false;
        values *= size;
    }
    if (values != a_.csize || values != static_cast<std::int64_t>(array.reals.size())) return false;
    model_ = array.reals;
    return true;
}

// The real work vector for VALUES values (at least 1), allocated when a
// path first needs it.
bool Executor::realWork(std::int64_t values, CharField err) {
    if (scratch_.real) return true;
    tables::qvarw(static_cast<int>(std::clamp<std::int64_t>(values, 1, services::kLargest4ByteInteger)), err);
    if (isError(err)) return false;
    scratch_.real = true;
    return true;
}

// The coefficient into the value store of its type, from position 1.
bool Executor::copyOut() {
    tables::CoefficientValues& v = tables::rvinc4;
    ssctri(tables::rvinc5.MMNST, tables::rvinc5.ssz, static_cast<int>(a_.obno), v.DRCMEM, v.rcmem.values(), v.DICMEM,
           v.icmem.values(), err_);
    return ok(err_);
}

// The model's updated values into the update store.
bool Executor::copyToUpdateStore() {
    tables::allucm("?", std::max(a_.csize, 1), err_);
    if (!ok(err_)) return false;
    tables::UpdateValues& u = tables::rvinc7;
    ssctu(tables::rvinc5.MMNST, tables::rvinc5.ssz, static_cast<int>(a_.obno), u.DUCMEM, u.ucmem.values(), err_);
    return ok(err_);
}

// The dimension description and the scratch arrays.
bool Executor::describe() {
    const tables::RunTables& r = tables::rvinc5;
    std::int64_t nval = 1;
    for (int i = 0; i < a_.narg; ++i) {
        const std::int32_t size = r.ssz(a_.argset[static_cast<std::size_t>(i)]);
        if (size < 0) return own(err_, "E-Unexpected SSZ");
        nval = std::min(nval * size, services::kLargest4ByteInteger + 1);
    }
    if (nval > services::kLargest4ByteInteger) return tooLarge(err_);
    a_.nval = nval;
    const int room = static_cast<int>(std::max<std::int64_t>(nval, 1));
    if (a_.cstp == 'r' || a_.cstp == 'i') {
        // A real read of the whole coefficient or of fixed elements takes
        // its work vector only when it needs one (realWork).
        if (a_.cstp == 'i' || !a_.isRead || a_.actp == 'S') {
            tables::qvarw(a_.cstp == 'r' ? room : 2, err_);
            if (!ok(err_)) return false;
            scratch_.real = true;
        }
        tables::qvaiw(a_.cstp == 'i' ? room : 2, err_);
        if (!ok(err_)) return false;
        scratch_.integer = true;
    }
    for (std::size_t i = 0; i < 7; ++i) {
        if (static_cast<int>(i) >= a_.narg) {
            a_.sets[i] = 0;
            a_.fixed[i] = 0;
            a_.nssmap[i] = 0;
            a_.decl[i] = a_.count[i] = a_.setSize[i] = a_.start[i] = 1;
            continue;
        }
        const std::int32_t size = r.ssz(a_.argset[i]);
        a_.decl[i] = std::max(size, 1);
        a_.setSize[i] = a_.count[i] = size;
        a_.start[i] = 1;
        a_.fixed[i] = 0;
        if ((a_.actp == 'c' || a_.actp == 'S') && a_.ieint[i] > 0) {
            // An element of the set (a value of the records).
            blameRecords();
            if (!atMost(a_.ieint[i], size, "E 3 250", err_)) return false;
            blame_.none();
            a_.count[i] = 1;
            a_.start[i] = a_.fixed[i] = a_.ieint[i];
        } else if (a_.actp == 'S') {
            a_.count[i] = std::max(r.ssz(a_.sets[i]), 0);
        }
    }
    return true;
}

// Where the values lie in their store.
bool Executor::place() {
    if (a_.obno <= 0) return true;
    if (zg()) {
        a_.pos = a_.upos = 1;
        return true;
    }
    tables::ModelTables& m = tables::rvinc1;
    const int obno = static_cast<int>(a_.obno);
    if (pass0() || post2()) {
        if (variable()) {
            a_.pos = m.vcwkst(obno);
            return true;
        }
        if (m.cswkst(obno) > 0) {
            a_.pos = m.cswkst(obno);
            return true;
        }
        if (a_.ondisk) return own(err_, "E-CSOW/CSWKST problem");
        const tables::RunTables& r = tables::rvinc5;
        for (int i = 1; i <= a_.narg; ++i) {
            const std::int32_t size = r.ssz(a_.argset[static_cast<std::size_t>(i - 1)]);
            if (size < 0) return own(err_, "E-Unexpected SSZ");
            m.csdim(obno, i) = size;
        }
        std::int32_t* used = nullptr;
        std::int32_t* storeSize = nullptr;
        std::string_view name;
        if (a_.cstp == 'r') {
            used = pass0() ? &program::zgtpri.RealPositions : &tables::psimmod2.RealPositionsUsed;
            storeSize = pass0() ? &tables::rvinc4.DRCMEM : &tables::psimmod2.DRCMEMPS;
            name = pass0() ? "DRCMEM" : "DRCMEMPS";
        } else if (a_.cstp == 'i') {
            used = pass0() ? &program::zgtpri.IntegerPositions : &tables::psimmod2.IntegerPositionsUsed;
            storeSize = pass0() ? &tables::rvinc4.DICMEM : &tables::psimmod2.DICMEMPS;
            name = pass0() ? "DICMEM" : "DICMEMPS";
        } else {
            return own(err_, "E-Unexpected CSTP");
        }
        const std::int64_t need = static_cast<std::int64_t>(*used) + std::max<std::int64_t>(a_.nval, 1);
        if (need > services::kLargest4ByteInteger) return tooLarge(err_);
        zgincp(static_cast<int>(need), *storeSize, name, err_);
        if (!ok(err_)) return false;
        a_.pos = static_cast<std::int64_t>(*used) + 1;
        m.cswkst(obno) = static_cast<std::int32_t>(a_.pos);
        *used = static_cast<std::int32_t>(*used + a_.nval);
        return true;
    }
    if (program::zgprei.StartPositionsGiven && program::zgtpri.Scheme && !variable()) {
        if (!a_.ondisk) a_.pos = m.cswkst(obno);
        if (!c_.ucshm) a_.upos = m.ucwkst(obno);
    }
    return true;
}

// A read repeated on a later pass: the values from the update store into
// their store, or onto the direct-access work file.
bool Executor::repeatedRead() {
    const tables::UpdateValues& u = tables::rvinc7;
    const std::int64_t sectionEnd = product(a_.decl) - 1;
    const std::int64_t updates = heldSize(u.DUCMEM, u.ucmem);
    if (!recordCheck(a_.upos, 1, services::kLargest4ByteInteger, "E 3 340", "E 3 340", err_) ||
        !atMost(a_.upos + sectionEnd, updates, "E 3 340", err_)) {
        return false;
    }
    const std::span<const float> from =
        std::span<const float>(u.ucmem.data(), static_cast<std::size_t>(updates)).subspan(
            static_cast<std::size_t>(a_.upos - 1));
    const tables::SubsetMappings& sm = tables::rvinc6;
    const std::span<const std::int32_t> ssmp(sm.ssmp.data(), static_cast<std::size_t>(heldSize(sm.DSSMP, sm.ssmp)));
    const std::span<const std::int32_t> ssios = tables::rvinc5.ssios.values();
    tables::RealWorkStore& w = tables::qvrwk;
    // Through the work vector for a subset-mapped section.
    auto viaWork = [&](std::span<float> target) {
        std::vector<float> source(from.begin(), from.begin() + static_cast<std::ptrdiff_t>(sectionEnd + 1));
        if (!atMost(product(a_.count), static_cast<std::int64_t>(w.rwork.size()), "E 3 350", err_)) return false;
        zgtrss('f', static_cast<int>(w.rwork.size()), "?", w.rwork.values(), a_.count, a_.decl, source, a_.start, ssmp,
               a_.nssmap, mapList(), ssios, err_);
        if (!ok(err_)) return false;
        zgtrss('t', static_cast<int>(w.rwork.size()), "?", w.rwork.values(), a_.count, a_.decl, target, a_.start, ssmp,
               a_.nssmap, mapList(), ssios, err_);
        return ok(err_);
    };
    if (!a_.ondisk) {
        Store<float> s;
        if (!realTarget(s) || !atMost(a_.pos + sectionEnd, s.size, "E 3 340", err_)) return false;
        if (a_.actp == 'S') return viaWork(s.from(a_.pos));
        services::qveqar(a_.decl, from, s.from(a_.pos), a_.start, a_.count, err_);
        return ok(err_);
    }
    // The direct-access work file, from record POS.
    if (!recordCheck(a_.pos, 1, services::kLargest4ByteInteger, "E 3 340", "E 3 340", err_)) return false;
    const int record = static_cast<int>(a_.pos);
    if (a_.actp == 's') {
        headerarray::wr7rm(c_.workUnit, "dir", "    ", record, a_.decl, from, a_.start, a_.count, c_.workRecordLength,
                           err_);
        return ok(err_);
    }
    tables::UpdatedCoefficientWork& cow = tables::rvinc8;
    const std::int64_t held = heldSize(cow.RcowSize, cow.rcow);
    const std::int64_t need = sectionEnd + 1;
    if (zg()) {
        if (need > held) return own(err_, "E-DRCOW error");
    } else {
        services::incpar(static_cast<int>(std::min(need, services::kLargest4ByteInteger)), static_cast<int>(held), "DRCOW", err_);
        if (!ok(err_)) return false;
    }
    const std::span<float> work(cow.rcow.data(), static_cast<std::size_t>(held));
    r7rdc(c_.workUnit, record, a_.decl, work, a_.decl, err_);
    if (!ok(err_)) return false;
    if (a_.actp == 'S') {
        if (!viaWork(work)) return false;
    } else {
        services::qveqar(a_.decl, from, work, a_.start, a_.count, err_);
        if (!ok(err_)) return false;
    }
    const std::array<int, 7> first{1, 1, 1, 1, 1, 1, 1};
    headerarray::wr7rm(c_.workUnit, "dir", "    ", record, a_.decl, work, first, a_.decl, c_.workRecordLength, err_);
    return ok(err_);
}

// The kind of file, its unit and the direction.
bool Executor::chooseFile() {
    if (a_.updmod && !a_.isWrite) return own(err_, "E-Expected write in update mode");
    a_.headerArray = a_.textFile = false;
    if (a_.updmod) {
        a_.headerArray = true;
        if (a_.nwflno != c_.files + 1) return own(err_, "E-Unexpected NWFLNO");
        a_.flno = a_.nwflno;
    } else if (a_.flkind == 'h') {
        a_.headerArray = true;
    } else if (c_.redirectReads && a_.isRead) {
        if (!recordCheck(a_.nwflno, 1, static_cast<std::int64_t>(c_.files) + 1, "E 3 320", "E 3 330", err_)) {
            return false;
        }
        a_.headerArray = true;
        a_.header = a_.headr2;
        a_.flno = a_.nwflno;
    } else {
        a_.textFile = true;
    }
    a_.kindLetter = a_.headerArray ? 'h' : 't';
    a_.direction = a_.isRead ? 'r' : 'w';
    if (a_.headerArray) {
        a_.dataUnit = kHeaderArrayUnit;
        a_.readingUnit = c_.readUnit;
        return true;
    }
    const tables::RunTables& r = tables::rvinc5;
    if (a_.flno == -1 && !a_.updmod) {
        a_.dataUnit = 0;
        a_.readingUnit = 0;
        if (!a_.isRead) return true;
        a_.terminalRead = true;
        // Values typed on the preliminary pass are taken from the RDT file.
        const command::RdtWorkFile& rdt = command::rdti;
        if (c_.pass == 1 && c_.subinterval == 1 && program::zgprei.StartPositionsGiven && rdt.InUse) {
            const std::string header = rdtHeader(a_.readno);
            services::qvrew(rdt.Unit, err_);
            if (!ok(err_)) return false;
            bool found = false;
            headerarray::ps4bfsbs(rdt.Unit, header, found, err_);
            if (!ok(err_)) return false;
            services::qvrew(rdt.Unit, err_);
            if (!ok(err_)) return false;
            if (found) {
                a_.terminalRead = false;
                a_.fromRdt = true;
                a_.headerArray = true;
                a_.textFile = false;
                a_.kindLetter = 'h';
                a_.header = header;
                a_.dataUnit = kHeaderArrayUnit;
                a_.readingUnit = rdt.Unit;
            }
        }
        return true;
    }
    const bool named = a_.flno >= 1 && a_.flno <= std::min<std::int64_t>(r.MMNFL, r.afn.extent(1)) &&
                       !blank(r.afn(a_.flno, 1).view());
    if (!named && !a_.updmod) {
        a_.dataUnit = 0;
    } else {
        a_.dataUnit = a_.isRead ? c_.readUnit : c_.writeUnit;
    }
    a_.readingUnit = a_.dataUnit;
    return true;
}

// Whether a write on this pass is passed over.
bool Executor::skipWrite() const {
    if ((c_.attempt == 1 && c_.firstPass) || a_.updmod || post3()) {
        const bool last = c_.pass == c_.passes && c_.subinterval == c_.subintervals;
        return a_.prelim == 'n' && a_.updmod && last && !c_.keepUpdates;
    }
    if (program::cplog1.AccurateRun && !program::cplog1a) return false;
    return a_.headerArray || a_.dataUnit != 0;
}

// The data file opened on the caller's unit.
bool Executor::openDataFile() {
    if (a_.isDisplay || a_.flno <= 0 || a_.fromRdt || (a_.textFile && a_.dataUnit == 0)) return true;
    tables::RunTables& r = tables::rvinc5;
    const std::string action(1, a_.direction);
    const std::string form(1, a_.kindLetter);
    if (a_.isRead) {
        if (a_.flno == c_.readFile) return true;
        zgcfn(r.MMNFL, r.afn, a_.flno, c_.readColumn, err_);
        if (!ok(err_)) return false;
        zgcofl(r.afn(a_.flno, c_.readColumn).view(), c_.readUnit, c_.readFile, " ", action, form, a_.flno,
               c_.readColumn, r.MMNFL, r.afs, 0, err_);
        return ok(err_);
    }
    if (a_.flno == c_.writeFile) return true;
    const int column = a_.updmod && c_.writeColumn == 2 ? 5 : c_.writeColumn;
    const int given = a_.textFile && a_.flno <= heldSize(r.MMNFL, r.flrls) ? std::max(r.flrls(a_.flno), 0) : 0;
    // A GAMS file takes lines of up to 200 characters whole.
    const int recl = a_.textFile && a_.flkind == 'g' ? std::max(kGamsLineLength, given) : given;
    zgcfn(r.MMNFL, r.afn, a_.flno, column, err_);
    if (!ok(err_)) return false;
    zgcofl(r.afn(a_.flno, column).view(), c_.writeUnit, c_.writeFile, std::string(1, c_.writeKind), action, form,
           a_.flno, column, r.MMNFL, r.afs, recl, err_);
    if (!ok(err_)) return false;
    c_.writeKind = a_.kindLetter;
    return true;
}

// The progress messages.
bool Executor::progress() {
    if (!c_.progress) return true;
    const std::string_view name = services::trimRight(a_.obname);
    std::string_view line;
    if (a_.isRead) {
        line = "Reading '%t'";
    } else if (a_.isDisplay) {
        line = "Displaying '%t'";
    } else if (a_.obno > 0 && !a_.updmod) {
        line = "Writing '%t'";
    } else if (a_.cstp == 's' && a_.obno <= 0) {
        line = "Writing elements of set '%t'";
    }
    if (line.empty()) return true;
    services::qvto1(line, name, 0, err_);
    return ok(err_);
}

// The text order of terminal and update-mode writes, and the long name
// of an update-mode write.
bool Executor::order() {
    if (!a_.isWrite) return true;
    if (!a_.updmod) {
        if (a_.textFile && a_.dataUnit == 0) a_.rdtxor.assign(c_.terminalOrder);
        return true;
    }
    tables::ModelTables& m = tables::rvinc1;
    if (!recordCheck(a_.readno, 1, std::min<std::int64_t>(m.NUMRD, heldSize(m.NUMRD, m.rdtxor)), "E 3 300",
                     "E 3 310", err_)) {
        return false;
    }
    switch (m.rdtxor(a_.readno)[0]) {
    case 'c':
        a_.rdtxor.assign("col");
        a_.txsep = ' ';
        break;
    case 'r':
        a_.rdtxor.assign("row");
        a_.txsep = ' ';
        break;
    case 's':
        a_.rdtxor.assign("sso");
        a_.txsep = ',';
        break;
    default:
        return own(err_, "E-Unexpected RDTXOR");
    }
    if (a_.headerArray) {
        a_.longName.assign(m.rdlnm(a_.readno).view());
        if (blank(a_.longName.view()) && a_.obno > 0) a_.longName.assign(m.cslb(static_cast<int>(a_.obno)).view());
    }
    return true;
}

// The section of the values within their store, and a subset-mapped
// section within the work vector, before any value moves.
bool Executor::checkShape() {
    if ((a_.cstp != 'r' && a_.cstp != 'i') || (!a_.isRead && a_.obno <= 0)) return true;
    if (a_.isRead && a_.cstp == 'i' && (a_.ondisk || a_.narg > 2)) return true;
    const std::int64_t end = a_.pos + product(a_.decl) - 1;
    if (inModel_) {
        if (!atMost(end, static_cast<std::int64_t>(model_.size()), "E 3 340", err_)) return false;
    } else if (a_.cstp == 'r') {
        Store<float> s;
        if (!realTarget(s) || !atMost(end, s.size, "E 3 340", err_)) return false;
    } else {
        Store<std::int32_t> s;
        if (!integerTarget(s) || !atMost(end, s.size, "E 3 340", err_)) return false;
    }
    if (a_.actp != 'S') return true;
    const std::int64_t work = a_.cstp == 'r' ? tables::qvrwk.rwork.size() : tables::qviwk.iwork.size();
    return atMost(product(a_.count), work, "E 3 350", err_);
}

// A terminal read of a run from a Command file without a Stored-input
// file: the LOG is switched to terminal and LOG, so that the dialogue,
// from the progress line on, is both shown and recorded.
bool Executor::logTerminalRead() {
    if (!a_.isRead || !a_.terminalRead) return true;
    char log = 'n';
    int logUnit = 0;
    services::qvlog(log, logUnit, err_);
    if (!ok(err_)) return false;
    bool commandFile = false;
    services::qvcmdf(commandFile, err_);
    char sti = 'n';
    int stiUnit = 0;
    services::qvsti(sti, stiUnit, err_);
    if (!ok(err_)) return false;
    if (log == 'n' || !commandFile || sti != 'n') return true;
    services::qvslog(true, logUnit, 'b', err_);
    if (!ok(err_)) return false;
    log_.switched = true;
    log_.log = log;
    log_.unit = logUnit;
    return true;
}

// The read (with the LOG set back after a terminal read), the read's order
// or long name recorded, and the values typed on the preliminary pass
// saved.
bool Executor::read() {
    const bool done = a_.cstp == 'i' ? readIntegers() : readReals();
    if (done) blame_.none();
    if (log_.switched) {
        FixedString e = services::newErrorText();
        log_.setBack(e);
        if (!done) return false;
        if (isError(e)) {
            err_.assign(e.view());
            return ok(err_);
        }
    }
    if (!done) return false;
    if (!a_.due) return true;
    if (!recordRead()) return false;
    if (a_.terminalRead && pass0() && command::rdti.InUse) return saveOnRdt();
    return true;
}

// An optional header (IFHDR "y") missing from the Header Array file: the
// read is dropped, and the action is no longer due.
bool Executor::optionalHeader(int unit, bool& present) {
    present = true;
    if (a_.ifhdr != 'y') return true;
    headerarray::ps4bfsbs(unit, a_.header, present, err_);
    if (!ok(err_)) return false;
    if (present) return true;
    if (c_.progress) {
        services::qvto1(R"(  [Header "%t" does not exist so nothing read.])", a_.header, 0, err_);
        if (!ok(err_)) return false;
    }
    a_.due = false;
    return true;
}

bool Executor::readReals() {
    std::span<float> target = model_;
    if (!inModel_) {
        Store<float> s;
        if (!realTarget(s)) return false;
        target = s.from(a_.pos);
    }
    blameDataFile();
    tables::RealWorkStore& w = tables::qvrwk;
    const int unit = a_.readingUnit;
    const tables::SubsetMappings& sm = tables::rvinc6;
    const std::span<const std::int32_t> ssmp(sm.ssmp.data(), static_cast<std::size_t>(heldSize(sm.DSSMP, sm.ssmp)));
    const std::span<const std::int32_t> ssios = tables::rvinc5.ssios.values();
    auto spread = [&] {
        zgtrss('t', static_cast<int>(w.rwork.size()), "?", w.rwork.values(), a_.count, a_.decl, target, a_.start, ssmp,
               a_.nssmap, mapList(), ssios, err_);
        return ok(err_);
    };
    if (a_.headerArray) {
        bool present = true;
        if (!optionalHeader(unit, present)) return false;
        if (!present) return true;
        // The element names stored with the array.
        std::int64_t names = 0;
        for (int n : a_.count) names += std::max(n, 0);
        if (names > services::kLargest4ByteInteger) return tooLarge(err_);
        const std::size_t held = static_cast<std::size_t>(std::max<std::int64_t>(names, 1));
        std::vector<char> rdstel(held * 12, ' ');
        const headerarray::CharArrayRef fileNames{rdstel.data(), 12, held};
        const textdata::SetTables sets = setTables();
        const std::string_view levels(a_.levels.data(), 4);
        if (a_.actp != 'S') {
            // The values go straight into the section when the array on the
            // file has its shape; else through the work vector.
            const headerarray::LateWork work = [&](std::int64_t values, std::span<float>& into, int& dwork,
                                                   CharField err) {
                if (!realWork(values, err)) return false;
                into = w.rwork.values();
                dwork = static_cast<int>(w.rwork.size());
                return true;
            };
            std::array<int, 7> sizes = a_.count;
            zggr7c(unit, a_.header, target, a_.decl, a_.start, sizes, c_.progress, a_.longName, work, levels,
                   expected(), sets, static_cast<int>(sets.sizes.size()), fileNames, "RDSTEL", err_);
            return ok(err_);
        }
        std::array<int, 7> dims{};
        zggtrv(unit, a_.header, w.rwork.values(), static_cast<int>(w.rwork.size()), 1, dims, a_.longName, c_.progress,
               levels, expected(), sets, static_cast<int>(sets.sizes.size()), fileNames, "RDSTEL", err_);
        if (!ok(err_)) return false;
        bool agree = false, exact = false;
        headerarray::qvchmd(a_.count, a_.narg, dims, agree, exact, err_);
        if (!ok(err_)) return false;
        if (!agree) return dataProblem(err_, "E-Size mismatch");
        return spread();
    }
    if (a_.actp == 'S' || (a_.obno > 0 && a_.flkind != 'g')) {
        if (!realWork(a_.nval, err_)) return ok(err_);
        const char mode = a_.actp == 'S' ? 'v' : 'a';
        std::array<int, 7> sizes = a_.count;
        bool accepted = false;
        textdata::rwr7tx("r", unit, mode, true, false, a_.narg, a_.decl, target, a_.start,
                         static_cast<int>(w.rwork.size()), "DRWORK", w.rwork.values(), 1, sizes, a_.rdtxor, a_.txsep,
                         false, true, false, labels(), c_.progress, accepted, false, a_.header, a_.longName.view(),
                         err_);
        if (!ok(err_)) return false;
        if (!accepted) return dataProblem(err_, "E-Stop because of RWR7TX error");
        if (a_.actp == 'S') return spread();
    }
    return true;
}

bool Executor::readIntegers() {
    if (a_.ondisk) return own(err_, "E-Integers should be in memory");
    if (a_.narg > 2) return own(err_, "E-Int coeffs read must have dim at most 2 here");
    Store<std::int32_t> s;
    if (!integerTarget(s)) return false;
    blameDataFile();
    const std::span<std::int32_t> target = s.from(a_.pos);
    tables::IntegerWorkStore& w = tables::qviwk;
    const int unit = a_.readingUnit;
    const std::array<int, 2> decl{a_.decl[0], a_.decl[1]}, start{a_.start[0], a_.start[1]};
    const std::array<int, 2> count{a_.count[0], a_.count[1]}, fixed{a_.fixed[0], a_.fixed[1]};
    const tables::SubsetMappings& sm = tables::rvinc6;
    const std::span<const std::int32_t> ssmp(sm.ssmp.data(), static_cast<std::size_t>(heldSize(sm.DSSMP, sm.ssmp)));
    auto spread = [&] {
        zgtiss('t', static_cast<int>(w.iwork.size()), "?", w.iwork.values(), a_.count, a_.decl, target, a_.start, ssmp,
               a_.nssmap, mapList(), tables::rvinc5.ssios.values(), err_);
        return ok(err_);
    };
    auto workHolds = [&] {
        const std::int64_t need = static_cast<std::int64_t>(std::max(count[0], 0)) * std::max(count[1], 0);
        services::incpar(static_cast<int>(std::min(need, services::kLargest4ByteInteger)), static_cast<int>(w.iwork.size()), "DIWA", err_);
        return ok(err_);
    };
    if (a_.headerArray) {
        bool present = true;
        if (!optionalHeader(unit, present)) return false;
        if (!present) return true;
        if (a_.actp != 'S') {
            headerarray::getisc(unit, a_.header, target, decl[0], decl[1], start[0], start[1], count[0], count[1],
                                a_.longName, err_);
            return ok(err_);
        }
        if (!workHolds()) return false;
        int nr = 0, nc = 0;
        headerarray::getivn(unit, a_.header, w.iwork.values(), static_cast<int>(w.iwork.size()), 1, nr, nc,
                            a_.longName, err_);
        if (!ok(err_)) return false;
        std::array<int, 7> found{nr, nc, 1, 1, 1, 1, 1};
        bool agree = false, exact = false;
        headerarray::qvchmd(a_.count, a_.narg, found, agree, exact, err_);
        if (!ok(err_)) return false;
        if (!agree) return dataProblem(err_, "E-Size mismatch");
        return spread();
    }
    if (a_.actp == 'S' && !workHolds()) return false;
    bool accepted = false;
    const std::span<std::int32_t> into = a_.actp == 'S' ? w.iwork.values() : target;
    const std::array<int, 2> intoDecl = a_.actp == 'S' ? count : decl;
    const std::array<int, 2> intoStart = a_.actp == 'S' ? std::array<int, 2>{1, 1} : start;
    textdata::rwi2tx("r", unit, a_.rdtxor, a_.narg, into, a_.txsep, 0, intoDecl, intoStart, count, true, false,
                     labels(), fixed, c_.progress, accepted, false, a_.header, a_.longName.view(), err_);
    if (!ok(err_)) return false;
    if (!accepted) return dataProblem(err_, "E-Stop because of RWI2TX error");
    return a_.actp == 'S' ? spread() : true;
}

// After the read: a text read's order, a Header Array read's long name.
bool Executor::recordRead() {
    tables::ModelTables& m = tables::rvinc1;
    const std::int64_t reads = std::min<std::int64_t>(heldSize(m.NUMRD, m.rdtxor), heldSize(m.NUMRD, m.rdlnm));
    if (a_.headerArray) {
        blameRecords();
        if (!recordCheck(a_.readno, 1, reads, "E 3 300", "E 3 310", err_)) return false;
        blame_.none();
        m.rdlnm(a_.readno).assign(a_.longName.view());
        return true;
    }
    if (a_.readno < 1 || a_.readno > reads) return own(err_, "E-READNO out of range");
    const std::string_view order = a_.rdtxor.view();
    if (order != "row" && order != "col" && order != "sso") return own(err_, "E-Unexpected TXOO");
    m.rdtxor(a_.readno)[0] = order[0];
    return true;
}

// The values typed at the terminal on the preliminary pass, kept on the
// RDT file for pass 1.
bool Executor::saveOnRdt() {
    const int unit = command::rdti.Unit;
    const std::string header = rdtHeader(a_.readno);
    const std::string longName = "Read number " + header + " from terminal";
    const tables::SubsetMappings& sm = tables::rvinc6;
    const std::span<const std::int32_t> ssmp(sm.ssmp.data(), static_cast<std::size_t>(heldSize(sm.DSSMP, sm.ssmp)));
    const std::span<const std::int32_t> ssios = tables::rvinc5.ssios.values();
    std::array<int, 7> sizes{};
    for (std::size_t i = 0; i < 7; ++i) sizes[i] = std::max(a_.count[i], 1);
    const std::array<int, 7> first{1, 1, 1, 1, 1, 1, 1};
    if (a_.cstp == 'i') {
        Store<std::int32_t> s;
        if (!integerTarget(s)) return false;
        const std::span<std::int32_t> target = s.from(a_.pos);
        if (a_.actp != 'S') {
            headerarray::putis(unit, header, target, a_.decl[0], a_.decl[1], a_.start[0], a_.start[1], a_.count[0],
                               a_.count[1], longName, err_);
            return ok(err_);
        }
        tables::IntegerWorkStore& w = tables::qviwk;
        zgtiss('f', static_cast<int>(w.iwork.size()), "?", w.iwork.values(), a_.count, a_.decl, target, a_.start,
               ssmp, a_.nssmap, mapList(), ssios, err_);
        if (!ok(err_)) return false;
        headerarray::putim(unit, header, w.iwork.values(), sizes[0], sizes[1], sizes[0], sizes[1], longName, err_);
        return ok(err_);
    }
    Store<float> s;
    if (!realTarget(s)) return false;
    const std::span<float> target = s.from(a_.pos);
    int limit = 0;
    services::qvbnf1("mmrlr", limit, err_);
    if (!ok(err_)) return false;
    if (a_.actp != 'S') {
        headerarray::put7r(unit, header, target, a_.decl, a_.start, a_.count, longName, limit, false, err_);
        return ok(err_);
    }
    tables::RealWorkStore& w = tables::qvrwk;
    zgtrss('f', static_cast<int>(w.rwork.size()), "?", w.rwork.values(), a_.count, a_.decl, target, a_.start, ssmp,
           a_.nssmap, mapList(), ssios, err_);
    if (!ok(err_)) return false;
    headerarray::put7r(unit, header, w.rwork.values(), sizes, first, sizes, longName, limit, false, err_);
    return ok(err_);
}

// The scratch arrays given back; a read's values into the model.
bool Executor::end() {
    if (scratch_.real) {
        tables::qvdrw(err_);
        if (!ok(err_)) return false;
        scratch_.real = false;
    }
    if (scratch_.integer) {
        tables::qvdiw(err_);
        if (!ok(err_)) return false;
        scratch_.integer = false;
    }
    if (!zg() || a_.obno <= 0 || !a_.isRead || !a_.due || a_.updmod) return true;
    tables::CoefficientValues& v = tables::rvinc4;
    const bool fits =
        inModel_ || (a_.cstp == 'r' && a_.csize <= v.DRCMEM) || (a_.cstp == 'i' && a_.csize <= v.DICMEM);
    if (!fits) return own(err_, "E-DRCMEM/DICMEM problem");
    if (!v.icmem.allocated()) tables::allicm("p", 2, err_);
    if (!ok(err_)) return false;
    if (!v.rcmem.allocated()) tables::allrcm("p", 2, err_);
    if (!ok(err_)) return false;
    // Values read into the model's array are there already.
    if (inModel_) return true;
    ssritc(tables::rvinc5.MMNST, tables::rvinc5.ssz, static_cast<int>(a_.obno), v.DRCMEM, v.rcmem.values(), v.DICMEM,
           v.icmem.values(), err_);
    return ok(err_);
}

}  // namespace

ReadWriteContext readWriteContext(const GroupContext& run, int recordUnit) {
    ReadWriteContext x;
    x.caller = "zg";
    x.actions = 1;
    x.firstPass = run.FIRSTOFSOL1;
    x.updateWrites = run.UpdateWrites;
    x.redirectReads = run.LATERPASS;
    x.recordUnit = recordUnit;
    x.readUnit = run.RDUN;
    x.writeUnit = run.WRUN;
    x.displayUnit = run.DisplayUnit;
    x.workUnit = run.WorkUnit;
    x.readFile = run.LFNORD;
    x.writeFile = run.LFNOWR;
    x.writeKind = run.LFFOWR;
    x.files = run.Files;
    x.readColumn = run.RDFSNO;
    x.writeColumn = run.WRFSNO;
    x.pageWidth = run.PageWidth;
    x.pageLength = run.PageLength;
    x.decimals = run.Decimals;
    x.writeForm = run.WriteForm;
    x.workRecordLength = run.WorkRecordLength;
    x.pass = run.SHOWNPASS;
    x.passes = run.SHOWNPASSES;
    x.subinterval = run.Subinterval;
    x.attempt = run.ATTEMPT;
    x.subintervals = run.Subintervals;
    x.terminalOrder = run.TerminalOrder;
    x.ucshm = false;
    x.newPagePerCoefficient = run.NewPagePerCoefficient;
    x.suppressIdenticalRows = run.SuppressIdenticalRows;
    x.oneDimensionAsRow = run.OneDimensionAsRow;
    x.displayMember4 = run.DisplayMember4;
    x.displayMember5 = run.DisplayMember5;
    x.textWriteSetting = run.TextWriteSetting;
    x.keepUpdates = run.KeepUpdates;
    x.progress = run.ECHORD;
    return x;
}

void zgscrs(ReadWriteContext& context, CharField errmes) {
    for (int n = 0; n < context.actions; ++n) {
        ReadWriteAction action;
        Executor executor(context, action, errmes);
        if (!executor.records() || !executor.carryOut()) return;
    }
}

bool readReadWriteRecords(ReadWriteContext& context, ReadWriteAction& action, CharField errmes) {
    return Executor(context, action, errmes).records();
}

// Whether the action is carried out on this pass.
bool readWriteDue(const ReadWriteContext& c, const ReadWriteAction& a) {
    const char plan = a.igno >= 1 && a.igno <= heldSize(tables::rvinc5.NUMIG, tables::rvinc5.doig) ? tables::rvinc5.doig(a.igno)[0] : 'n';
    const tables::ModelTables& m = tables::rvinc1;
    bool due = false;
    if (a.isRead) {
        if (program::zgprei.PreliminaryPass) {
            due = a.prelim == 'y';
        } else if (program::zgpostsim1.Pass1 || program::zgpostsim1.Pass2 || program::zgpostsim1.Pass3) {
            due = plan == 'y';
        } else {
            due = (a.every == 'y' || c.firstPass) && !(c.pass == 1 && c.subinterval == 1 && a.prelim != 'y');
        }
        if (plan == 'n') due = false;
    } else if (a.isDisplay) {
        due = plan == 'y';
    } else if (a.updmod) {
        due = a.obno > 0 && a.obno <= heldSize(m.NUMCS, m.cspostsim) && m.cspostsim(a.obno)[0] == 'n' &&
              c.updateWrites;
    } else if (a.cstp == 'S') {
        due = (c.attempt == 1 && c.firstPass) || program::zgpostsim1.Pass3;
    } else {
        due = plan == 'y';
    }
    if (!a.isRead && (program::zgprei.PreliminaryPass || program::zgpostsim1.Pass1 || program::zgpostsim1.Pass2)) {
        due = a.isWrite && a.flno == -1 && (program::zgprei.PreliminaryPass || program::zgpostsim1.Pass2) && plan == 'y';
    }
    return due;
}

void defaultLongName(ReadWriteAction& a, CharField errmes) {
    const tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& m = tables::rvinc1;
    constexpr std::size_t kLongName = 70;
    auto cut = [&](std::string text) { a.longName.assign(std::string_view(text).substr(0, kLongName)); };
    if (a.setMapping) {
        std::string text = "Mapping " + std::string(services::trimRight(a.mapName)) + " from ";
        const std::array<int, 2> sets{a.mapSet1, a.mapSet2};
        for (std::size_t i = 0; i < sets.size(); ++i) {
            if (i > 0) text += " to ";
            text += std::string(r.stnm(sets[i]).trimmed()) + "(" +
                    services::digitsOf(std::max(r.ssz(sets[i]), 0), errmes) + ")";
        }
        cut(text);
        return;
    }
    if (a.narg > 7) {
        failHere(errmes, "E - MMIND problem", kTrace, true);
        return;
    }
    std::array<int, 7> pattern{};
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.narg); ++i) {
        pattern[i] = a.fixed[i] == 0 ? a.sets[i] : -a.fixed[i];
    }
    // An earlier Header Array read of the same coefficient and pattern.
    const std::int64_t actions = std::min<std::int64_t>(a.igno - 1, heldSize(r.NUMIG, r.igtp));
    const std::int64_t reads = heldSize(m.NUMRD, m.rdfln);
    std::int64_t k = 0;
    for (std::int64_t i = 1; i <= actions && k < reads; ++i) {
        if (r.igtp(i).view() != "rd") continue;
        ++k;
        const std::int32_t file = m.rdfln(k);
        if (file <= 0 || file > heldSize(r.MMNFL, r.flfm) || m.rdinit(k)[0] != 'y' || r.flfm(file)[0] != 'h' ||
            m.rdcsn(k) != a.obno || blank(m.rdlnm(k).view())) {
            continue;
        }
        bool same = true;
        for (int j = 1; j <= 7; ++j) same = same && m.rdarg(k, j) == pattern[static_cast<std::size_t>(j - 1)];
        if (!same) continue;
        a.longName.assign(m.rdlnm(k).view());
        return;
    }
    const int obno = static_cast<int>(a.obno);
    const std::string_view label =
        a.isvar || a.negated ? m.vclb(obno).view() : m.cslb(obno).view();
    if (a.actp == 's' && !blank(label)) {
        a.longName.assign(label.substr(0, kLongName));
        return;
    }
    FixedString arguments(512);
    int length = 0;
    textdata::qvses2(a.narg, ',', std::span<const int>(a.fixed.data(), static_cast<std::size_t>(a.narg)),
                     std::span<const int>(a.sets.data(), static_cast<std::size_t>(a.narg)), setTables(), arguments,
                     length, errmes);
    if (failedWithTrace(errmes, kTrace)) return;
    std::string text = std::string(services::trimRight(a.obname)) +
                       std::string(arguments.view().substr(0, static_cast<std::size_t>(std::max(length, 0))));
    if (!blank(label)) text += " " + std::string(services::trimRight(label));
    cut(text);
}

namespace detail {

bool ok(CharField err) { return !failedWithTrace(err, kTrace); }
bool own(CharField err, std::string_view text) {
    failHere(err, text, kTrace, true);
    return false;
}
bool dataProblem(CharField err, std::string_view text) {
    failHere(err, text, kTrace, false);
    return false;
}

textdata::SetTables readWriteSetTables() { return setTables(); }

bool realSource(const ReadWriteContext& context, const ReadWriteAction& action, std::span<float>& values,
                CharField errmes) {
    Store<float> s;
    if (!realStore(context, action, s, errmes)) return false;
    values = s.from(action.pos);
    return true;
}

bool integerSource(const ReadWriteContext& context, const ReadWriteAction& action, std::span<std::int32_t>& values,
                   CharField errmes) {
    Store<std::int32_t> s;
    if (!integerStore(context, action, s, errmes)) return false;
    values = s.from(action.pos);
    return true;
}

}  // namespace detail

}  // namespace statements
