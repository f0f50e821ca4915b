// The pass planner and the finders of the last set, subset or write action.
#include "program/pass_planner.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "command/option_records.h"
#include "headerarray/char_arrays.h"
#include "program/main_records.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/line_writer.h"
#include "services/run_control.h"
#include "services/strings.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace program {

namespace {

constexpr std::string_view kTrace = "ZGRFTD";
// Where in the Table file the tables the planner checks come from.
constexpr std::string_view kActionTables = "the tables of the actions";

// A check of the planner failed: the error text is set and the trace
// written.
struct PlanFailed {};

bool is(const services::CharField& letter, std::string_view text) { return letter.view() == text; }

class Planner {
public:
    Planner(const PlanRequest& request, services::CharField err)
        : q_(request), err_(err), t_(tables::rvinc1), r_(tables::rvinc5) {
        n_ = r_.NUMIG;
        numcs_ = t_.NUMCS;
        prelim_ = zgpf1.Pass == 0;
        first_ = zgpf1.Pass == 1 && zgpf1.Solution == 1 && zgpf1.Subinterval == 1;
        ps1_ = zgpostsim1.Pass1;
        ps2_ = zgpostsim1.Pass2;
        ps3_ = zgpostsim1.Pass3;
    }

    void plan() {
        if (prelim_ && q_.DOALLI) internal("E-PRELIM/DOALLI problem");
        // From here on every check is of the tables that the Table file
        // gave: the actions, their coefficient references and the
        // coefficients' letters.
        blame_.reading(q_.AuxTableUnit, kActionTables);
        for (int i = 1; i <= n_; ++i) r_.doig(i).assign("n");
        for (int c = 1; c <= numcs_; ++c) t_.cscalc(c).assign("n");
        placeReferences();
        markInitially();
        bool changed = true;
        while (changed) {
            sweepBackwards();
            if (first_ || prelim_) sweepReadGroups();
            changed = (prelim_ || ps2_) && sweepForwards();
        }
        if (services::debugOn(176)) {
            services::qvto("DOIG values at end of TGRFTD:", err_);
            passed();
            if (n_ > 0) services::qvtoac('t', 0, n_, r_.doig.view(), 1, n_, err_);
            passed();
        }
    }

private:
    // ---- Checks

    void passed() const {
        if (services::failedWithTrace(err_.view(), kTrace)) throw PlanFailed{};
    }
    [[noreturn]] void internal(std::string_view text) const {
        services::failHere(err_, text, kTrace, true);
        throw PlanFailed{};
    }
    void atMost(std::int64_t a, std::int64_t b, std::string_view label) const {
        services::tstleiWide(a, b, label, err_);
        passed();
    }
    // C within 1 to the number of coefficients before it indexes their
    // tables, with the check label LABEL.
    int coefficient(std::int64_t c, std::string_view label = "E 2 120") const {
        atMost(1, c, label);
        atMost(c, numcs_, label);
        return static_cast<int>(c);
    }

    // The start of each action's references and the number of the write
    // each "wr" action is, with the counts checked.
    void placeReferences() {
        const std::int64_t inUse = std::min<std::int64_t>(q_.ReferencesInUse, r_.csrig.size());
        start_.assign(static_cast<std::size_t>(n_) + 1, 0);
        write_.assign(static_cast<std::size_t>(n_) + 1, 0);
        std::int64_t p = 0;
        int k = 0;
        for (int i = 1; i <= n_; ++i) {
            atMost(0, r_.ncsrig(i), "E 2 160");
            atMost(p + r_.ncsrig(i), inUse, "E 2 110");
            start_[static_cast<std::size_t>(i)] = p;
            p += r_.ncsrig(i);
            if (is(r_.igtp(i), "wr")) ++k;
            write_[static_cast<std::size_t>(i)] = k;
        }
    }
    std::int64_t start(int i) const { return start_[static_cast<std::size_t>(i)]; }
    int count(int i) const { return r_.ncsrig(i); }
    // Reference J (from 1) of action I.
    int reference(int i, int j) const { return r_.csrig(start(i) + j); }
    // The action's own object, 0 when it has no references.
    int object(int i) const { return count(i) >= 1 ? reference(i, 1) : 0; }
    bool post(int i) const { return is(r_.igpostsim(i), "y"); }
    bool calculated(int c) const { return is(t_.cscalc(c), "y"); }
    void calculate(int c) { t_.cscalc(c).assign("y"); }
    bool planned(int i) const { return is(r_.doig(i), "y"); }
    void mark(int i, bool on) { r_.doig(i).assign(on ? "y" : "n"); }
    bool mapping(int c) const { return t_.csmpdm(c) > 0 && t_.csmpcd(c) > 0; }

    // ---- Step 4: the initial marks

    void markInitially() {
        if (first_ && zgrcw2.InitialValues != 'n' && numcs_ > 0) {
            services::FixedString longName(70);
            const headerarray::CharArrayRef ref{t_.cscalc.chars().data(), 1, t_.cscalc.size()};
            blame_.at("header 'CSRC'");
            headerarray::getcvc(q_.AuxTableUnit, "CSRC", ref, static_cast<int>(t_.cscalc.size()), 1, numcs_, 1,
                                longName.field(), err_);
            passed();
            blame_.at(kActionTables);
        }
        if (q_.ValueFiles || q_.ExtraPass) {
            // A main-part count beyond the coefficients (a damaged Table
            // file) stops at the last coefficient.
            const int last = q_.AllCoefficients ? numcs_ : std::min(q_.MainPartCount, numcs_);
            for (int c = 1; c <= last; ++c) {
                if (t_.csow(c)) continue;
                if (!q_.ValueFiles || is(t_.cspostsim(c), "n")) calculate(c);
            }
        }
        if (dolevl && first_) {
            for (int v = 1; v <= t_.NUMVC; ++v)
                if (t_.vclev(v)) calculate(levelsCoefficient(v));
        }
        const bool postPass = ps1_ || ps2_ || ps3_;
        const bool updates =
            (q_.ModelSimulation && first_ && q_.SIMPOSS && !q_.ExistingFiles && !q_.FirstPassNoUpdates) ||
            q_.SIMWANT;
        if (updates && !prelim_ && !postPass) {
            for (int c = 1; c <= numcs_; ++c)
                if (is(t_.csnud(c), "y")) calculate(c);
        }
        if (q_.SIMPOSS && !prelim_ && !postPass) {
            std::int64_t at = 0;
            const std::int64_t size = t_.csmvc.size();
            for (int v = 1; v <= t_.NUMVC; ++v) {
                const bool needed = is(t_.smnd(v), "y");
                for (int k = 1; k <= t_.ncsmvc(v); ++k) {
                    ++at;
                    atMost(at, size, "E 2 140");
                    const int c = coefficient(t_.csmvc(at), "E 2 140");
                    if (needed) calculate(c);
                }
            }
        }
    }

    // The coefficient that holds variable V's levels values: the one named
    // by its vclevc text (letter case ignored). A name that is blank or
    // names no coefficient is an internal error.
    int levelsCoefficient(int v) const {
        const std::string_view name = t_.vclevc(v).view();
        const int names = static_cast<int>(std::min<std::int64_t>(numcs_, t_.csnam.size()));
        bool found = false;
        int position = 0;
        if (services::trimmedLength(name) > 0 && names > 0) {
            services::gicfd(name, names, t_.csnam.view(), 1, names, found, position, err_);
            passed();
        }
        if (!found) internal("E-Unknown levels coefficient " + std::string(services::trimRight(name)));
        return position;
    }

    // ---- Step 5: the backward sweep

    // Whether a display (or write) is carried out: ANY the switch that some
    // are to be done, MODEL the head's switch, ALL the option DWS.
    bool shown(int i, bool any, bool model, bool all) const {
        const bool own = i <= q_.NMODELACT;
        const bool wanted = any && (!own || model);
        bool on = (wanted && (all || first_) && !post(i)) || (ps3_ && wanted && post(i));
        if (!post(i) && cplog1.AccurateRun && !on && !cplog1a) on = wanted;
        return on;
    }

    void display(int i, int c) {
        if (prelim_ || ps1_ || ps2_) return;
        const bool on = shown(i, q_.DISPTODO, q_.MODELDISP, q_.DWSDISP);
        if (on && c > 0) calculate(coefficient(c));
        mark(i, on);
    }

    void write(int i, int c) {
        if (prelim_ || ps1_ || ps2_) return;
        const bool on = shown(i, q_.WRITETODO, q_.MODELWRITE, q_.DWSWRITE);
        if (on && c > 0) {
            const int k = write_[static_cast<std::size_t>(i)];
            atMost(1, k, "E 2 150");
            atMost(k, r_.NUMWR, "E 2 150");
            const std::string_view kind = r_.wrvltp(k).view();
            if (kind == "c") {
                calculate(coefficient(c));
            } else if (kind != "v") {
                internal("E-Expect WRVLTP to be c or v");
            }
        }
        mark(i, on);
    }

    void read(int i, int c) {
        atMost(1, c, "E 2 170");
        coefficient(c);
        if (mapping(c)) {
            if ((first_ || prelim_ || ps2_ || ps3_) &&
                ((!post(i) && (first_ || prelim_)) || (post(i) && (ps2_ || ps3_))))
                mark(i, true);
        } else if (q_.DOALLI || calculated(c)) {
            mark(i, true);
        } else if (ps1_) {
            if (!post(i)) mark(i, true);
        } else if (ps3_) {
            if (post(i)) mark(i, true);
        } else if (prelim_) {
            if (count(i) == 2 && reference(i, 2) == -1) mark(i, true);
        }
        if (planned(i)) calculate(c);
    }

    void formula(int i, int c) {
        bool on = false;
        if (c == -1) {
            const bool scheme = zgprei.SchemeInForce;
            if ((prelim_ && scheme) || (first_ && !scheme) || ps2_)
                on = (!post(i) && (prelim_ || first_)) || (post(i) && ps2_);
        } else if (c == -100) {
            if (!prelim_ && !ps2_) on = q_.ASSERTTODO;
        } else if (c <= 0) {
            internal("E-Unexpected CSNO here");
        } else {
            coefficient(c);
            on = mapping(c) ? ((first_ || prelim_) && !post(i)) || ((ps2_ || ps3_) && post(i))
                            : q_.DOALLI || calculated(c);
        }
        if (ps3_ && c > 0 && post(i)) on = true;
        if (ps1_ && !post(i) && c > 0 && c <= q_.MainPartCount) on = true;
        if (on) {
            mark(i, true);
            for (int j = 2; j <= count(i); ++j) {
                const int ref = reference(i, j);
                if (ref > 0) {
                    calculate(coefficient(ref));
                } else if (!ps2_ && !ps3_) {
                    internal("E-Expect CSRIG positive except on PostSimPass3 or 2");
                }
            }
        }
        if (planned(i) && c > 0) calculate(c);
    }

    void sweepBackwards() {
        for (int i = n_; i >= 1; --i) {
            if (post(i) != (ps2_ || ps3_)) continue;
            const std::string_view code = r_.igtp(i).view();
            const int c = object(i);
            if (code == "ds" || code == "wr") {
                services::tsteqi(count(i), 1, "E 1 110", err_);
                passed();
            }
            if (code == "ds") {
                display(i, c);
            } else if (code == "wr") {
                write(i, c);
            } else if (code == "zd") {
                if (count(i) == 0) continue;
                if (count(i) != 1) internal("E-NCSIV/zd problem");
                calculate(coefficient(c));
            } else if (code == "st") {
                if (count(i) > 0 && ((prelim_ && !post(i)) || (ps2_ && post(i))))
                    for (int j = 1; j <= count(i); ++j) calculate(coefficient(reference(i, j)));
            } else if (code == "rd") {
                read(i, c);
            } else if (code == "fm") {
                formula(i, c);
            }
        }
    }

    // ---- Step 6: the read-group sweep

    // A read whose second reference is its group key.
    bool groupRead(int i) const { return is(r_.igtp(i), "rd") && count(i) == 2; }

    // Every two-reference read planned marks the reads of its key: those
    // before it on the first full pass, all of them on the preliminary
    // pass. One walk down the list with the keys planned so far does the
    // same as comparing every pair.
    void sweepReadGroups() {
        std::unordered_set<int> keys;
        if (prelim_) {
            for (int i = 1; i <= n_; ++i)
                if (groupRead(i) && planned(i)) keys.insert(reference(i, 2));
            for (int i = 1; i <= n_; ++i)
                if (groupRead(i) && keys.contains(reference(i, 2))) mark(i, true);
            return;
        }
        for (int i = n_; i >= 1; --i) {
            if (!groupRead(i)) continue;
            const int key = reference(i, 2);
            if (keys.contains(key)) mark(i, true);
            if (planned(i)) keys.insert(key);
        }
    }

    // ---- Step 7: the forward sweep; answers whether a plan changed

    bool assertionHolds(int i) const {
        bool on = command::zgbas1.Assertions != 'n';
        if ((prelim_ && post(i)) || (ps2_ && !post(i))) on = false;
        for (int j = 2; j <= count(i) && on; ++j) {
            const int ref = reference(i, j);
            if (prelim_) {
                on = calculated(coefficient(ref));
            } else if (ps2_ && ref > 0) {
                const int c = coefficient(ref);
                on = !(is(t_.cspostsim(c), "y") && !calculated(c));
            }
        }
        return on;
    }

    bool sweepForwards() {
        bool changed = false;
        const auto turnOn = [&](int i) {
            if (!planned(i)) changed = true;
            mark(i, true);
        };
        for (int i = 1; i <= n_; ++i) {
            const std::string_view code = r_.igtp(i).view();
            const int c = object(i);
            if (code == "fm" && c == -100) {
                if (assertionHolds(i)) {
                    turnOn(i);
                } else {
                    mark(i, false);
                }
            } else if (code == "wr") {
                const bool on = q_.WRITETODO && !((prelim_ && post(i)) || (ps2_ && !post(i)));
                if (!on) {
                    mark(i, false);
                } else if (c > 0) {
                    if (calculated(coefficient(c))) {
                        turnOn(i);
                    } else {
                        mark(i, false);
                    }
                }
            }
        }
        return changed;
    }

    const PlanRequest& q_;
    services::CharField err_;
    tables::ModelTables& t_;
    tables::RunTables& r_;
    int n_ = 0;
    int numcs_ = 0;
    bool prelim_ = false;
    bool first_ = false;
    bool ps1_ = false;
    bool ps2_ = false;
    bool ps3_ = false;
    std::vector<std::int64_t> start_;
    std::vector<int> write_;
    // A failure is put down to the Table file (reported when the planner
    // ends).
    services::FileBeingRead blame_{err_};
};

}  // namespace

void zgrftd(const PlanRequest& request, services::CharField errtxt) {
    // The echo setting, "on" or "off", in the field of five qveha fills.
    services::FixedString echo(5);
    services::qveha(echo.field(), errtxt);
    if (services::failedWithTrace(errtxt.view(), kTrace)) return;
    services::qvseha("off", errtxt);
    if (services::failedWithTrace(errtxt.view(), kTrace)) return;
    try {
        Planner(request, errtxt).plan();
    } catch (const PlanFailed&) {
    }
    // The echo as it was, also after a failure (whose text is kept).
    services::FixedString restore = services::newErrorText();
    services::qvseha(echo.trimmed(), restore.field());
    if (services::isError(restore.view()) && !services::isError(errtxt.view())) {
        errtxt.assign(restore.view());
        services::peret(kTrace);
    }
}

namespace {

bool setAction(std::string_view code) { return code == "st" || code == "ss"; }

// The number of actions with the code of action I among actions 1 to I.
std::int32_t ordinalOf(int i) {
    const tables::RunTables& r = tables::rvinc5;
    std::int32_t k = 0;
    for (int j = 1; j <= i; ++j)
        if (r.igtp(j).view() == r.igtp(i).view()) ++k;
    return k;
}

// Whether any action from FROM to the last is a set or subset action.
bool setActionFrom(int from) {
    const tables::RunTables& r = tables::rvinc5;
    for (int i = std::max(from, 1); i <= r.NUMIG; ++i)
        if (setAction(r.igtp(i).view())) return true;
    return false;
}

}  // namespace

LastAction zglss(std::int32_t nmodelact) {
    const tables::RunTables& r = tables::rvinc5;
    LastAction out;
    out.Code.assign("1");
    for (int i = r.NUMIG; i >= 1; --i) {
        if (!setAction(r.igtp(i).view())) continue;
        out.Code.assign(r.igtp(i).view());
        out.Number = ordinalOf(i);
        break;
    }
    out.Flag = setActionFrom(nmodelact) ? 0 : 1;
    return out;
}

LastAction zglssw(std::int32_t nmodelact, bool thirdClosure) {
    const tables::RunTables& r = tables::rvinc5;
    const int n = r.NUMIG;
    // The number of the write each "wr" action is.
    std::vector<int> writeNumber(static_cast<std::size_t>(n) + 1, 0);
    for (int i = 1, k = 0; i <= n; ++i) {
        if (r.igtp(i).view() == "wr") ++k;
        writeNumber[static_cast<std::size_t>(i)] = k;
    }
    // A write to the terminal or to a new text file; a write or file number
    // beyond the tables is neither.
    const auto shownWrite = [&](int i) {
        if (r.igtp(i).view() != "wr") return false;
        const int k = writeNumber[static_cast<std::size_t>(i)];
        if (k < 1 || k > r.NUMWR) return false;
        const int file = r.wrfln(k);
        if (file == -1) return true;
        if (file < 1 || file > r.MMNFL) return false;
        return r.fltyp(file).view() == "new" && r.flfm(file).view() == "t";
    };
    LastAction out;
    out.Code.assign("1");
    for (int i = n; i >= 1; --i) {
        if (setAction(r.igtp(i).view())) {
            out.Code.assign(r.igtp(i).view());
            out.Number = ordinalOf(i);
            break;
        }
        if (shownWrite(i)) {
            out.Code.assign("wr");
            out.Number = i;
            break;
        }
    }
    out.Flag = 1;
    for (int i = n; i > std::max(nmodelact, 0); --i) {
        if (setAction(r.igtp(i).view())) {
            out.Flag = 0;
            break;
        }
        if (shownWrite(i)) {
            out.Flag = 0;
            out.Code.assign("wr");
            out.Number = i;
            break;
        }
    }
    if (thirdClosure) {
        out.Code.assign("dn");
        out.Number = n + 1;
    }
    return out;
}

}  // namespace program
