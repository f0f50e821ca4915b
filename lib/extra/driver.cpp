// The driver of the extra-statement phase.
#include <array>
#include <string_view>

#include "command/run_files.h"
#include "command/statement_accessors.h"
#include "extra/extra_statements.h"
#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "extra/quantifiers.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/unit_pool.h"

namespace extra {

using services::CharField;
using services::isError;

namespace {

constexpr std::string_view kDriverTrace = "ZGPEAC";
// The length of the first word as it is compared.
constexpr std::size_t kFirstWordLength = 512;

enum class Kind { File, Set, Subset, Write, Display, Transfer, Postsim };

// A statement keyword, its action code and whether the driver gives the
// action the bracket's Postsim letter (otherwise the handler does).
struct Keyword {
    std::string_view word;
    Kind kind;
    std::string_view code;
    bool postsim;
};
constexpr std::array<Keyword, 7> kKeywords{{{"xfile", Kind::File, "fl", true},
                                            {"xset", Kind::Set, "st", false},
                                            {"xsubset", Kind::Subset, "ss", true},
                                            {"xwrite", Kind::Write, "wr", false},
                                            {"xdisplay", Kind::Display, "ds", false},
                                            {"xtransfer", Kind::Transfer, "tr", true},
                                            {"xpostsim", Kind::Postsim, "ps", true}}};

// The keyword WORD is, compared exactly (letter case included); null when
// it is none.
const Keyword* keywordOf(std::string_view word) {
    for (const Keyword& k : kKeywords)
        if (word == k.word) return &k;
    return nullptr;
}

// The phase itself; the failures' trace is written by the caller.
class Phase {
public:
    Phase(std::int32_t& exsUnit, bool& exsActs, bool extrasAllowed, ExtraTables& t, bool extras, CharField errtxt)
        : exsUnit_(exsUnit), exsActs_(exsActs), allowed_(extrasAllowed), t_(t), extras_(extras), err_(errtxt) {}

    // Every statement of the store in turn; false after a failure.
    bool statements() {
        services::FixedString first(kFirstWordLength);
        const command::StatementStore& s = t_.store;
        for (int n = 1; n <= s.ncm; ++n) {
            if (s.cmst(n) < 0) continue;
            int kafter = 0;
            command::cmgnwc(first.field(), n, 1, kafter, 0, s.MMCMCH, s.cmch, s.MMCM, s.cmst, s.cmen, err_);
            if (isError(err_)) return false;
            const Keyword* keyword = keywordOf(first.trimmed());
            if (keyword == nullptr) continue;
            if (!allowed_) {
                refuse();
                return false;
            }
            if (!statement(n, first.trimmed(), *keyword)) return false;
        }
        return true;
    }

    // The failure's trace line was written with its message.
    bool traced() const { return traced_; }

private:
    // The message and error text of an extra statement in a model that
    // does not allow them.
    void refuse() {
        services::qvto2(R"(\n Cannot have "extra" statements here.)",
                        R"(\n (These can only be allowed if you rerun ZEMLO\n%s)",
                        "  without selecting option NXS at the Code stage.)", " ", 0, 0, err_);
        if (isError(err_)) return;
        err_.assign("E-Extra statements not allowed");
        services::peretm(kDriverTrace, err_.trimmed());
        traced_ = true;
    }

    // Statement N, whose first word WORD is the keyword K.
    bool statement(int n, std::string_view word, const Keyword& k) {
        tables::RunTables& r = t_.run;
        const PreparedStatement prepared = prepareStatement(t_.store, n, word, r, extras_);
        ++r.NUMIG;
        services::incpar(r.NUMIG, r.MMNIG, "MMNIG", err_);
        if (isError(err_)) return false;
        r.igtp(r.NUMIG).assign(k.code);
        if (k.postsim) r.igpostsim(r.NUMIG).assign(std::string_view(&zmsdc2.BracketPostsim, 1));
        if (!roomFor(k.kind)) return false;
        if (!handle(k, prepared.context)) return false;
        if (k.kind == Kind::File || k.kind == Kind::Subset || k.kind == Kind::Postsim) r.ncsrig(r.NUMIG) = 0;
        const std::string_view letter(&zmsdc2.BracketPostsim, 1);
        for (int i = prepared.setsBefore + 1; i <= r.NUMST; ++i) r.stpostsim(i).assign(letter);
        for (int i = prepared.subsetsBefore + 1; i <= r.NUMSS; ++i) r.sspostsim(i).assign(letter);
        return true;
    }

    // The table limit of the statement's kind.
    bool roomFor(Kind kind) {
        const tables::RunTables& r = t_.run;
        if (kind == Kind::File) services::incpar(t_.NUMFL + 1, r.MMNFL, "MMNFL", err_);
        if (kind == Kind::Set) services::incpar(r.NUMST + 1, r.MMNST, "MMNST", err_);
        if (kind == Kind::Subset) services::incpar(r.NUMSS + 1, r.MMNSS, "MMNSS", err_);
        return !isError(err_);
    }

    // The handler of the statement's kind; a "W" text goes on.
    bool handle(const Keyword& k, const StatementContext& c) {
        switch (k.kind) {
            case Kind::File:
                zgpefl(c, t_, err_);
                break;
            case Kind::Set:
                zgpest(exsUnit_, exsActs_, c, t_, err_);
                break;
            case Kind::Subset:
                zgpess(exsUnit_, exsActs_, c, t_, err_);
                break;
            case Kind::Write:
            case Kind::Display:
                zgpe3t("rv", k.code, exsUnit_, exsActs_, c, t_, err_);
                break;
            case Kind::Transfer:
                zgpetr(exsUnit_, exsActs_, c, t_, err_);
                break;
            case Kind::Postsim: {
                bool endOfText = false;
                zmsps(endOfText, c, err_);
                break;
            }
        }
        return !isError(err_);
    }

    std::int32_t& exsUnit_;
    bool& exsActs_;
    bool allowed_;
    ExtraTables& t_;
    bool extras_;
    CharField err_;
    bool traced_ = false;
};

}  // namespace

PreparedStatement prepareStatement(const command::StatementStore& store, int number, std::string_view keyword,
                                   const tables::RunTables& run, bool extras) {
    PreparedStatement p;
    StatementContext& c = p.context;
    c.number = number;
    c.start = store.cmst(number) < 0 ? -store.cmst(number) : store.cmst(number);
    c.end = store.cmen(number);
    c.store = &store;
    c.extras = extras;
    // Reading begins at the blank after the keyword.
    zmsdi.RDCPOS = c.start + static_cast<std::int32_t>(keyword.size());
    p.setsBefore = run.NUMST;
    p.subsetsBefore = run.NUMSS;
    nssbfi = run.NUMSS;
    zmsdl.STMTOK = true;
    return p;
}

void zgpeac(std::int32_t& exsUnit, bool& exsOpen, bool& exsActs, bool extrasAllowed, ExtraTables& tables,
            bool extras, int el2Unit, CharField errtxt) {
    // The INF file's unit and open flag where the end of the run finds them:
    // a run stopped by a signal during the phase deletes the file there.
    std::int32_t& infUnit = command::infi.Unit;
    bool& infOpen = command::infi.Open;
    infUnit = 0;
    infOpen = false;
    services::FixedString description(6, "INFUN ");
    services::qvuni2("new", infUnit, description.field(), errtxt);
    if (services::failedWithTrace(errtxt, kDriverTrace)) return;
    units1.INFUN = infUnit;
    units1.TokenUnit = 0;
    units1.EL2UN = el2Unit;
    pflgl.SEMCHK = true;
    pflgl.ALLOK = true;
    rvl1.Member1 = true;
    rvl1.Member2 = false;
    zmsdl3 = false;
    zmsdc2.BracketPostsim = 'n';
    zmsdc2.CurrentPostsim = 'n';
    // The index names of the phase's quantifiers, numbered afresh.
    phaseIndexNames = IndexNameTable{};
    // The sets are looked up by name through an index during the phase.
    const SetNameIndex setNames(tables.run.stnm);

    Phase phase(exsUnit, exsActs, extrasAllowed, tables, extras, errtxt);
    zgpebg(exsUnit, exsOpen, infUnit, infOpen, errtxt);
    if (!isError(errtxt) && phase.statements()) zgpend(exsUnit, exsActs, infUnit, infOpen, errtxt);
    // The INF file does not outlive the phase: no later message may go to
    // its unit, which the pool hands out again.
    units1.INFUN = 0;
    if (!isError(errtxt)) return;
    if (!phase.traced()) services::peret(kDriverTrace);
    // The INF file deleted, and its unit given back (a second giving back,
    // after zgpend gave it back, changes nothing).
    services::FixedString own = services::newErrorText();
    if (infOpen) services::clseq(infUnit, "delete", own.field());
    infOpen = false;
    services::qvunit("end", infUnit, own.field());
}

}  // namespace extra
