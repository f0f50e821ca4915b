// The writing half of the read, write and display executor: the values of
// a due write or display moved out of their store (or of the update store)
// to a Header Array file, a text data or GAMS file, the terminal or the
// Display file; the elements of one set or of all sets; a set mapping as
// positions or element names. The section handed to a writer has been
// checked to lie within its store before this half is reached; every
// mapping value turned into an element name is checked against its set.
#include <algorithm>
#include <array>
#include <cstdint>
#include <new>
#include <span>
#include <string>
#include <vector>

#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "headerarray/real_write.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/strings.h"
#include "statements/array_slices.h"
#include "statements/coefficient_writers.h"
#include "statements/display_file_pages.h"
#include "statements/read_write_executor.h"
#include "statements/set_writers.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "stores/work_arrays.h"
#include "textdata/array_text.h"
#include "textdata/small_writers.h"

namespace statements {

// Held at namespace scope because it must outlast one call: gamsArray keeps here, under file
// number less 1, a string with one letter per set, so that a later array written to the same file
// knows which set lists are already there.
GamsSetLists gamsSetLists;

namespace {

using services::CharField;
using services::failedWithTrace;
using services::failHere;

constexpr std::string_view kOutputTrace = "ZGSCRS";
using tables::kNameLength;
using tables::kLongNameLength;
// The start positions used with a gathered vector: its values fill the work array from the first
// entry, so the action's own start positions no longer apply to it.
constexpr std::array<int, 7> kAllOnes{1, 1, 1, 1, 1, 1, 1};

using detail::dataProblem;
using detail::ok;
using detail::own;

// A <= B, checked with the label "E 1 110": a breach is an internal error.
bool holds(std::int64_t a, std::int64_t b, CharField err) {
    // The check itself sets ERR on a breach; the two calls further down then add the
    // internal-error advice and the trace, so callers need do no more than return.
    services::tstleiWide(a, b, "E 1 110", err);
    if (!services::isError(err)) return true;
    services::qvpger(0);
    services::peret(kOutputTrace);
    return false;
}

// The count is carried in 64 bits, so that adding a position to it, as the update store check in
// reals() does, cannot wrap round a 4-byte integer.
std::int64_t valueCountOf(const std::array<int, 7>& n) { return textdata::detail::valueCount(n, 7); }

// One due write or display.
class Output {
public:
    // The context and the action are held by reference and must outlive the object. The action is
    // also written to: allSets clears its object number and oneSet may fill in its long name.
    Output(ReadWriteContext& c, ReadWriteAction& a, CharField err) : c_(c), a_(a), err_(err) {}
    bool run();

private:
    // A GAMS file is also a text file, so code that treats the two differently has to ask this
    // first, not TEXTFILE alone.
    bool gams() const { return a_.textFile && a_.flkind == 'g'; }
    // The unit written: the caller's write unit for a Header Array file,
    // else the text unit (0 the terminal).
    int unit() const { return a_.headerArray ? c_.writeUnit : a_.dataUnit; }
    // The record length set for the action's logical file. It is 0 when the target is no text
    // file, when there is no file number, or when the number lies beyond the file table; a
    // negative table entry is also returned as 0.
    int textRecordLength() const {
        const tables::RunTables& r = tables::rvinc5;
        if (!a_.textFile || a_.flno <= 0 || a_.flno > std::min<std::int64_t>(r.MMNFL, r.flrls.size())) return 0;
        return std::max(r.flrls(a_.flno), 0);
    }
    // The sizes of a gathered section: its counts, at least 1.
    std::array<int, 7> gathered() const {
        // Counts of {3, 0, 0, ...} become dimensions of {3, 1, 1, ...}, so that an empty or unused
        // argument does not turn the declared size of the work vector into zero.
        std::array<int, 7> d{};
        for (std::size_t i = 0; i < 7; ++i) d[i] = std::max(a_.count[i], 1);
        return d;
    }

    bool reals();
    bool realsFrom(std::span<float> source);
    bool integers();
    bool integersAsReals();
    bool mappingNames(std::span<const std::int32_t> values, int first, int count, std::vector<char>& names);
    bool allSets();
    bool oneSet();

    // On success the second span covers the whole real work array, not just the section, so its
    // length says nothing about the number of values; the counts do. A later gather overwrites it.
    bool gatherReals(std::span<float> source, std::span<float>& gatheredValues);
    bool gatherIntegers(std::span<std::int32_t> source, std::span<std::int32_t>& gatheredValues);
    bool comments();
    bool putReals(std::span<const float> values, const std::array<int, 7>& decl, const std::array<int, 7>& start);
    bool textReals(std::span<float> values, char mode, const std::array<int, 7>& decl,
                   const std::array<int, 7>& start);
    bool display(const textdata::ArrayStores& stores, const std::array<int, 7>& start, bool section);
    bool gamsArray(GamsArray& array);
    // The labels shared by the real and the integer text writers, put together in one place so
    // that both describe an array's arguments in the same way.
    textdata::ArrayLabels labels() const {
        textdata::ArrayLabels l;
        l.name = a_.objectName;
        l.argSets = a_.sets;
        l.sets = detail::readWriteSetTables();
        l.recordLength = textRecordLength();
        return l;
    }

    ReadWriteContext& c_;
    ReadWriteAction& a_;
    CharField err_;
};

// Picks the path by CSTP. The result is true if the output was made; on false the failure is
// already recorded in ERR, which is the one thing the outside caller sees.
bool Output::run() {
    switch (a_.cstp) {
    case 'r':
        return reals();
    case 'i':
        return integers();
    case 'S':
        return allSets();
    case 's':
        return oneSet();
    default:
        return own(err_, "E-Unexpected CSTP");
    }
}

// The comment lines in front of an array or a set's elements on a text
// file that is not a GAMS file.
bool Output::comments() {
    if (!a_.textFile || gams()) return true;
    // A positive object number is an array. A set carries its number negated, as in oneSet, and
    // gets a plain heading with a rule under it instead of the argument description.
    if (a_.obno > 0) {
        zghwct(a_.dataUnit, a_.obname, a_.narg, a_.start, a_.count, a_.commentSeparator, a_.comtxt,
               std::span<const int>(a_.sets), std::span<const int>(a_.fixed), detail::readWriteSetTables(), err_);
        return ok(err_);
    }
    const std::string name(services::trimRight(a_.obname));
    services::qvtog('u', a_.dataUnit, R"(\n! Elements of the set '%t')", R"(\x)", R"(\x)", name, " ", " ", 0, 0, 0.0f,
                    0.0f, err_);
    if (!ok(err_)) return false;
    services::qvtog('u', a_.dataUnit, R"(\n! -------------------------\n)", R"(\x)", R"(\x)", " ", " ", " ", 0, 0,
                    0.0f, 0.0f, err_);
    return ok(err_);
}

// The section gathered through the subset mappings (by GATHER, zgtrss or
// zgtiss) into the work vector WORK.
template <class T, class Gather>
bool gatherInto(const ReadWriteAction& a, std::span<T> work, Gather gather, std::span<T> source, std::span<T>& values,
                CharField err) {
    // The product of the counts is tested before the gather, because the gather fills the work
    // array and nothing here enlarges it. A section larger than the array ends as an error with
    // nothing gathered.
    services::tstleiWide(valueCountOf(a.count), static_cast<std::int64_t>(work.size()), "E 3 350", err);
    if (services::isError(err)) {
        services::peretm(kOutputTrace, err);
        return false;
    }
    const tables::SubsetMappings& sm = tables::rvinc6;
    // DSSMP says how many entries count as present, but the span must not run past the storage
    // there is, so the lesser of the two is taken, and 0 for a negative number.
    const std::int64_t held = std::clamp<std::int64_t>(sm.DSSMP, 0, static_cast<std::int64_t>(sm.ssmp.size()));
    const std::span<const std::int32_t> ssmp(sm.ssmp.data(), static_cast<std::size_t>(held));
    // The length is held between 0 and 60 whatever the action says, so a bad number of mappings
    // cannot give a span of negative or larger length.
    const std::span<const std::int32_t> mapList(a.mapList.data(),
                                                static_cast<std::size_t>(std::clamp(a.mappings, 0, 60)));
    // Both the sizes wanted (COUNT) and the sizes of the store (DECL) go in: the values are picked
    // from the second by way of the mappings and packed into the first.
    gather('f', static_cast<int>(work.size()), "?", work, a.count, a.decl, source, a.start, ssmp, a.nssmap, mapList,
           tables::rvinc5.ssios.values(), err);
    values = work;
    return ok(err);
}
bool Output::gatherReals(std::span<float> source, std::span<float>& values) {
    // The real work array is the target, which is why a gathered section must not also be copied
    // through that array later; display() is told so by its last argument.
    return gatherInto(a_, tables::qvrwk.rwork.values(), zgtrss, source, values, err_);
}
bool Output::gatherIntegers(std::span<std::int32_t> source, std::span<std::int32_t>& values) {
    return gatherInto(a_, tables::qviwk.iwork.values(), zgtiss, source, values, err_);
}

// The real values at the header with the labelling of their arguments:
// the set name, the set's element-list status ("e" for a fixed element)
// and the place of its first element name.
bool Output::putReals(std::span<const float> values, const std::array<int, 7>& decl,
                      const std::array<int, 7>& start) {
    const tables::RunTables& r = tables::rvinc5;
    // The number of arguments is held to the 7 that the arrays have room for, before it is used as
    // a loop bound.
    const std::size_t n = static_cast<std::size_t>(std::clamp(a_.narg, 0, 7));
    std::string setNames, codes;
    std::vector<int> sizes, elad;
    for (std::size_t i = 0; i < n; ++i) {
        const int set = a_.sets[i];
        // The names are laid end to end at their full width, blanks included, since the view
        // passed to put7re steps by kNameLength. Trimming one name would shift those after it.
        setNames += std::string(r.stnm(set).view());
        const bool fixed = a_.fixed[i] > 0;
        codes += fixed ? 'e' : r.stelst(set)[0];
        // A gathered section holds just the chosen elements, so its sizes are the counts;
        // otherwise the size of the argument's set is given.
        sizes.push_back(a_.actp == 'S' ? std::max(a_.count[i], 0) : a_.setSize[i]);
        // With the set's names starting at place 101, a fixed element number 4 gives 101 + 4 - 1 =
        // 104; an argument that is not fixed gives 101.
        elad.push_back(fixed ? r.elad(set) + a_.fixed[i] - 1 : r.elad(set));
    }
    int limit = 0;
    services::qvbnf1("mmrlr", limit, err_);
    if (!ok(err_)) return false;
    const textdata::SetTables sets = detail::readWriteSetTables();
    const std::string coefName = a_.displayName.substr(0, std::min(a_.displayName.size(), kNameLength));
    // The name and code views point into the local strings, which therefore have to stay unchanged
    // until this call returns.
    headerarray::put7re(c_.writeUnit, a_.header, values, decl, start, a_.count, true, true, static_cast<int>(n),
                        coefName, true, {setNames.data(), kNameLength, n}, {codes.data(), 1, n}, sizes, elad,
                        static_cast<int>(sets.elementNames.count), sets.elementNames, a_.longName.view(), limit,
                        c_.progress, err_);
    return ok(err_);
}

// The real values as text: MODE "a" the section (START) of VALUES
// declared DECL, "v" the work vector VALUES.
bool Output::textReals(std::span<float> values, char mode, const std::array<int, 7>& decl,
                       const std::array<int, 7>& start) {
    // A copy is handed over, so that the action's own counts stay as they are whatever the writer
    // does with its sizes.
    std::array<int, 7> sizes = a_.count;
    bool accepted = false;
    tables::RealWorkStore& w = tables::qvrwk;
    // In mode "v" the values are themselves the work vector, so the same span is passed twice. In
    // mode "a" they lie in a store, and the real work array is lent beside them.
    textdata::rwr7tx("w", a_.dataUnit, mode, true, false, a_.narg, decl, values, start,
                     static_cast<int>(mode == 'v' ? values.size() : w.rwork.size()), "DRWORK",
                     mode == 'v' ? values : w.rwork.values(), 1, sizes, a_.rdtxor, a_.txsep, false, false, true,
                     labels(), c_.progress, accepted, false, a_.header, a_.longName.view(), err_);
    if (!ok(err_)) return false;
    // The writer can turn the data down without setting an error; that case is made into one here,
    // so that it cannot pass for success.
    if (!accepted) return dataProblem(err_, "E-Stop because of RWR7TX error");
    return true;
}

// A display of the part the action describes. SECTION: the values are the
// whole store from position POS (a section copied through the work
// arrays); otherwise a gathered work vector of sizes COUNT.
bool Output::display(const textdata::ArrayStores& stores, const std::array<int, 7>& start, bool section) {
    DisplayedPart part;
    part.starts = start;
    part.sizes = a_.count;
    part.fullSizes = a_.setSize;
    part.wholeSets = a_.argset;
    part.partSets = a_.sets;
    part.fixed = a_.fixed;
    // Entries past the last argument are cleared in the copy: with 2 arguments, indexes 2 to 6
    // become 0, and no leftover set number reaches the display routine.
    for (std::size_t i = static_cast<std::size_t>(std::max(a_.narg, 0)); i < 7; ++i) part.wholeSets[i] = 0;
    textdata::WorkStores work;
    // Work space is lent only for a section of a store. A gathered vector already occupies one of
    // the work arrays, and lending that array too would let a copy overwrite the values being
    // shown.
    work.use = section;
    if (section) {
        tables::RealWorkStore& rw = tables::qvrwk;
        tables::IntegerWorkStore& iw = tables::qviwk;
        work.realSize = static_cast<int>(rw.rwork.size());
        work.realName = "DRWORK";
        work.reals = rw.rwork.values();
        work.intSize = static_cast<int>(iw.iwork.size());
        work.intName = "DIWORK";
        work.ints = iw.iwork.values();
    }
    std::string heading = a_.comtxt;
    // The title is cut or blank-filled to exactly 80 characters, because it is passed as a table
    // of one row of that width.
    heading.resize(80, ' ');
    // Without the identical-row messages every row is shown in full.
    zgdsp("zg", c_.displayUnit, stores, a_.obname, a_.narg, part, detail::readWriteSetTables(), 1,
          {heading.data(), heading.size(), 1}, c_.newPagePerCoefficient, c_.suppressIdenticalRows,
          c_.oneDimensionAsRow, c_.displayMember4, c_.displayMember5, c_.pageWidth, c_.pageLength, c_.decimals, work,
          err_);
    return ok(err_);
}

// An array in GAMS form, with the set lists the file does not hold yet.
bool Output::gamsArray(GamsArray& array) {
    const tables::RunTables& r = tables::rvinc5;
    const std::size_t sets = static_cast<std::size_t>(std::max(r.MMNST, 1));
    // The list used when there is no file number, as for the terminal: it starts with "n" for all
    // sets and is thrown away on return, so nothing is remembered between such outputs.
    services::FixedString once(sets, std::string(sets, 'n'));
    services::FixedString* letters = &once;
    if (a_.flno > 0) {
        std::vector<services::FixedString>& files = gamsSetLists.files;
        // File numbers count from 1 and the vector from 0, so file 3 uses index 2 and makes the
        // vector grow to at least 3 strings.
        const std::size_t at = static_cast<std::size_t>(a_.flno - 1);
        while (files.size() <= at) files.emplace_back(sets, std::string(sets, 'n'));
        // A string whose length no longer matches the number of sets is started afresh, since its
        // letters are found by set number.
        if (files[at].size() != sets) files[at] = services::FixedString(sets, std::string(sets, 'n'));
        // The address is taken only after the vector has grown; growth can move the strings and
        // would leave an earlier pointer dangling.
        letters = &files[at];
    }
    array.narg = a_.narg;
    array.name = a_.objectName;
    array.argset = a_.sets;
    zgwrig(a_.dataUnit, array, detail::readWriteSetTables(), r.MMNST, c_.progress, true, r.MMNST, *letters, true,
           a_.longName.view(), err_);
    return ok(err_);
}

// ---- Real values

bool Output::reals() {
    // Values are taken from their ordinary store unless they are on disk or are coefficients of an
    // update run with EVERY equal to "y"; that last case is served from the update store further
    // down.
    const bool inMemory = !a_.ondisk && !(a_.updmod && a_.every == 'y');
    if (inMemory) {
        std::span<float> source;
        if (!detail::realSource(c_, a_, source, err_)) return false;
        return realsFrom(source);
    }
    // Update mode, a coefficient read on every pass: the update store.
    const bool readFirst = !a_.updmod || a_.every != 'y';
    if (!a_.updmod || !a_.isWrite || readFirst) return own(err_, "E-Expect UPDMOD,ISWR true but RD1ST false");
    const tables::UpdateValues& u = tables::rvinc7;
    // The usable length of the update store is the lesser of its recorded length and its storage,
    // so that the test that follows is against entries that exist.
    const std::int64_t held = std::clamp<std::int64_t>(u.DUCMEM, 0, static_cast<std::int64_t>(u.ucmem.size()));
    services::tstleiWide(1, a_.upos, "E 3 340", err_);
    // The whole declared array must fit, not just the section: from position 11 an array of 20
    // values needs 11 + 20 - 1 = 30 entries. The first test has already made sure the position is
    // at least 1.
    if (!services::isError(err_)) services::tstleiWide(a_.upos + valueCountOf(a_.decl) - 1, held, "E 3 340", err_);
    if (services::isError(err_)) {
        services::peretm(kOutputTrace, err_);
        return false;
    }
    // The span is moved on to begin at the array's first value, so realsFrom can treat it just
    // like one from the ordinary store.
    const std::span<float> source =
        std::span<float>(u.ucmem.data(), static_cast<std::size_t>(held)).subspan(static_cast<std::size_t>(a_.upos - 1));
    return realsFrom(source);
}

// Real values from SOURCE (the store from the values' position).
bool Output::realsFrom(std::span<float> source) {
    // The three targets are tried in turn: display, Header Array file, text. In each, ACTP "S"
    // means the values are first gathered and then described by the gathered sizes with starts of
    // 1; otherwise the store is used where it lies, with DECL and START.
    std::span<float> work;
    if (a_.isDisplay) {
        textdata::ArrayStores stores;
        if (a_.actp != 'S') {
            stores.reals = source;
            stores.realDims = a_.decl;
            return display(stores, a_.start, true);
        }
        if (!gatherReals(source, work)) return false;
        stores.reals = work;
        stores.realDims = gathered();
        return display(stores, kAllOnes, false);
    }
    if (a_.headerArray) {
        if (a_.actp != 'S') return putReals(source, a_.decl, a_.start);
        if (!gatherReals(source, work)) return false;
        return putReals(work, gathered(), kAllOnes);
    }
    // Displays and Header Array files have returned by now. The comment lines must come before the
    // values, so they are written ahead of either text form.
    if (!comments()) return false;
    if (gams()) {
        GamsArray array;
        if (a_.actp != 'S') {
            array.rvals = source;
            array.dimr = a_.decl;
        } else {
            if (!gatherReals(source, work)) return false;
            array.rvals = work;
            array.dimr = gathered();
        }
        return gamsArray(array);
    }
    if (a_.actp != 'S') return textReals(source, 'a', a_.decl, a_.start);
    if (!gatherReals(source, work)) return false;
    return textReals(work, 'v', gathered(), kAllOnes);
}

// ---- Integer values

bool Output::integers() {
    if (a_.ondisk) return own(err_, "E-Integers should be in memory");
    // The plain integer writers below take two dimensions. Larger arrays therefore go out as real
    // numbers, except for displays and GAMS files, which are given all seven sizes.
    if (a_.narg > 2 && !a_.isDisplay && !gams()) return integersAsReals();
    std::span<std::int32_t> source;
    if (!detail::integerSource(c_, a_, source, err_)) return false;
    const int textUnit = a_.dataUnit;

    // A set mapping as a text data file.
    if (a_.setMapping && a_.actp == 's' && a_.textFile) {
        // The number of mapping values is capped by what the source span holds, and a negative
        // number is later taken as 0, so first() is not asked for more than there is.
        const std::int64_t n = std::min<std::int64_t>(a_.nval, static_cast<std::int64_t>(source.size()));
        textdata::wrmptx(std::string(1, a_.mapForm), textUnit, a_.mapName, a_.mapSet1, a_.mapSet2,
                         source.first(static_cast<std::size_t>(std::max<std::int64_t>(n, 0))),
                         detail::readWriteSetTables(), err_);
        return ok(err_);
    }
    // From here VALUES, START and DECL go together: either the store with its own description, or
    // the gathered vector with starts of 1. Changing one without the others would pick the wrong
    // values.
    std::span<std::int32_t> values = source;
    std::array<int, 7> start = a_.start;
    std::array<int, 7> decl = a_.decl;
    if (a_.actp == 'S') {
        if (!gatherIntegers(source, values)) return false;
        start = kAllOnes;
        decl = gathered();
    }
    if (a_.isDisplay) {
        textdata::ArrayStores stores;
        stores.dataType = 'i';
        stores.ints = values;
        stores.intDims = decl;
        return display(stores, start, a_.actp != 'S');
    }
    if (a_.headerArray) {
        // A mapping stored as names uses the first dimension alone: COUNT[0] values from START[0].
        if (a_.mapForm == 'c') {
            std::vector<char> names;
            if (!mappingNames(values, start[0], a_.count[0], names)) return false;
            const std::size_t n = names.size() / kNameLength;
            headerarray::putcv(c_.writeUnit, a_.header, {names.data(), kNameLength, n}, static_cast<int>(n), 1,
                               static_cast<int>(n), static_cast<int>(kNameLength), a_.longName.view(), err_);
            return ok(err_);
        }
        // With at most two arguments left at this stage, the first two entries of each description
        // cover the whole section.
        headerarray::putis(c_.writeUnit, a_.header, values, decl[0], decl[1], start[0], start[1], a_.count[0],
                           a_.count[1], a_.longName.view(), err_);
        return ok(err_);
    }
    if (a_.mapForm == 'c') {
        // A set mapping with a fixed argument, as element names.
        if (a_.actp != 'c') return own(err_, "E-Expect ACTP=c");
        std::vector<char> names;
        if (!mappingNames(values, start[0], a_.count[0], names)) return false;
        const int n = static_cast<int>(names.size() / kNameLength);
        // The number of names goes out first as a heading line, then the names follow, one call
        // for each.
        services::qvtog('u', textUnit, "%i strings length 12 ;", R"(\x)", R"(\x)", " ", " ", " ", n, 0, 0.0f, 0.0f,
                        err_);
        if (!ok(err_)) return false;
        for (int k = 0; k < n; ++k) {
            const std::string_view name(names.data() + static_cast<std::size_t>(k) * kNameLength, kNameLength);
            services::qvtog('u', textUnit, "%t", R"(\x)", R"(\x)", name, " ", " ", 0, 0, 0.0f, 0.0f, err_);
            if (!ok(err_)) return false;
        }
        return true;
    }
    // The mapping forms above have returned without comment lines; what remains is an integer
    // array for a text or GAMS file.
    if (!comments()) return false;
    if (gams()) {
        GamsArray array;
        array.dattp = 'i';
        array.ivals = values;
        array.dimi = decl;
        return gamsArray(array);
    }
    bool accepted = false;
    // Arrays of more than two arguments have gone elsewhere by now, so cutting the descriptions to
    // two entries loses nothing.
    const std::array<int, 2> decl2{decl[0], decl[1]}, start2{start[0], start[1]};
    const std::array<int, 2> count2{a_.count[0], a_.count[1]}, fixed2{a_.fixed[0], a_.fixed[1]};
    textdata::rwi2tx("w", textUnit, a_.rdtxor, a_.narg, values, a_.txsep, 0, decl2, start2, count2, false, true,
                     labels(), fixed2, c_.progress, accepted, false, a_.header, a_.longName.view(), err_);
    if (!ok(err_)) return false;
    if (!accepted) return dataProblem(err_, "E-Stop because of RWI2TX error");
    return true;
}

// An integer coefficient of more than 2 arguments written whole, as real
// numbers, by the coefficient-value writer.
bool Output::integersAsReals() {
    // The coefficient-value writer is called with the coefficient's number and no section, so just
    // a simple whole write (ACTP "s") can go this way.
    if (a_.actp != 's') return own(err_, "E-Only simple write of int coeff of dim 3 plus allowed");
    services::qvto1(" !  [Writing values of this integer coefficient as %t.]", "real numbers", 0, err_);
    if (!ok(err_)) return false;
    // Unit 0 stands for the terminal, so it is told apart from a text file by the unit and not by
    // a flag.
    const std::string_view to = a_.headerArray ? "har" : a_.dataUnit == 0 ? "ter" : "txt";
    zgwcvv(c_.caller, "cs", static_cast<int>(a_.obno), to, unit(), a_.header, a_.longName.view(), true, true, err_);
    return ok(err_);
}

// The names of the elements of MAPSET2 that COUNT mapping values from
// FIRST number; a value outside the set is an internal error.
bool Output::mappingNames(std::span<const std::int32_t> values, int first, int count, std::vector<char>& names) {
    const tables::RunTables& r = tables::rvinc5;
    const tables::ElementNames& e = tables::rvinc3;
    count = std::max(count, 0);
    // For values 3 to 6, FIRST is 3 and COUNT 4, and the span must hold 3 + 4 - 1 = 6 entries. The
    // sum is made in 64 bits.
    if (!holds(1, first, err_) || !holds(static_cast<std::int64_t>(first) + count - 1,
                                        static_cast<std::int64_t>(values.size()), err_)) {
        return false;
    }
    const int size = r.ssz(a_.mapSet2);
    const std::int64_t firstName = r.elad(a_.mapSet2);
    try {
        // At least one name is allocated here, inside the try, so that running out of memory
        // becomes an ordinary error; the resize that follows can just keep or shorten the length.
        names.assign(static_cast<std::size_t>(std::max(count, 1)) * kNameLength, ' ');
    } catch (const std::bad_alloc&) {
        services::qvaerr(platform::kStatusAllocFailed, err_);
        services::peretm(kOutputTrace, err_);
        return false;
    }
    names.resize(static_cast<std::size_t>(count) * kNameLength);
    for (int k = 0; k < count; ++k) {
        const std::int32_t v = values[static_cast<std::size_t>(first - 1 + k)];
        // The value is tested against the size of MAPSET2 before it is used as a place: value 3 in
        // a set whose names start at 21 gives place 23.
        if (!holds(1, v, err_) || !holds(v, size, err_)) return false;
        const std::int64_t at = firstName + v - 1;
        // A second test, against the element table itself, guards against a set whose slot reaches
        // past the names held.
        if (!holds(1, at, err_) || !holds(at, std::min<std::int64_t>(e.MMEL, e.stel.size()), err_)) return false;
        const std::string_view name = e.stel(at).view();
        // The buffer was filled with blanks, so a name shorter than the full width is left
        // blank-padded in its own slot.
        std::copy_n(name.begin(), std::min(name.size(), kNameLength), names.begin() + static_cast<std::ptrdiff_t>(k) * kNameLength);
    }
    return true;
}

// ---- Set elements

bool Output::allSets() {
    // Writing the whole of the sets is accepted for a Header Array file only, and the object
    // number must still be negative on entry; it is then set to 0 in the caller's action.
    if (a_.flkind != 'h' || !a_.isWrite || a_.obno >= 0) return own(err_, "E-Problem when CSTP=S");
    a_.obno = 0;
    const tables::RunTables& r = tables::rvinc5;
    zgwase('h', c_.writeUnit, c_.attempt == 1 && c_.firstPass, program::zgpostsim1.Pass3, r.NUMST,
           detail::readWriteSetTables(), r.stlb.view(), r.stelhd.view(), r.stpostsim.view(), err_);
    return ok(err_);
}

bool Output::oneSet() {
    if (!a_.isWrite || a_.obno >= 0) return own(err_, "E-Unexpected when CSTP=s");
    const tables::RunTables& r = tables::rvinc5;
    // The set number is the object number with its sign changed: -7 means set 7. The test above
    // has made sure that the result is at least 1.
    const int set = static_cast<int>(-a_.obno);
    // With no long name given, one is made up from "Set", the set's name and its label, cut to the
    // allowed length. It is stored in the action, so it must be ready before the set is written.
    if (a_.headerArray && a_.blankLongName) {
        std::string text = "Set " + std::string(services::trimRight(a_.obname)) + " " + std::string(r.stlb(set).view());
        a_.longName.assign(std::string_view(text).substr(0, std::min(text.size(), kLongNameLength)));
    }
    if (!comments()) return false;
    // One routine writes the three forms; the letter must agree with unit(), which picks the
    // Header Array unit on the same condition.
    const char form = a_.headerArray ? 'h' : gams() ? 'g' : 't';
    zgwse(form, unit(), set, detail::readWriteSetTables(), a_.header, a_.longName.view(), err_);
    return ok(err_);
}

}  // namespace

// The result of run() is dropped on purpose: success or failure is told through ERRMES, which the
// caller has to test.
void writeOrDisplay(ReadWriteContext& context, ReadWriteAction& action, CharField errmes) {
    Output(context, action, errmes).run();
}

}  // namespace statements
