// Writing the values of whole coefficients and variables, and the
// coefficient value files. An integer coefficient written as real numbers
// is copied into the integer store and converted value by value, so that
// the real store never holds stale values; every store is checked to hold
// the values read from it before they are read. A real coefficient written
// to a Header Array file goes out from the model's own array, with no copy.
#include "statements/coefficient_writers.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <type_traits>
#include <vector>

#include "command/run_files.h"
#include "headerarray/char_arrays.h"
#include "headerarray/duplicate_headers.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/run_end.h"
#include "services/unit_pool.h"
#include "statements/array_slices.h"
#include "statements/display_file_pages.h"
#include "statements/model_interface.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "textdata/array_text.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::trimRight;

namespace {

// The trace names handed over with errors: this one by zgwcvv and its helpers, the next by
// ValueFile. describeObject takes its trace from its caller instead, since it can also be called
// from outside this file.
constexpr std::string_view kTraceOne = "ZGWCVV";
constexpr std::string_view kTraceFiles = "ZGWACV";
using tables::kLongNameLength;
using tables::kNameLength;
// The position 1 in each of seven dimensions: objects are written whole here, so each dimension
// starts at its first element.
constexpr std::array<int, 7> kOnes{1, 1, 1, 1, 1, 1, 1};

// ---- One coefficient or variable

using WrittenObjectKind = WrittenObject;

// A <= B, checked with the label "E 1 110": a breach is an internal error
// (its explanation, the advice and the trace TRACE).
bool sizeHolds(std::int64_t a, std::int64_t b, std::string_view trace, CharField errmes) {
    // The comparison lets equality pass. A lower bound is checked by giving the constant first, as
    // in sizeHolds(1, set) for set >= 1. On false the error is already in ERRMES, so callers just
    // return.
    return services::tstleiAdvised(a, b, "E 1 110", trace, errmes);
}

// The internal errors of zgwcvv: advice, text and trace.
void internal(CharField errmes, std::string_view text) { failHere(errmes, text, kTraceOne, true); }

// The failure of the write of one object, after its explaining line FMT
// (with TEXT and VALUE for its codes).
void unableToWrite(const WrittenObjectKind& o, std::string_view fmt, std::string_view text, int value, CharField errmes) {
    // The explaining lines go into a text of their own and leave ERRMES alone until internal sets
    // it below. A caller only has to return after this.
    FixedString local = services::newErrorText();
    services::qvto1(fmt, text, value, local);
    if (o.variable) {
        services::qvto1(R"( Unable to write variable "%t". CSVCNO=%i in ZGWCVV)", trimRight(o.name), o.number, local);
    } else {
        services::qvto1(R"( Unable to write coefficient "%t". CSNO=%i in ZGWCVV)", trimRight(o.name), o.number,
                        local);
    }
    internal(errmes, "E-Unable to write in ZGWCVV");
}

}  // namespace

// Fills O from the model's tables ("cs" a coefficient, "vc" a variable) and from the run's set
// tables. Only the first O.narg entries of O.sets and O.dims are set here, so O must come in with
// 1 in the remaining dimensions for the product at the end to count the values. On false O may be
// partly filled.
bool describeObject(std::string_view kind, int number, WrittenObject& o, std::string_view trace,
                    CharField errmes) {
    const tables::ModelTables& t = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const std::string_view k = trimRight(kind);
    const tables::NumberArray<std::int32_t>* stn = nullptr;
    // The argument sets of the objects stand one after another in a shared list; FIRST is the
    // place of this object's first one. With FIRST 8 and three arguments, entries 8, 9 and 10 are
    // read.
    std::int64_t first = 0;
    if (k == "cs") {
        if (number < 1 || number > t.NUMCS) {
            failHere(errmes, "E - csno out of range", trace, true);
            return false;
        }
        o.name = std::string(t.csnam(number).view());
        o.label = std::string(t.cslb(number).view());
        o.narg = t.csnind(number);
        o.integer = t.cstp(number).view() == "i";
        stn = &t.csstn;
        first = t.csstnp(number);
    } else if (k == "vc") {
        if (number < 1 || number > t.NUMVC) {
            failHere(errmes, "E - vcno out of range", trace, true);
            return false;
        }
        // O.integer is not touched in this branch: only a coefficient can be marked integer here.
        o.variable = true;
        o.name = std::string(t.vcnam(number).view());
        o.label = std::string(t.vclb(number).view());
        o.narg = t.vcnind(number);
        stn = &t.vcstn;
        first = t.vcstnp(number);
    } else {
        failHere(errmes, "E - bad csvctp (cs/vc)", trace, true);
        return false;
    }
    o.number = number;
    // Both bounds must hold before the loop, which uses the argument number as an index into
    // arrays of seven.
    if (!sizeHolds(0, o.narg, trace, errmes) || !sizeHolds(o.narg, 7, trace, errmes)) return false;
    for (int a = 0; a < o.narg; ++a) {
        const std::int64_t at = first + a;
        // A place outside the list gives set 0, which the check below turns into an error instead
        // of a read beyond the list.
        const int set = at >= 1 && at <= static_cast<std::int64_t>(stn->size()) ? (*stn)(at) : 0;
        // The set number must fit both the declared number of sets and the real length of the size
        // table, so the smaller of the two is the limit.
        const auto held = std::min<std::int64_t>(r.NUMST, static_cast<std::int64_t>(r.ssz.size()));
        if (!sizeHolds(1, set, trace, errmes) || !sizeHolds(set, held, trace, errmes)) return false;
        o.sets[static_cast<std::size_t>(a)] = set;
        // A negative size counts as 0, so that the object is simply empty.
        o.dims[static_cast<std::size_t>(a)] = std::max(r.ssz(set), 0);
    }
    // Two arguments of sizes 3 and 4 give 3*4*1*1*1*1*1 = 12 values; an object with no arguments
    // has 1, and one with an empty set has 0.
    o.values = 1;
    for (int d : o.dims) o.values *= d;
    return true;
}

namespace {

// The long name written with the values (see zgwcvv).
std::string longNameOf(const WrittenObjectKind& o, std::string_view given) {
    // "%none%" gives an empty long name, any other text that is not blank is used as given up to
    // the length limit, and a blank one gets a default: the name for a coefficient, name and label
    // for a variable. Variable "x" labelled "Output" gives "x #Output#".
    const std::string_view g = trimRight(given);
    if (g == "%none%") return std::string();
    if (!g.empty()) return std::string(given.substr(0, std::min(given.size(), kLongNameLength)));
    if (!o.variable) return o.name;
    std::string text = std::string(trimRight(o.name)) + " #" + std::string(trimRight(o.label));
    // Cut to one character below the limit, so that the closing # still fits.
    if (text.size() > kLongNameLength - 1) text.resize(kLongNameLength - 1);
    return text + "#";
}

// Values FIRST to FIRST+COUNT-1 of STORE (HELD of them usable), checked.
template <class T>
bool part(const tables::NumberArray<T>& store, std::int64_t held, std::int64_t first, std::int64_t count,
          std::span<T>& out, CharField errmes) {
    // The recorded length and the store's real length can differ; the smaller one counts, and a
    // negative length counts as 0.
    held = std::clamp<std::int64_t>(held, 0, static_cast<std::int64_t>(store.size()));
    // FIRST is counted from 1. FIRST 11 and COUNT 5 need 15 values held and give the span at
    // offset 10. COUNT 0 with FIRST 1 passes even for an empty store and gives an empty span.
    if (!sizeHolds(1, first, kTraceOne, errmes) || !sizeHolds(first + count - 1, held, kTraceOne, errmes)) return false;
    out = store.values().subspan(static_cast<std::size_t>(first - 1), static_cast<std::size_t>(count));
    return true;
}

// VALUES := the values of real coefficient O in the model's own array,
// when the array has the extents of O's argument sets now, so that they
// are written from there without a copy; false otherwise.
bool inModelArray(const WrittenObjectKind& o, std::span<float>& values) {
    // A false result is not an error and leaves ERRMES alone: zgwcvv then takes the route through
    // the real store. An array that is not there, or is held as integers, ends here too.
    CoefficientArray a;
    if (o.variable || o.integer || !coefficientArray(o.number, a) || a.integer) return false;
    for (std::size_t i = 0; i < a.extents.size(); ++i) {
        // The set sizes may differ from those the array was allocated with; its values would then
        // be laid out for other dimensions than the ones written.
        if (a.extents[i] != o.dims[i]) return false;
    }
    if (static_cast<std::int64_t>(a.reals.size()) != o.values) return false;
    values = a.reals;
    return true;
}

// The object's name in 12 characters.
std::string paddedName(const WrittenObjectKind& o) {
    // A name of 4 characters gets 8 blanks after it, and a longer one than the limit is cut.
    const std::size_t n = std::min(o.name.size(), kNameLength);
    return o.name.substr(0, n) + std::string(kNameLength - n, ' ');
}

// The labelling of the object's arguments for the Header Array writer.
struct Labelling {
    // One entry for each argument. The names and codes are run together and handed to the writer
    // as entries of kNameLength and 1 characters, so each must be added at its full width: a
    // trimmed name would shift the ones after it.
    std::string setNames, codes;
    std::vector<int> sizes, elad;
};
Labelling labellingOf(const WrittenObjectKind& o) {
    const tables::RunTables& r = tables::rvinc5;
    Labelling l;
    for (int a = 0; a < o.narg; ++a) {
        const int set = o.sets[static_cast<std::size_t>(a)];
        l.setNames += std::string(r.stnm(set).view());
        l.codes += std::string(r.stelst(set).view());
        l.sizes.push_back(o.dims[static_cast<std::size_t>(a)]);
        // The position of the set's first element name in the run's list of element names, which
        // putLabelledReals passes along in full.
        l.elad.push_back(r.elad(set));
    }
    return l;
}

// The callers give a record length only for "txt" and 0 for the terminal.
textdata::ArrayLabels textLabels(const WrittenObjectKind& o, std::string_view name, int recordLength) {
    textdata::ArrayLabels labels;
    labels.name = name;
    labels.argSets = o.sets;
    labels.sets = runSetTables();
    labels.recordLength = recordLength;
    return labels;
}

}  // namespace

// O must come from describeObject: its argument sets index the run's set tables here with no
// further check, and VALUES must hold the O.values numbers that its dimensions give.
void putLabelledReals(const WrittenObject& o, int unit, std::string_view header, std::string_view longName,
                      int mmrlr, std::span<const float> values, CharField errmes) {
    const std::string name12 = paddedName(o);
    // Kept in a local until the write is over, because the call below gets pointers into its
    // strings.
    const Labelling l = labellingOf(o);
    const textdata::SetTables sets = runSetTables();
    headerarray::put7re(unit, header, values, o.dims, kOnes, o.dims, true, true, o.narg, name12, true,
                        {l.setNames.data(), kNameLength, l.sizes.size()}, {l.codes.data(), 1, l.sizes.size()},
                        l.sizes, l.elad, static_cast<int>(sets.elementNames.count), sets.elementNames, longName,
                        mmrlr, true, errmes);
}

namespace {

// A page of the Display file for the object's real or integer VALUES, in
// the running sequence of pages kept in zgdspi (members 4 and 5).
template <class T>
void displayPage(const WrittenObjectKind& o, int unit, std::span<T> values, CharField errmes) {
    // Only the members for the type of VALUES are filled; the real case relies on the data type
    // that ArrayStores starts with.
    textdata::ArrayStores stores;
    if constexpr (std::is_same_v<T, float>) {
        stores.reals = values;
        stores.realDims = o.dims;
    } else {
        stores.dataType = 'i';
        stores.ints = values;
        stores.intDims = o.dims;
    }
    // The part shown is the whole object, so the part's sizes and sets equal the full ones.
    DisplayedPart p;
    p.sizes = o.dims;
    p.fullSizes = o.dims;
    p.wholeSets = o.sets;
    p.partSets = o.sets;
    const std::string heading(80, ' ');
    program::DisplayNumbers& n = program::zgdspi;
    const program::DisplaySwitches& s = program::zgdspl;
    int decimals = n.Decimals;
    textdata::WorkStores work;
    // Without the identical-row messages every row is shown in full.
    zgdsp("zg", unit, stores, o.name, o.narg, p, runSetTables(), 1, {heading.data(), heading.size(), 1},
          s.NewPagePerCoefficient, s.SuppressIdenticalRows, s.OneDimensionAsRow, n.Member4, n.Member5,
          n.PageWidth, n.PageLength, decimals, work, errmes);
}

// Real values to the destination.
void writeReals(const WrittenObjectKind& o, std::string_view to, int unit, std::string_view header, std::string_view longName,
                bool comments, int mmrlr, int mxrecl, std::span<float> values, CharField errmes) {
    // "har" and "dsp" are dealt with first and return; what is left is text, for "ter" and "txt"
    // alike. COMMENTS therefore has an effect on text output only.
    const std::string name12 = paddedName(o);
    if (to == "har") {
        putLabelledReals(o, unit, header, longName, mmrlr, values, errmes);
        return;
    }
    if (to == "dsp") {
        displayPage(o, unit, values, errmes);
        return;
    }
    if (comments) {
        const std::array<int, 7> codes{};
        zghwct(unit, o.name, o.narg, kOnes, o.dims, ',', o.label, o.sets, codes, runSetTables(), errmes);
        if (services::isError(errmes)) return;
    }
    std::array<int, 7> sizes = o.dims;
    FixedString order(3, "row");
    bool accepted = false;
    const textdata::ArrayLabels labels = textLabels(o, name12, to == "txt" ? mxrecl : 0);
    textdata::rwr7tx("w", unit, 'v', true, false, o.narg, o.dims, values, kOnes, static_cast<int>(values.size()),
                     "MMRW", values, 1, sizes, order, ',', false, false, true, labels, true, accepted, false, header,
                     longName, errmes);
    if (services::isError(errmes)) return;
    // The text writer can come back with no error in ERRMES and still not have accepted the
    // request. That becomes an error here, so that the caller does not take the values as written.
    if (!accepted) internal(errmes, "E-Stop because of RWR7TX error");
}

// Integer values (at most two arguments, or to the Display file).
void writeIntegers(const WrittenObjectKind& o, std::string_view to, int unit, std::string_view header,
                   std::string_view longName, int mxrecl, std::span<std::int32_t> values, CharField errmes) {
    // Only the Display page uses all seven dimensions. The other two ways pass just the first two,
    // so zgwcvv must turn away objects with more arguments before calling this.
    if (to == "dsp") {
        displayPage(o, unit, values, errmes);
        return;
    }
    if (to == "har") {
        headerarray::putim(unit, header, values, o.dims[0], o.dims[1], o.dims[0], o.dims[1], longName, errmes);
        return;
    }
    const std::string name12 = o.name.substr(0, std::min(o.name.size(), kNameLength));
    FixedString order(3, "row");
    bool accepted = false;
    // With one argument the second dimension is 1, and the values go out as a single column.
    const std::array<int, 2> decl{o.dims[0], o.dims[1]};
    const std::array<int, 2> start{1, 1};
    const std::array<int, 2> fixed{0, 0};
    const textdata::ArrayLabels labels = textLabels(o, name12, to == "txt" ? mxrecl : 0);
    textdata::rwi2tx("w", unit, order, o.narg, values, ',', 0, decl, start, decl, false, true, labels, fixed, true,
                     accepted, false, header, longName, errmes);
    if (services::isError(errmes)) return;
    if (!accepted) internal(errmes, "E-Stop because of RWI2TX error");
}

}  // namespace

// Describes the object, checks the request, finds the values and passes them to writeReals or
// writeIntegers. CALLER decides where a coefficient's values come from: with "zg" they are fetched
// from the model, as a rule by ssctri into the start of a store; with "rv" they already stand in a
// store, from the object's own position on. A variable's values come from simres either way.
void zgwcvv(std::string_view caller, std::string_view kind, int number, std::string_view writeTo, int unit,
            std::string_view header, std::string_view longName, bool comments, bool asReal, CharField errmes) {
    WrittenObjectKind o;
    if (!describeObject(kind, number, o, kTraceOne, errmes)) return;
    const tables::ModelTables& t = tables::rvinc1;
    if (o.variable) {
        const std::string_view status = t.vcstat(number).view();
        if (status != "b" && status != "c") {
            unableToWrite(o, R"( Variable %t number %i is not in condensed model)", trimRight(o.name), number,
                          errmes);
            return;
        }
        if (!program::zgpostsim1.Pass2 && !program::zgpostsim1.Pass3) {
            unableToWrite(o, "Can only write variables in Postsim pass2 or 3", "", 0, errmes);
            return;
        }
    }
    const std::string_view code = trimRight(caller);
    if (code != "zg" && code != "rv") {
        internal(errmes, "E - caller should be zg or rv");
        return;
    }
    int mmrlr = 0;
    int mxrecl = 0;
    services::qvbnf1("mmrlr", mmrlr, errmes);
    if (failedWithTrace(errmes, kTraceOne)) return;
    services::qvbnf1("mxrecl", mxrecl, errmes);
    if (failedWithTrace(errmes, kTraceOne)) return;
    const std::string_view to = trimRight(writeTo);
    // The caller's unit is ignored for the terminal.
    if (to == "ter") unit = 0;
    if (to != "har" && to != "ter" && to != "txt" && to != "dsp") {
        internal(errmes, "E-Invalid WriteTo value:" + std::string(to));
        return;
    }
    const std::string name = longNameOf(o, longName);
    // With "rv" such a coefficient's values are read from the separate post-simulation stores.
    // With "zg" it is fetched like the others.
    const bool postsim = !o.variable && t.cspostsim(number).view() == "y";
    // The position of the values.
    std::int64_t position = 1;
    // For a coefficient under "zg" the position stays 1, since its values are copied to the start
    // of the store. A position below 1 means that none has been given.
    if (o.variable || code == "rv") {
        position = o.variable ? t.vcwkst(number) : t.cswkst(number);
        if (position < 1) {
            unableToWrite(o, o.variable ? " VCWKST not set up" : " CSWKST not set up", "", 0, errmes);
            return;
        }
    }
    // True while there is no error; otherwise the trace is added. Where the result is dropped,
    // before a return, the call is made for the trace alone.
    const auto traced = [&] { return !failedWithTrace(errmes, kTraceOne); };
    const tables::NumberArray<std::int32_t>& ssz = tables::rvinc5.ssz;
    const int mmnst = tables::rvinc5.MMNST;
    // An empty object has o.values 0; the store routines are then called with 1.
    const auto size = static_cast<int>(std::max<std::int64_t>(o.values, 1));
    tables::CoefficientValues& v = tables::rvinc4;
    if (o.variable) {
        std::span<float> values;
        if (!part(tables::simres0.simres, tables::simres0.DSMRES, position, o.values, values, errmes)) return;
        writeReals(o, to, unit, header, name, comments, mmrlr, mxrecl, values, errmes);
        traced();
        return;
    }
    if (o.integer && !asReal) {
        // Checked before any values are fetched. The Display file takes any number of arguments,
        // and a caller can get round the limit by setting AS_REAL, which sends the values through
        // the real writer.
        if (o.narg > 2 && to != "dsp") {
            FixedString local = services::newErrorText();
            services::qvto(" Can only write integer coefficients", local);
            unableToWrite(o, " upto 2 dimensions - this coefficient has %i.", "", o.narg, errmes);
            return;
        }
        if (t.csow(number)) {
            internal(errmes, "E-Integers should be in memory");
            return;
        }
    }
    // The integer values, in the integer store (or the post-simulation one).
    const auto integerValues = [&](std::span<std::int32_t>& values) {
        // The order matters: the store is sized first, ssctri then fills it, and only then is the
        // span taken, so that it refers to the store as it now stands.
        if (code == "zg") {
            tables::allicm("?", size, errmes);
            if (!traced()) return false;
            ssctri(mmnst, ssz, number, v.DRCMEM, v.rcmem.values(), v.DICMEM, v.icmem.values(), errmes);
            if (!traced()) return false;
            return part(v.icmem, v.DICMEM, 1, o.values, values, errmes);
        }
        if (postsim)
            return part(tables::psimmod2.icmemps, tables::psimmod2.DICMEMPS, position, o.values, values, errmes);
        return part(v.icmem, v.DICMEM, position, o.values, values, errmes);
    };
    if (o.integer && !asReal) {
        std::span<std::int32_t> values;
        if (!integerValues(values)) return;
        writeIntegers(o, to, unit, header, name, mxrecl, values, errmes);
        traced();
        return;
    }
    std::span<float> values;
    // Declared out here because VALUES may refer to it until writeReals returns.
    std::vector<float> converted;
    if (o.integer) {
        // Written as real numbers: each integer converted.
        std::span<std::int32_t> ints;
        // The real store gets its room before the integers are fetched, since both stores are
        // handed to ssctri and the span VALUES is taken from the real one afterwards.
        if (code == "zg") {
            tables::allrcm("?", size, errmes);
            if (!traced()) return;
        }
        if (!integerValues(ints)) return;
        if (code == "zg") {
            if (!part(v.rcmem, v.DRCMEM, 1, o.values, values, errmes)) return;
        } else {
            // With "rv" values are looked up in the stores by position, so the converted ones go
            // into a vector of their own instead of over something another object may need.
            converted.resize(ints.size());
            values = converted;
        }
        // A float holds whole numbers exactly up to 16777216; beyond that some are rounded,
        // 16777217 for one becoming 16777216.
        std::transform(ints.begin(), ints.end(), values.begin(), [](std::int32_t i) { return static_cast<float>(i); });
    } else if (code == "zg" && to == "har" && inModelArray(o, values)) {
        // Written from the model's array.
        tables::allicm("?", 1, errmes);
        if (!traced()) return;
    } else if (code == "zg") {
        tables::allrcm("?", size, errmes);
        if (!traced()) return;
        // A real coefficient needs no integers, yet ssctri is handed both stores, so the integer
        // one is asked for a single value.
        tables::allicm("?", 1, errmes);
        if (!traced()) return;
        ssctri(mmnst, ssz, number, v.DRCMEM, v.rcmem.values(), v.DICMEM, v.icmem.values(), errmes);
        if (!traced()) return;
        if (!part(v.rcmem, v.DRCMEM, 1, o.values, values, errmes)) return;
    } else if (postsim) {
        if (!part(tables::psimmod2.rcmemps, tables::psimmod2.DRCMEMPS, position, o.values, values, errmes)) return;
    } else {
        if (!part(v.rcmem, v.DRCMEM, position, o.values, values, errmes)) return;
    }
    writeReals(o, to, unit, header, name, comments, mmrlr, mxrecl, values, errmes);
    traced();
}

// ---- The coefficient value files

namespace {

// HEADER as a header of 4 characters.
std::string padded(std::string_view header) {
    // "SSZ" becomes "SSZ " and a longer header is cut to 4 characters.
    std::string h(header);
    h.resize(4, ' ');
    return h;
}

// One call of zgwacv.
class ValueFile {
public:
    // The request is kept by reference and must outlive this object, which serves for one run
    // only: unit, flags and the saved echo setting are those of a single call.
    ValueFile(const ValueFileRequest& q, CharField errmes) : q_(q), err_(errmes) {}

    void run();

private:
    bool traced() { return !failedWithTrace(err_, kTraceFiles); }
    // Returns false in every case, so that a step can report and fail in one statement.
    bool internal(std::string_view text) {
        failHere(err_, text, kTraceFiles, true);
        return false;
    }
    bool say(std::string_view fmt, std::string_view text = {}) {
        services::qvto1(fmt, text, 0, err_);
        return traced();
    }
    bool chooseUnit(bool& stop);
    bool progress();
    bool descriptionHeaders();
    bool setHeaders();
    bool modelHeaders();
    bool coefficients();
    bool finish();
    bool closeHa(int unit, std::string_view label);

    bool ints(std::string_view header, std::span<const std::int32_t> values, int n, std::string_view longName);
    bool strings(std::string_view header, services::CharArrayView values, int n, int length,
                 std::string_view longName);

    const ValueFileRequest& q_;
    CharField err_;
    std::string word_, kind_;
    int unit_ = 0;
    // Set when the SLC file is not open and the values go to a CVL file on the same unit; it
    // selects the message in progress and the way of closing in finish.
    bool cvl_ = false;
    // The highest coefficient number to write, set in run before the headers, which are sized by
    // it.
    int last_ = 0;
    FixedString echo_{5};
    bool pass1_ = program::zgpostsim1.Pass1;
    bool pass3_ = program::zgpostsim1.Pass3;
};

bool ValueFile::ints(std::string_view header, std::span<const std::int32_t> values, int n,
                     std::string_view longName) {
    // N may be less than the table's length, as only the entries in use are written, but not more.
    if (!sizeHolds(n, static_cast<std::int64_t>(values.size()), kTraceFiles, err_)) return false;
    headerarray::putiv(unit_, padded(header), values, static_cast<int>(values.size()), 1, n, 1, longName, err_);
    return traced();
}

bool ValueFile::strings(std::string_view header, services::CharArrayView values, int n, int length,
                        std::string_view longName) {
    if (!sizeHolds(n, static_cast<std::int64_t>(values.count), kTraceFiles, err_)) return false;
    // An empty list reads no element: a table of no rows is passed as one.
    const auto d = static_cast<int>(std::max<std::size_t>(values.count, n == 0 ? 1 : 0));
    headerarray::putcv(unit_, padded(header), values, d, 1, n, length, longName, err_);
    return traced();
}

// Gives the unit to write on. False means an error; STOP with true means there is nothing to
// write, which run treats as a normal end.
bool ValueFile::chooseUnit(bool& stop) {
    stop = false;
    if (kind_ == "udctmp") {
        FixedString description(6, "UDCTUN");
        services::qvuni2("new", unit_, description, err_);
        if (!traced()) return false;
        std::string name(trimRight(q_.udcName));
        // For solution 2, "run.udc" becomes "run.uc6". The check below keeps the number at 9 or
        // less: solution 5 gives ".uc9".
        if (name.size() >= 4 && name.compare(name.size() - 4, 4, ".udc") == 0) name.resize(name.size() - 4);
        if (!sizeHolds(q_.solution, 5, kTraceFiles, err_)) return false;
        name += ".uc" + std::to_string(q_.solution + 4);
        bool opened = false;
        services::opflpn(unit_, name, "new", "unformatted", opened, err_);
        if (!traced()) return false;
        // The open can fail without an error in ERRMES, so the flag must be looked at as well.
        if (!opened) {
            failHere(err_, "E-Could not open temporary UDC file", kTraceFiles, false);
            return false;
        }
        return true;
    }
    if (kind_ == "udc" || kind_ == "top") {
        unit_ = q_.udcUnit;
        return true;
    }
    if (kind_ == "avc") {
        unit_ = q_.avcUnit;
        return true;
    }
    // Only "slc" gets this far, since run has turned away unknown kinds.
    unit_ = command::zgslc1.Unit;
    if (!command::zgslc1.Open) {
        cvl_ = true;
        if (!q_.cvlWanted) {
            stop = true;
            return true;
        }
        services::qviefn(0, unit_, "CVL (Coefficient Values) file [for DRILLMATE] is", err_);
        if (!traced()) return false;
    }
    // Nothing is written on the accurate run of a complementarity
    // simulation.
    stop = program::cplog1.AccurateRun;
    return true;
}

bool ValueFile::progress() {
    // This message does not depend on the request's report switch. In the raw string \n stays a
    // backslash and an n, which qvto1 receives as they are.
    if (kind_ == "udctmp") return say(R"(\n (Writing Coefficient values to temporary UDC file.)\n)");
    if (!q_.report) return true;
    if (kind_ == "slc") {
        if (cvl_) return say(R"(\n (Writing the Coefficient Values (CVL) file.))");
        if (word_ == "juststss") return say(R"(\n (Completing the Solution Coefficients (SLC) file.))");
        return say(R"(\n (Writing the Solution Coefficients (SLC) file.))");
    }
    if (kind_ == "udc") return say(R"(\n (Writing post-simulation values of all %t.)\n)", "Coefficients to UDC file");
    return true;
}

bool ValueFile::setHeaders() {
    const tables::RunTables& r = tables::rvinc5;
    const int nset = r.NUMST;
    const int nss = r.NUMSS;
    int nel = 0;
    // The number of element names to write is the highest position any set with stored names
    // reaches. Sets starting at 1 with 3 elements and at 4 with 5 give max(3, 8) = 8; with no such
    // set it stays 0 and an empty list is written.
    for (int s = 1; s <= nset; ++s)
        if (r.stelst(s).view() == "k") nel = std::max(nel, r.elad(s) + r.ssz(s) - 1);
    // The chain fixes the order of the arrays on the file and stops at the first failure. SSMPST
    // goes out with one entry more than its neighbours, NSS + 1.
    return ints("SZUB", r.szub.values(), nset, "SZUB") && ints("SSZ", r.ssz.values(), nset, "SSZ - set sizes") &&
           ints("SIST", r.stist.values(), nset, "STIST - intertemporal set start positions") &&
           strings("STNM", r.stnm.view(), nset, 12, "STNM - set names") &&
           strings("STTP", r.sttp.view(), nset, 1, "STTP - set types: i (intertemporal) or n (non-intertemporal)") &&
           strings("STIM", r.stistm.view(), nset, 6, "STISTM - intertemporal set element stems") &&
           strings("ELST", r.stelst.view(), nset, 1, "STELST") && strings("STLB", r.stlb.view(), nset, 80, "STLB") &&
           ints("ELAD", r.elad.values(), nset, "ELAD") &&
           strings("STEL", tables::rvinc3.stel.view(), nel, 12, "STEL") &&
           ints("SSMP", tables::rvinc6.ssmp.values(), program::zgtpsi.NSSMP, "SSMAP") &&
           ints("SSIO", r.ssios.values(), nss, "SSIOS") && ints("SSMS", r.ssmpst.values(), nss + 1, "SSMPST") &&
           ints("SSLS", r.ssltsn.values(), nss, "SSLTSN") && ints("SSBS", r.ssbgsn.values(), nss, "SSBGSN") &&
           strings("STPS", r.stpostsim.view(), nset, 1, "STPOSTSIM") &&
           strings("SSPS", r.sspostsim.view(), nss, 1, "SSPOSTSIM");
}

bool ValueFile::modelHeaders() {
    const tables::ModelTables& t = tables::rvinc1;
    // The length of the shared list of argument sets that belongs to the first LAST_ coefficients:
    // argument counts 2, 0 and 3 give 5 entries. The loop stops at the table's end; a LAST_ beyond
    // it fails in the checks of ints or strings.
    std::int64_t arguments = 0;
    for (int k = 1; k <= last_ && k <= static_cast<int>(t.csnind.size()); ++k) arguments += t.csnind(k);
    const std::array<std::int32_t, 1> last{last_};
    return strings("RDTX", t.rdtxor.view(), t.NUMRD, 1, "RDTXOR") &&
           strings("RDLN", t.rdlnm.view(), t.NUMRD, 70, "RDLNM") &&
           ints("LCNH", last, 1, "Last coefficient number which may be here") &&
           strings("CSNM", t.csnam.view(), last_, 12, "CSNAM") && ints("CSNI", t.csnind.values(), last_, "CSNIND") &&
           ints("CSSN", t.csstn.values(), static_cast<int>(arguments), "CSSTN") &&
           strings("CSLB", t.cslb.view(), last_, 80, "CSLB") && strings("CSTP", t.cstp.view(), last_, 1, "CSTP") &&
           ints("CSMD", t.csmpdm.values(), last_, "CSMPDM") && ints("CSMC", t.csmpcd.values(), last_, "CSMPCD") &&
           strings("CSPS", t.cspostsim.view(), last_, 1, "CSPOSTSIM") &&
           strings("IGPS", tables::rvinc5.igpostsim.view(), tables::rvinc5.NUMIG, 1, "IGPOSTSIM");
}

// "all" writes version, sets and model, "notstss" version and model, "juststss" the sets only, and
// "none" nothing. A temporary UDC file gets no descriptions whatever the word is.
bool ValueFile::descriptionHeaders() {
    if (kind_ == "udctmp" || word_ == "none") return true;
    if (word_ == "all" || word_ == "notstss") {
        const std::array<std::int32_t, 1> version{5};
        if (!ints("VRNO", version, 1, "SLC version number")) return false;
    }
    if ((word_ == "all" || word_ == "juststss") && !setHeaders()) return false;
    if (word_ == "all" || word_ == "notstss") return modelHeaders();
    return true;
}

bool ValueFile::coefficients() {
    const tables::ModelTables& t = tables::rvinc1;
    const bool letters = pass1_ && kind_ == "slc";
    for (int k = 1; k <= last_; ++k) {
        const std::string_view postsim = t.cspostsim(k).view();
        // Post-simulation coefficients are left out here, while the third pass leaves out the ones
        // marked "n", so that pass adds to the file instead of repeating it.
        if ((q_.firstOfSolution1 || pass1_ || kind_ == "udctmp") && postsim == "y") continue;
        if (pass3_ && postsim == "n") continue;
        if (t.cscalc(k).view() == "n") continue;
        if (t.csow(k)) return internal("E-CSCALC,CSOW mismatch");
        std::string header;
        if (letters) {
            const int thousands = k / 1000;
            if (thousands > 24) return internal("E-Not enough headers");
            char letter = 'T';
            if (thousands <= 6) {
                letter = static_cast<char>('U' + thousands);
            } else if (thousands <= 23) {
                letter = static_cast<char>('A' + thousands - 7);
            }
            // Adding 1000 keeps the leading zeros: k = 45 gives 1045, of which "045" is used.
            const std::string digits = std::to_string(1000 + k % 1000);
            header = letter + digits.substr(1);
        } else {
            // Here the number alone is the header, so 9999 is the last that fits. k = 45 gives
            // 10045 and from it "0045".
            if (k > 9999) return internal("E-Not enough headers");
            const std::string digits = std::to_string(10000 + k);
            header = digits.substr(1);
        }
        const std::string name(t.csnam(k).view());
        std::string longName = name;
        if (letters) {
            longName = "[Updated] " + name;
        } else if (postsim == "y") {
            longName = std::string(trimRight(name)) + " [Postsim]";
        }
        // An integer coefficient with three or more arguments is written as real numbers, because
        // zgwcvv refuses it as integers for a Header Array file.
        const bool asReal = !(t.cstp(k).view() == "i" && t.csnind(k) <= 2);
        zgwcvv(q_.caller, "cs", k, "har", unit_, header, longName, false, asReal, err_);
        if (!traced()) return false;
    }
    return true;
}

// Three steps in order: the label is passed on for the unit, the file is closed, and only after a
// successful close is the unit handed back.
bool ValueFile::closeHa(int unit, std::string_view label) {
    services::qvfnrp(label, unit, err_);
    if (!traced()) return false;
    // Named as possibly incomplete when its close fails.
    services::closeKept(unit, headerarray::clnwhf, err_);
    if (!traced()) return false;
    int u = unit;
    services::qvunit("end", u, err_);
    return traced();
}

// Closes what this call has completed and leaves open a file that a later pass still adds to.
bool ValueFile::finish() {
    if (!pass3_) {
        if (kind_ == "udctmp") {
            headerarray::clnwhf(unit_, "keep", err_);
            if (!traced()) return false;
            services::qvunit("end", unit_, err_);
            return traced();
        }
        if (cvl_ && kind_ == "slc") {
            if (!closeHa(unit_, "cvl file")) return false;
            // Marked only after the close has succeeded. The Open flag needs no change, as a CVL
            // file is used only when it is already false.
            command::zgslc1.Written = true;
            return true;
        }
    }
    const program::PostSimulationSwitches& s = program::psimmod1;
    // No more values will be added after this call: either the third pass is over, or the first
    // one is and Switch5 is off.
    const bool postSimulationEnd = (pass1_ && !s.Switch5) || pass3_;
    command::CoefficientValueFile& slc = command::zgslc1;
    // The unit is compared as well as the flag, so that a call for another file does not close the
    // SLC file.
    if (q_.complementarities == 0 && slc.Open && unit_ == slc.Unit &&
        (postSimulationEnd || (q_.firstOfSolution1 && !s.PostSimulationWork))) {
        if (!closeHa(unit_, "SLC file")) return false;
        slc.Written = true;
        // Cleared so that a later "slc" request takes the CVL branch in chooseUnit instead of
        // writing to a closed file.
        slc.Open = false;
    }
    // A "top" call writes on the same unit but does not reach finish, so the file stays open for
    // the values. The unit belongs to the caller and is not handed back here.
    if (kind_ == "udc" && postSimulationEnd) {
        services::qvfnrp("UDC file", q_.udcUnit, err_);
        if (!traced()) return false;
        headerarray::clnwhf(q_.udcUnit, "keep", err_);
        return traced();
    }
    return true;
}

void ValueFile::run() {
    word_ = std::string(trimRight(q_.word));
    kind_ = std::string(trimRight(q_.kind));
    // Word and kind are checked before a unit is chosen, so a bad request opens nothing; the later
    // steps rely on seeing only these values.
    if (word_ != "all" && word_ != "notstss" && word_ != "juststss" && word_ != "none") {
        internal("E-Unexpected STSSACT:" + word_);
        return;
    }
    if (kind_ != "slc" && kind_ != "udc" && kind_ != "udctmp" && kind_ != "avc" && kind_ != "top") {
        internal("E-Unexpected ACTTP: " + kind_);
        return;
    }
    bool stop = false;
    if (!chooseUnit(stop) || stop || !progress()) return;
    last_ = q_.everyCoefficient ? tables::rvinc1.NUMCS : q_.last;
    // The present setting is saved in ECHO_ before echoing is turned off, and the last call below
    // puts it back.
    services::qveha(echo_, err_);
    if (!traced()) return;
    services::qvseha("off", err_);
    if (!traced()) return;
    if (!descriptionHeaders()) return;
    // "top" gets descriptions only, and so does "avc" in the first pass; neither is closed here.
    // "juststss" writes values only in the third pass but goes through finish in every pass.
    const bool values = kind_ != "top" && !(kind_ == "avc" && pass1_) && (word_ != "juststss" || pass3_);
    if (kind_ != "top" && !(kind_ == "avc" && pass1_)) {
        if (values && !coefficients()) return;
        if (!finish()) return;
    }
    services::qvseha(echo_.trimmed(), err_);
    traced();
}

}  // namespace

void zgwacv(const ValueFileRequest& request, CharField errmes) { ValueFile(request, errmes).run(); }

}  // namespace statements
