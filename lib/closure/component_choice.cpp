/*
 * Marks components of a variable as chosen in one flat array of status letters, updates the
 * variable's count and reports the choice. cai1v2 does the work: it finds the variable, checks the
 * request, writes a temporary mark over the letters concerned, then lists the marked components
 * and replaces the marks by final letters. chai1v runs it with the second name list, argument
 * names and excerpt switched off, and chsvs calls chai1v for the available variables that have a
 * given list of argument sets. A refused choice leaves letters and counts unchanged, with done
 * still 0.
 */
#include "closure/component_choice.h"

#include <cctype>
#include <string>

#include "closure/component_number_lists.h"
#include "command/option_records.h"
#include "command/statement_accessors.h"
#include "command/statement_store.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace closure {

using services::CharField;
using services::zeroBased;

// K counts characters of the statement from 1. The stored start may be negative, so its absolute
// value is used: start -201 with K 5 gives character 205.
void showItemExcerpt(int nstat, int k, CharField errtxt) {
    const command::StatementStore& q = command::qvcm;
    const std::int32_t start = q.cmst.values()[zeroBased(nstat)];
    const int at = (start < 0 ? -start : start) + k - 1;
    command::cmsep("sm", q.MMCM, nstat, q.cmst.values(), q.cmen.values(), q.MMCMCH, at, q.cmch.chars(), errtxt);
}

namespace {

constexpr std::string_view kChooserTrace = "CAI1V2";
// The longest status description and list line a request may ask for.
constexpr std::size_t kChooserDescriptionLength = 80;
constexpr int kChooserLineLength = 80;
constexpr std::size_t kChooserComponentNameLength = 128;

// The letter of a 1-based position of a blank-padded array.
char& chosenLetterAt(CharField array, std::int64_t position) { return array[zeroBased(position)]; }

// Shows the Command-file statement of the request with a marker under its
// character, when input comes from a Command file and the position is known.
void showChoiceExcerpt(const ChoiceRequest& r, CharField errtxt) {
    if (!r.positionKnown) return;
    bool fromFile = false;
    services::qvcmdf(fromFile, errtxt);
    if (services::isError(errtxt) || !fromFile) return;
    if (r.statement < 1 || r.statement > command::qvcm.ncm) return;
    // The request's position counts from 0 and showItemExcerpt counts from 1, so position 0 puts
    // the marker under the first character of the statement.
    showItemExcerpt(r.statement, r.position + 1, errtxt);
}

// The line about no change to VARIABLE, then the refused ending.
void refuseChoice(std::string_view variable, CharField errtxt) {
    services::qvto1(" (No change made to components of '%t'.)", variable, 0, errtxt);
    if (services::failedWithTrace(errtxt, kChooserTrace)) return;
    services::endRefusedInput(kChooserTrace, errtxt);
}

}  // namespace

// Works in two passes over the letters, so that nothing is changed until the whole request has
// been accepted. The first pass writes r.mark (or '+' for a component already shocked) and counts;
// the second finds those signs again, lists the components and puts the final letters in. The mark
// must therefore be a letter that the variable's components do not already hold, or the second
// pass would list too many.
void cai1v2(const ChoiceRequest& r, ChoiceResult& result, CharField errtxt) {
    if (r.which != 'a' && r.which != 's') {
        services::failHere(errtxt, "E-Unexpected WHICH", kChooserTrace, true);
        return;
    }
    // Stays 0 on each return from here to the end, so a caller can tell a refused or failed choice
    // from a completed one.
    result.done = 0;
    if (r.line > kChooserLineLength) {
        services::failHere(errtxt, "E-LINE not long enough", kChooserTrace, true);
        return;
    }
    const std::string_view desc = services::trimRight(r.desc);
    if (desc.size() > kChooserDescriptionLength) {
        services::failHere(errtxt, "E-SSDSC2 not long enough", kChooserTrace, true);
        return;
    }

    // Shocks need their own letters because a component may be shocked already. With final 'a' a
    // component not yet shocked goes 'n', '?', 'N', while one already shocked goes for example
    // 'y', '+', 'A'; the capital comes from shockFinal.
    const bool shock = desc == "shocked" && r.mark == '?' && (r.final == 'a' || r.final == 't');
    const std::string shown = shock ? std::string("\"") + r.final + "shocked\"" : std::string(desc);
    const char shockFinal = static_cast<char>(std::toupper(static_cast<unsigned char>(r.final)));

    // The variable, in the first name list or else the second.
    bool found = false;
    int ivar = 0;
    services::gicfd(r.vname, r.nv, r.names, 1, r.nv, found, ivar, errtxt);
    if (services::failedWithTrace(errtxt, kChooserTrace)) return;
    // The second list is searched with the same count, so the index found there serves for the
    // same per-variable arrays. Messages still take the name from the first list.
    if (!found && r.secondListGiven) {
        services::gicfd(r.vname, r.nv, r.secondNames, 1, r.nv, found, ivar, errtxt);
        if (services::failedWithTrace(errtxt, kChooserTrace)) return;
    }
    if (!found) {
        services::qvto1(" '%t' is not one of the variables.", services::trimRight(r.vname), 0, errtxt);
        if (services::failedWithTrace(errtxt, kChooserTrace)) return;
        services::endRefusedInput(kChooserTrace, errtxt);
        return;
    }
    result.ivar = ivar;
    const std::size_t v = zeroBased(ivar);
    const int nc = r.ncomp[v];
    // Component c of this variable has the 1-based position f + c, to which avoff or stoff is
    // added for the array concerned. With off 10, component 3 is at position 13, which is index 12
    // when the extra offset is 0.
    const std::int64_t f = r.off[v];
    const std::string_view name = services::trimRight(r.names.element(v));
    const int nnom = r.which == 's' ? r.nnom : 0;

    // A variable with no available components.
    if (r.avcheck && r.avcnt[v] == 0) {
        // An exempt request goes on with nothing to mark and is reported as such, not refused: an
        // item with an empty number list, or a whole variable that has no components, is being
        // summed over, or is shocked while NoneExogenousOk is set.
        bool exempt = nnom == 0 && r.which == 's';
        if (r.which == 'a') {
            exempt = nc == 0 || desc == "summed over" || (desc == "shocked" && command::sh0x.NoneExogenousOk);
        }
        if (!exempt) {
            showChoiceExcerpt(r, errtxt);
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            services::qvto2(R"(\n No components of '%t' are %t.)", R"(\x)", name, services::trimRight(r.avadj), 0, 0,
                            errtxt);
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            services::qvto1(" Hence none can be chosen to be %t.", desc, 0, errtxt);
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            refuseChoice(name, errtxt);
            return;
        }
    }

    // The nominated numbers, all checked before any is marked.
    if (r.which == 's') {
        auto onlyHas = [&]() {
            services::qvto1(" Variable '%t' only has %i components.", name, nc, errtxt);
        };
        if (nnom > nc) {
            showChoiceExcerpt(r, errtxt);
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            services::qvto2(R"(\n The number of components nominated (%i) %s)", R"(\x)", "is out of range.", " ", nnom,
                            0, errtxt);
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            onlyHas();
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            refuseChoice(name, errtxt);
            return;
        }
        // The numbers of this item start after lbase in the shared list. They are checked in a
        // loop of their own because a bad number late in the list must not leave earlier
        // components marked.
        for (int k = 1; k <= nnom; ++k) {
            const std::int32_t c = r.nomlist[zeroBased(r.lbase + k)];
            if (c < 1 || c > nc) {
                showChoiceExcerpt(r, errtxt);
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                services::qvto1(R"(\n Component number %i chosen is out of range.)", " ", c, errtxt);
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                onlyHas();
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                refuseChoice(name, errtxt);
                return;
            }
            // A component is available when its letter in avstat equals avlet; without avcheck the
            // letters are not looked at.
            if (r.avcheck && r.avstat[zeroBased(r.avoff + f + c)] != r.avlet) {
                showChoiceExcerpt(r, errtxt);
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                if (r.argumentTablesKnown) {
                    std::string text(kChooserComponentNameLength, ' ');
                    int length = 0;
                    qvcta2(ivar, c, r.nv, r.names, r.nind, r.stn, r.sets, ",", false, CharField(text), length,
                           errtxt);
                    if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                    services::qvto2(R"(\n %t [this is component number %i] is not\b %t)", R"(\x)",
                                    std::string_view(text).substr(0, static_cast<std::size_t>(length)),
                                    services::trimRight(r.avadj), c, 0, errtxt);
                } else {
                    services::qvto2(R"(\n Component number %i of variable '%t')", R"( is not\b %t)", name,
                                    services::trimRight(r.avadj), c, 0, errtxt);
                }
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                services::qvto1("  and so it cannot be chosen to be %t.", desc, 0, errtxt);
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
                refuseChoice(name, errtxt);
                return;
            }
        }
    }

    // Marking.
    const int n = r.which == 'a' ? nc : nnom;
    // nmark counts the positions marked, notnew those that already had the wanted status,
    // newlyShocked those that were 'n'. The nominated numbers must be distinct, since nmark counts
    // list entries and is later compared with the number of marked letters.
    int nmark = 0;
    int notnew = 0;
    int newlyShocked = 0;
    for (int k = 1; k <= n; ++k) {
        const std::int64_t p = r.which == 'a' ? f + k : f + r.nomlist[zeroBased(r.lbase + k)];
        // This passes over the unavailable components when the whole variable is chosen. Nominated
        // numbers were already checked above, so none of them is skipped here.
        if (r.avcheck && r.avstat[zeroBased(r.avoff + p)] != r.avlet) continue;
        char& x = chosenLetterAt(r.stat, r.stoff + p);
        // Must come before the letter is overwritten below. For shocks with final 't', a component
        // already at 'a' also counts as not new.
        if (x == r.final || (shock && r.final == 't' && x == 'a')) ++notnew;
        if (!shock) {
            x = r.mark;
        } else if (x == 'n') {
            x = r.mark;
            ++newlyShocked;
        } else if (x == 'y' || x == 'a' || x == 't') {
            x = '+';
        } else {
            services::failHere(errtxt, "E-Unexpected SUBSET case 0", kChooserTrace, true);
            return;
        }
        ++nmark;
    }
    // For shocks the count grows just by the letters that were 'n'. Letters n, a, y with final 't'
    // give nmark 3, notnew 1 and newlyShocked 1, so cnt rises by 1. Otherwise 5 marked with 2
    // already chosen adds 3.
    r.cnt[v] += shock ? newlyShocked : nmark - notnew;
    // When the whole variable is chosen, the available letters met must agree with the stored
    // number avcnt; a difference means that the two tables are out of step.
    if (r.which == 'a' && r.avcheck && nmark != r.avcnt[v]) {
        services::failHere(errtxt, "E-BGCOMP,BIGSET,BIGVAL problem", kChooserTrace, true);
        return;
    }

    // Report and finalise.
    auto finalise = [&](char& x, bool strict) -> bool {
        if (!shock) {
            if (strict || x == r.mark) x = r.final;
        } else if (x == r.mark) {
            x = 'N';
        } else if (x == '+') {
            x = shockFinal;
        } else if (strict) {
            return false;
        }
        return true;
    };
    // Also true for a variable with no components, where both numbers are 0 and the loop below
    // does nothing.
    if (nmark == nc) {
        services::qvto2(R"( (All components of '%t' chosen to be\b %t.))", R"(\x)", name, shown, 0, 0, errtxt);
        if (services::failedWithTrace(errtxt, kChooserTrace)) return;
        for (int k = 1; k <= nc; ++k) {
            if (!finalise(chosenLetterAt(r.stat, r.stoff + f + k), true)) {
                services::failHere(errtxt, "E-Unexpected SUBSET case 1", kChooserTrace, true);
                return;
            }
        }
    } else {
        std::string line(kChooserLineLength, ' ');
        // These variables and the line buffer carry the list from one qvlstc call to the next, so
        // they must live outside the loop and be passed on unchanged.
        bool inRun = false;
        std::int32_t last = 0;
        std::int32_t first = 0;
        int position = 0;
        int listed = 0;
        for (int k = 1; k <= nc; ++k) {
            char& x = chosenLetterAt(r.stat, r.stoff + f + k);
            // The heading is written at the first marked component, so that an empty choice gets
            // the "Zero components" line instead.
            if (x != r.mark && !(shock && x == '+')) continue;
            if (listed == 0) {
                services::qvto2(" (The following components of '%t'", R"( have been chosen to be\b %t :)", name,
                                shown, 0, 0, errtxt);
                if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            }
            ++listed;
            qvlstc(0, r.line, CharField(line), true, k, inRun, last, first, position, errtxt);
            if (services::failedWithTrace(errtxt, kChooserTrace)) return;
            // Done after the component is listed, since the test at the top of the loop relies on
            // the temporary sign.
            finalise(x, false);
        }
        // Checks that the second pass found as many signs as the first one wrote.
        services::tsteqi(listed, nmark, "E 1 320", errtxt);
        if (services::failedWithTrace(errtxt, kChooserTrace)) return;
        if (nmark > 0) {
            // The call with false and component 0 closes the list; it is made only when something
            // was listed.
            qvlstc(0, r.line, CharField(line), false, 0, inRun, last, first, position, errtxt);
        } else {
            services::qvto2(" (Zero components of '%t'", R"( have been chosen to be\b %t.))", name, shown, 0, 0,
                            errtxt);
        }
        if (services::failedWithTrace(errtxt, kChooserTrace)) return;
    }
    if (notnew > 0) {
        services::qvto1(R"(\n (%i of these components were already %t.))", shown, notnew, errtxt);
        if (services::failedWithTrace(errtxt, kChooserTrace)) return;
    }
    result.notnew = notnew;
    result.nnew = nmark - notnew;
    result.done = 1;
}

// Works on a copy, so the caller's request keeps its settings. With the argument tables off, an
// unavailable component is described by number and variable name.
void chai1v(const ChoiceRequest& request, ChoiceResult& result, CharField errtxt) {
    ChoiceRequest r = request;
    r.secondListGiven = false;
    r.argumentTablesKnown = false;
    r.positionKnown = false;
    cai1v2(r, result, errtxt);
    services::failedWithTrace(errtxt, "CHAI1V");
}

// Returns false only after an error; a variable already in the list counts as success and keeps
// its place. With once set, adding 7 to 4, 7 changes nothing, and adding 9 gives 4, 7, 9 if dvord
// has room for three.
bool appendToOrderList(std::span<std::int32_t> dvord, int& dvlen, int v, bool once, std::string_view trace,
                       CharField errtxt) {
    if (once && dvlen > 0) {
        bool there = false;
        int at = 0;
        services::iarfd(v, dvlen, dvord, 1, dvlen, there, at, errtxt);
        if (services::failedWithTrace(errtxt, trace)) return false;
        if (there) return true;
    }
    if (static_cast<std::size_t>(dvlen) >= dvord.size()) {
        services::failHere(errtxt, "E-DVORD is too small", trace, true);
        return false;
    }
    dvord[static_cast<std::size_t>(dvlen)] = v;
    ++dvlen;
    return true;
}

// Chooses the available components of each variable whose argument sets equal s.required in number
// and order. With nargs 0 this selects the variables without arguments.
void chsvs(const ChoiceRequest& base, const ArgumentSetChoice& s, int& nchosen, CharField errtxt) {
    constexpr std::string_view kTrace = "CHSVS";
    nchosen = 0;
    std::size_t setStart = 0;
    for (int v = 1; v <= base.nv; ++v) {
        const std::size_t iv = zeroBased(v);
        const int na = s.nargof[iv];
        const std::size_t from = setStart;
        // argsets holds the sets of the variables one after another, so the start must move on
        // even for variables skipped below. Argument counts 2, 0, 1 give starts 0, 2, 2; a
        // negative count takes no room.
        setStart += static_cast<std::size_t>(na < 0 ? 0 : na);
        if (base.avcnt[iv] <= 0 || na != s.nargs) continue;
        bool same = true;
        for (std::size_t i = 0; i < static_cast<std::size_t>(na) && same; ++i) {
            same = s.argsets[from + i] == s.required[i];
        }
        if (!same) continue;
        ++nchosen;
        ChoiceRequest r = base;
        r.vname = r.names.element(iv);
        r.which = 'a';
        r.mark = 't';
        ChoiceResult result;
        chai1v(r, result, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        // A refusal is not expected here, because the name comes from the list itself and
        // variables without available components were passed over; it is therefore treated as an
        // internal error.
        if (result.done == 0) {
            services::failHere(errtxt, "E-var by set arg choice not done correctly", kTrace, false);
            return;
        }
        if (s.record && !appendToOrderList(s.dvord, *s.dvlen, v, true, kTrace, errtxt)) return;
    }
    // Finding no match produces a message but no error of its own, so the caller has to look at
    // nchosen.
    if (nchosen > 0) return;
    if (s.nargs > 0) {
        services::qvto(R"(\n There are no variables of the form)", errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        std::string form = " '(";
        for (int i = 0; i < s.nargs; ++i) {
            if (i > 0) form += ",";
            // The required sets are 1-based set numbers. Two sets named COM and IND give the text
            // '(COM,IND)', with a blank in front that counts towards the line limit checked below.
            form += services::trimRight(s.setNames.element(zeroBased(s.required[static_cast<std::size_t>(i)])));
        }
        form += ")'";
        if (form.size() > static_cast<std::size_t>(kChooserLineLength)) {
            services::failHere(errtxt, "E-LINE not long enough", kTrace, true);
            return;
        }
        services::qvto1("%t", form, 0, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        services::qvto(R"(\n available for selection.)", errtxt);
    } else {
        services::qvto(R"(\n There are no macro variables available for selection.)", errtxt);
    }
    services::failedWithTrace(errtxt, kTrace);
}

}  // namespace closure
