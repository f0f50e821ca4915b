// Layer 2 of the Auxiliary-file writer: the head's counts derived from a
// description's tables, and the check of everything the model program's
// readers rely on, so that files written from a checked description pass
// every check the readers make.
#include <algorithm>
#include <numeric>
#include <string>

#include "tools/auxwrite/description.h"

namespace auxwrite {

namespace {

// The positions of the head's object counts (1-based).
enum Count : std::size_t {
    // Numbering starts at 1 and runs on without gaps to 15 for kNUMCP, the size of the head's
    // counts array. Inserting or reordering a name would shift the later ones onto other counts.
    kNUMCS = 1, kNUMVC, kNUMEQ, kNUMFL, kNUMST, kNUMSS, kNUMRD, kNUMWR, kCount9,
    kNVCSTN, kNEQSTN, kNCSSTN, kAssertions, kNUMTR, kNUMCP
};

// The head stores its counts as 32-bit integers, so lengths are converted here once, which also
// keeps comparisons with them signed.
template <class T>
std::int32_t sizeOf(const std::vector<T>& v) {
    return static_cast<std::int32_t>(v.size());
}

// Turns the 1-based position into an array index: kNUMST is 5 and reads counts[4].
std::int32_t count(const Head& h, Count c) { return h.counts[c - 1]; }
// The overload for a head that can be changed returns a reference, which lets derive assign to a
// count by its name.
std::int32_t& count(Head& h, Count c) { return h.counts[c - 1]; }

std::string range(std::int32_t low, std::int32_t high) {
    return std::to_string(low) + " to " + std::to_string(high);
}

// Collects the breaches of one description.
class Checker {
public:
    // The limits come from the head's counts, not from the table lengths, so derive must have
    // filled the head first. The description is held by reference and must outlive the checker.
    explicit Checker(const Description& d)
        : d_(d), t_(d.tables), numst_(count(d.head, kNUMST)), numfl_(count(d.head, kNUMFL)),
          numss_(count(d.head, kNUMSS)) {}

    // Only records the breach and returns, so checking goes on and one pass can collect many
    // breaches.
    void report(int line, std::string item, std::string text) {
        out_.push_back({line, std::move(item), std::move(text)});
    }
    // VALUE, named WHAT, of ITEM within LOW to HIGH.
    void within(int line, const std::string& item, std::string_view what, std::int32_t value, std::int32_t low,
                std::int32_t high) {
        // Both bounds are allowed values: with LOW 1 and HIGH 5, the values 1 and 5 pass while 0
        // and 6 are reported.
        if (value < low || value > high)
            report(line, item, std::string(what) + " " + std::to_string(value) + " is not within " + range(low, high));
    }
    // The row of table KIND numbered I (0-based): its line and its name.
    static std::string row(std::string_view kind, std::size_t i, std::string_view column) {
        // The index is 0-based in the code but 1-based in messages, so index 0 of "set" with
        // column "SZUB" reads "set 1 SZUB".
        return std::string(kind) + " " + std::to_string(i + 1) + " " + std::string(column);
    }
    // One value per row of COLUMN within LOW to HIGH.
    void eachWithin(std::string_view kind, const std::vector<int>& lines, std::string_view column,
                    const std::vector<std::int32_t>& values, std::string_view what, std::int32_t low,
                    std::int32_t high) {
        // LINES and VALUES are indexed together, so the description must have a source line for
        // each value.
        for (std::size_t i = 0; i < values.size(); ++i)
            within(lines[i], row(kind, i, column), what, values[i], low, high);
    }
    // The lists of the rows (their lengths COUNTS, one after another in
    // ALL) within 1 to the number of sets.
    void argumentSets(std::string_view kind, const std::vector<int>& lines, std::string_view column,
                      const std::vector<std::int32_t>& counts, const std::vector<std::int32_t>& all) {
        // P runs through ALL across the rows and is not reset. With counts 2, 0, 1 and ALL 3, 1,
        // 4, row 1 owns 3 and 1, row 2 owns nothing and row 3 owns 4. The counts must not add up
        // to more than the length of ALL.
        std::size_t p = 0;
        for (std::size_t i = 0; i < counts.size(); ++i)
            for (std::int32_t k = 0; k < counts[i]; ++k, ++p)
                within(lines[i], row(kind, i, column), "argument set", all[p], 1, numst_);
    }
    // One letter per row of COLUMN among ALLOWED.
    void letters(std::string_view kind, const std::vector<int>& lines, std::string_view column,
                 const std::vector<std::string>& values, std::string_view allowed) {
        // The length test is needed beside the search, because find looks for a substring: an
        // empty text or the whole of "yn" would otherwise be accepted.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (values[i].size() != 1 || allowed.find(values[i]) == std::string_view::npos)
                report(lines[i], row(kind, i, column),
                       "letter \"" + values[i] + "\" is not one of \"" + std::string(allowed) + "\"");
    }

    void setNumbers();
    void fileNumbers();
    void actions();
    void letters();
    void elements();
    void records();
    void flags();

    Breaches take() { return std::move(out_); }

private:
    const Description& d_;
    const Tables& t_;
    std::int32_t numst_, numfl_, numss_;
    Breaches out_;
};

// Relies on numst_ as the upper limit throughout. Arguments and both sets of a subset must name a
// real set, so their lower limit is 1.
void Checker::setNumbers() {
    const DescriptionLines& l = d_.lines;
    argumentSets("coefficient", l.coefficients, "CSTN", t_.csnind, t_.csstn);
    argumentSets("variable", l.variables, "VSTN", t_.vcnind, t_.vcstn);
    argumentSets("equation", l.equations, "ESTN", t_.eqnind, t_.eqstn);
    eachWithin("subset", l.subsets, "SSLS", t_.ssltsn, "set", 1, numst_);
    eachWithin("subset", l.subsets, "SSBS", t_.ssbgsn, "set", 1, numst_);
    // The two set-mapping columns also accept 0, unlike the columns above.
    eachWithin("coefficient", l.coefficients, "CSMD", t_.csmpdm, "set", 0, numst_);
    eachWithin("coefficient", l.coefficients, "CSMC", t_.csmpcd, "set", 0, numst_);
}

// The lower limit -1 lets both -1 and 0 pass beside the real file numbers. The first file of a
// transfer has no such allowance and must lie within 1 to the number of files.
void Checker::fileNumbers() {
    const DescriptionLines& l = d_.lines;
    eachWithin("set", l.sets, "STEF", t_.stelfn, "file", -1, numfl_);
    eachWithin("subset", l.subsets, "SSEF", t_.ssenfn, "file", -1, numfl_);
    eachWithin("read", l.reads, "RDFN", t_.rdfln, "file", -1, numfl_);
    eachWithin("write", l.writes, "WRFN", t_.wrfln, "file", -1, numfl_);
    eachWithin("transfer", l.transfers, "TRF1", t_.trfln1, "file", 1, numfl_);
    for (std::size_t i = 0; i < t_.trfln2.size(); ++i) {
        const std::int32_t second = t_.trfln2[i];
        // The second file may be a real file number or exactly minus the first. With 5 files and
        // TRF1 3, the values 1 to 5 and -3 pass, while -2 and 0 are reported.
        if (second != -t_.trfln1[i] && (second < 1 || second > numfl_))
            report(l.transfers[i], row("transfer", i, "TRF2"),
                   "file " + std::to_string(second) + " is neither within " + range(1, numfl_) + " nor minus TRF1");
    }
    // The length is tested only for letters that were given, since derive makes a list of the
    // right length otherwise. Three logical files call for four letters.
    if (d_.updatesGiven && sizeOf(t_.fludst) != numfl_ + 1) {
        const auto line = d_.lines.head.find("flus");
        report(line->second, "flus",
               std::to_string(t_.fludst.size()) + " letters given, " + std::to_string(numfl_ + 1) +
                   " expected (one per logical file and one more)");
    }
}

void Checker::actions() {
    const std::int32_t numrd = count(d_.head, kNUMRD);
    const std::int32_t numcs = count(d_.head, kNUMCS);
    std::int32_t reads = 0;
    // Index in csrig of the first coefficient of the current action; the lists of all actions lie
    // there one after another.
    std::size_t p = 0;
    for (std::size_t i = 0; i < t_.igtp.size(); ++i) {
        if (t_.igtp[i] == "rd") {
            const int line = d_.lines.actions[i];
            const std::string item = row("action", i, "CSRI");
            // Testing for equality, not for greater, reports the surplus once: with 2 READs the
            // third "rd" action is reported and a fourth adds nothing.
            if (++reads == numrd + 1)
                report(line, row("action", i, "IGTP"),
                       "more \"rd\" actions than READs (" + std::to_string(numrd) + ")");
            // An action with no coefficients owns no entry at P, which would then belong to a
            // later action or lie past the end, so the entry is read only in the other branch.
            if (t_.ncsrig[i] < 1)
                report(line, item, "a \"rd\" action references no coefficient");
            else
                within(line, item, "coefficient", t_.csrig[p], 1, numcs);
        }
        // Advances for actions of all kinds, not just "rd". With counts 2 and 1, the second
        // action's coefficient is csrig[2] whatever the first action is.
        p += static_cast<std::size_t>(t_.ncsrig[i]);
    }
}

// This overload without arguments picks the columns; the calls inside go to the overload that
// takes a column and its allowed letters.
void Checker::letters() {
    const DescriptionLines& l = d_.lines;
    letters("coefficient", l.coefficients, "CSOW", t_.csow, "yn");
    letters("coefficient", l.coefficients, "CSTP", t_.cstp, "ri");
    letters("file", l.files, "FLSM", t_.flsm, "yn");
}

void Checker::elements() {
    // The 1-based position at which the next fixed set's elements must start. Fixed sets of sizes
    // 3 and 2 with a set that is not fixed between them need ELAD 1, 0 and 4.
    std::int32_t next = 1;
    for (std::size_t i = 0; i < t_.stnm.size(); ++i) {
        const int line = d_.lines.sets[i];
        const std::int32_t given = d_.elementCounts[i];
        if (t_.stelst[i] == "f") {
            if (t_.szub[i] < 0) report(line, row("set", i, "SZUB"), "a fixed set's SZUB is below 0");
            if (t_.elad[i] != next)
                report(line, row("set", i, "ELAD"),
                       "ELAD " + std::to_string(t_.elad[i]) + " of a fixed set is not the next element position " +
                           std::to_string(next));
            if (given != t_.szub[i])
                report(line, row("set", i, "STEL"),
                       std::to_string(given) + " element names given, SZUB is " + std::to_string(t_.szub[i]));
            // Moves on by SZUB, not by the number of names given, so a wrong number of names does
            // not cause reports for later sets. A negative size counts as 0, which keeps the
            // position from going backwards.
            next += std::max<std::int32_t>(t_.szub[i], 0);
        } else {
            // A set that is not fixed takes no place in the element list, so its ELAD must be 0
            // and the running position stays as it is.
            if (t_.elad[i] != 0)
                report(line, row("set", i, "ELAD"), "ELAD of a set that is not fixed is not 0");
            if (given > 0) report(line, row("set", i, "STEL"), "element names given for a set that is not fixed");
        }
    }
}

void Checker::records() {
    // SET records are counted on their own, while N-, I- and C-records share one count of subsets.
    std::int32_t sets = 0, subsets = 0;
    // The set numbers of a subset record.
    auto setNumbers = [&](int line, const std::string& item, std::int32_t first, std::int32_t second) {
        within(line, item, "set", first, 1, numst_);
        within(line, item, "set", second, 1, numst_);
    };
    // The number of an N- or I-record.
    auto place = [&](int line, const std::string& item, std::int32_t number) {
        // SUBSETS is captured by reference and has already been raised when this is called,
        // because the item's name is built first. The first subset record is therefore compared
        // with 1.
        if (number != subsets)
            report(line, item,
                   "subset number " + std::to_string(number) + " is not its place " + std::to_string(subsets));
    };
    for (const StatementRecord& s : d_.records) {
        if (const auto* set = std::get_if<SetRecord>(&s.record)) {
            const std::string item = "SET record " + std::to_string(++sets);
            if (set->number != sets)
                report(s.line, item, "set number " + std::to_string(set->number) + " is not its place");
            // This test must come before the size comparison: it keeps a surplus record from
            // indexing szub beyond the sets.
            if (sets > numst_)
                report(s.line, item, "more SET records than sets (" + std::to_string(numst_) + ")");
            else if (set->size != t_.szub[static_cast<std::size_t>(sets - 1)])
                report(s.line, item,
                       "size " + std::to_string(set->size) + " is not the set's SZUB " +
                           std::to_string(t_.szub[static_cast<std::size_t>(sets - 1)]));
        } else if (const auto* n = std::get_if<NRecord>(&s.record)) {
            const std::string item = "subset record " + std::to_string(++subsets);
            place(s.line, item, n->subset);
            setNumbers(s.line, item, n->smallSet, n->bigSet);
        } else if (const auto* i = std::get_if<IRecord>(&s.record)) {
            const std::string item = "subset record " + std::to_string(++subsets);
            place(s.line, item, i->subset);
            setNumbers(s.line, item, i->smallSet, i->bigSet);
        } else if (const auto* c = std::get_if<CRecord>(&s.record)) {
            // A C-record has no number of its own to compare, but it still takes a place: after an
            // N-record and a C-record, an I-record must have number 3.
            const std::string item = "subset record " + std::to_string(++subsets);
            setNumbers(s.line, item, c->complemented, c->takenAway);
            if (sizeOf(c->chain) > numss_)
                report(s.line, item,
                       "chain of " + std::to_string(c->chain.size()) + " is longer than the number of subsets " +
                           std::to_string(numss_));
            // Chain links are numbers of subsets, so their limit is numss_, whereas the two ends
            // checked above are numbers of sets.
            for (std::int32_t link : c->chain) within(s.line, item, "chain subset", link, 1, numss_);
        }
    }
}

void Checker::flags() {
    const Head& h = d_.head;
    const auto at = d_.lines.head.find("flags");
    const int line = at == d_.lines.head.end() ? 0 : at->second;
    // Flags are numbered from 1 in the messages, so flag 7 is element 6 of the array.
    auto flag = [&](int n) { return h.flags[static_cast<std::size_t>(n - 1)]; };
    if (flag(7)) report(line, "flags", "flag 7 (low-memory program) is refused by the program");
    if (flag(2) && !(flag(4) && flag(14))) report(line, "flags", "flag 2 needs flags 4 and 14");
    if (flag(2) && (flag(9) || flag(13))) report(line, "flags", "flags 9 and 13 must be off with flag 2");
    if (h.capabilities[0] > 0 && !flag(4)) {
        const auto cap = d_.lines.head.find("capabilities");
        report(cap == d_.lines.head.end() ? line : cap->second, "capabilities",
               "capability count 1 is positive without flag 4");
    }
}

}  // namespace

// Must run before check, which takes its limits from these counts. Thirteen of the 15 counts are
// overwritten; count 9 and the assertions keep the values the description gave. Subsets are
// counted by ssltsn and transfers by trfln1.
void derive(Description& d) {
    Tables& t = d.tables;
    Head& h = d.head;
    count(h, kNUMCS) = sizeOf(t.csnam);
    count(h, kNUMVC) = sizeOf(t.vcnam);
    count(h, kNUMEQ) = sizeOf(t.eqnam);
    count(h, kNUMFL) = sizeOf(t.fllnam);
    count(h, kNUMST) = sizeOf(t.stnm);
    count(h, kNUMSS) = sizeOf(t.ssltsn);
    count(h, kNUMRD) = sizeOf(t.rdfln);
    count(h, kNUMWR) = sizeOf(t.wrfln);
    count(h, kNVCSTN) = sizeOf(t.vcstn);
    count(h, kNEQSTN) = sizeOf(t.eqstn);
    count(h, kNCSSTN) = sizeOf(t.csstn);
    count(h, kNUMTR) = sizeOf(t.trfln1);
    count(h, kNUMCP) = sizeOf(t.cpint);
    h.actions = {sizeOf(t.igtp), sizeOf(t.csrig), sizeOf(t.csmvc)};
    // Sizes alternate with sums of argument counts: condensed variables with 2, 1 and 0 arguments
    // give 3 and 3.
    h.condensation = {sizeOf(t.cvctp),
                      std::accumulate(d.condensedArguments.begin(), d.condensedArguments.end(), std::int32_t{0}),
                      sizeOf(t.bvctp),
                      std::accumulate(d.backsolvedArguments.begin(), d.backsolvedArguments.end(), std::int32_t{0})};
    // One letter more than there are files, the length check expects; letters that were given are
    // left alone.
    if (!d.updatesGiven) t.fludst.assign(t.fllnam.size() + 1, "n");
    // Copied so that the "DTXT" array carries the same stamp as the head's last record.
    t.stamp = h.stamp;
}

// Breaches come out in the order of these steps, not by line number. An empty result means that
// none of the steps found a breach.
Breaches check(const Description& d) {
    Checker c(d);
    c.setNumbers();
    c.fileNumbers();
    c.actions();
    c.letters();
    c.elements();
    c.records();
    c.flags();
    return c.take();
}

}  // namespace auxwrite
