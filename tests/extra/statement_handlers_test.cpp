// The handlers of the extra statements on the extended small model: each
// statement given its action as the phase gives it, handed to its handler
// with an EXS file of its own, and what the handler enters in the tables
// and writes: the frame's end of text and refusals, a file's flags, a set's
// coefficient checks, entries, references, Postsim letters and subset
// groups, a subset declaration, a write's or display's entries and
// run-time sets, and a transfer's refusal and record.
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "services/run_control.h"
#include "tests/extra/write_statement_fixture.h"
#include "tools/auxwrite/builders.h"
#include "tools/auxwrite/records.h"

namespace {

using auxwrite::integer;
using auxwrite::text;
using extra_testing::WriteStatementTest;
namespace added = extra_testing::added;
namespace written = extra_testing::written;

// The sets and subset declarations of the extended small model.
constexpr int kModelSets = 16;
constexpr int kModelDeclarations = 5;

class StatementHandlers : public WriteStatementTest {
protected:
    // The extended model with the Command file TEXT, an EXS file, and the
    // coefficients CN and CR made integer parameters without arguments
    // (sizes and bounds of sets), CN without values assigned.
    void start(const std::string& text) {
        loadWrites(text);
        exs_ = newExsFile();
        tables::ModelTables& m = tables::rvinc1;
        for (const int c : {written::CN, written::CR}) {
            m.cstp(c).assign("i");
            m.csnind(c) = 0;
            m.csdif(c) = 0;
        }
        exsActs = false;
    }

    // A fresh fixture, for the next case of a table.
    void restart() {
        err.clear();
        TearDown();
        SetUp();
    }

    // Statement N given its action and handed to its handler, as the phase
    // does.
    void handle(int n) {
        const extra::StatementContext c = prepared(n);
        const std::string statement = testing_support::statementOf(command::qvcm, n);
        const std::string keyword = statement.substr(0, statement.find(' '));
        tables::RunTables& r = tables::rvinc5;
        own = ++r.NUMIG;
        ASSERT_LE(own, r.MMNIG);
        const std::string letter(1, extra::zmsdc2.BracketPostsim);
        extra::ExtraTables t = tables();
        if (keyword == "xfile") {
            r.igtp(own).assign("fl");
            r.igpostsim(own).assign(letter);
            extra::zgpefl(c, t, err);
        } else if (keyword == "xset") {
            r.igtp(own).assign("st");
            extra::zgpest(exs_, exsActs, c, t, err);
        } else if (keyword == "xsubset") {
            r.igtp(own).assign("ss");
            r.igpostsim(own).assign(letter);
            extra::zgpess(exs_, exsActs, c, t, err);
        } else if (keyword == "xwrite" || keyword == "xdisplay") {
            const std::string code = keyword == "xwrite" ? "wr" : "ds";
            r.igtp(own).assign(code);
            extra::zgpe3t("rv", code, exs_, exsActs, c, t, err);
        } else if (keyword == "xtransfer") {
            r.igtp(own).assign("tr");
            r.igpostsim(own).assign(letter);
            extra::zgpetr(exs_, exsActs, c, t, err);
        } else {
            FAIL() << "not an extra statement: " << statement;
        }
    }
    // Statement N handled, and accepted.
    void handleAccepted(int n) {
        handle(n);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        ASSERT_TRUE(extra::zmsdl.STMTOK) << testing_support::statementOf(command::qvcm, n) << cap.out();
    }
    // Statements 1 to N handled in order, each accepted.
    void handleAll(int n) {
        for (int k = 1; k <= n; ++k) {
            handleAccepted(k);
            if (HasFatalFailure()) return;
        }
    }

    // The EXS file's records.
    std::vector<std::string> records() { return exsRecords(exs_); }
    // The codes of the EXS file's code records, in order.
    std::vector<std::string> codes() {
        std::vector<std::string> out;
        for (const std::string& record : records())
            if (record.size() == 6 && record.starts_with("    ")) out.push_back(record.substr(4));
        return out;
    }

    // The coefficient references of action A.
    static std::vector<std::int32_t> referencesOf(int a) {
        const tables::RunTables& r = tables::rvinc5;
        int first = 1;
        for (int k = 1; k < a; ++k) first += r.ncsrig(k);
        std::vector<std::int32_t> out;
        for (int k = 0; k < r.ncsrig(a); ++k) out.push_back(r.csrig(first + k));
        return out;
    }

    int exs_ = 0;
    int own = 0;
    bool exsActs = false;
};

// ---- The frame ------------------------------------------------------------

// A statement stored without its ";" (its last character a separator or a
// word) ends the parse early: an internal error of the handler, with the
// advice, and nothing written.
TEST_F(StatementHandlers, TheEndOfTheTextIsAnInternalError) {
    struct Case {
        std::string statement, error, trace;
    };
    const std::vector<Case> cases{
        {"xset s (c1,", "E-EOF error", "ZGPEST"},
        {"xset s (c1", "E-EOF error", "ZGPEST"},
        {"xfile (new) f2", "E-EOF error", "ZGPEFL"},
        {"xsubset MARG is subset of", "E-EOF error", "ZGPESS"},
        {"xwrite CA to terminal", "E-EOF encountered", "ZGPE3T"},
        {"xdisplay CA", "E-EOF encountered", "ZGPE3T"},
        {R"(xtransfer "ABCD" from file INFILE to file)", "E-EOF error", "ZGPETR"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        restart();
        // The tables sized for the statement, which is then stored without
        // its ";".
        start(c.statement + " ;\n");
        storeDirectly({c.statement});
        cap.clear();
        handle(1);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(adviceWritten()) << cap.out();
        EXPECT_TRUE(printed(testing_support::traceLine(c.trace))) << cap.out();
        EXPECT_TRUE(records().empty());
        EXPECT_FALSE(exsActs);
    }
}

// A statement that its parser refuses leaves the counts of the tables as
// they were and writes nothing; the error text stays blank, so the phase
// goes on.
TEST_F(StatementHandlers, ARefusedStatementEntersNothing) {
    const std::vector<std::string> statements{
        "xfile (new) ;",
        "xset 1s (c1) ;",
        "xsubset NOSUCH is subset of COM ;",
        R"(xtransfer "ABCD" from file NOSUCH to file INFILE ;)",
    };
    for (const std::string& statement : statements) {
        SCOPED_TRACE(statement);
        restart();
        start(statement + "\n");
        const tables::RunTables& r = tables::rvinc5;
        const std::vector<std::int32_t> before{program::auxiliaryHead.NUMFL, r.NUMST, r.NUMSS, r.NUMTR,
                                               program::auxiliaryHead.NUMRIG};
        handle(1);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(extra::zmsdl.STMTOK);
        EXPECT_FALSE(extra::pflgl.ALLOK);
        EXPECT_EQ((std::vector<std::int32_t>{program::auxiliaryHead.NUMFL, r.NUMST, r.NUMSS, r.NUMTR,
                                             program::auxiliaryHead.NUMRIG}),
                  before);
        EXPECT_TRUE(records().empty());
        EXPECT_FALSE(exsActs);
    }
}

// ---- FILE -----------------------------------------------------------------

TEST_F(StatementHandlers, AFileIsUsedAndNotUpdated) {
    start(R"(xfile (new) f2 "f2.har" ;)"
          "\n");
    const int files = program::auxiliaryHead.NUMFL;
    handleAccepted(1);
    const tables::RunTables& r = tables::rvinc5;
    ASSERT_EQ(program::auxiliaryHead.NUMFL, files + 1);
    EXPECT_TRUE(static_cast<bool>(r.flsm(files + 1)));
    EXPECT_EQ(r.fludst(files + 1).view(), "n");
    EXPECT_TRUE(records().empty());
    EXPECT_FALSE(exsActs);
}

// ---- SET ------------------------------------------------------------------

// The size coefficient's assignment letter: none refuses the set, some
// gives a warning (the set entered, the warnings count raised by one),
// all says nothing; any other letter is an internal error.
TEST_F(StatementHandlers, TheSizeCoefficientMustHaveValues) {
    const std::string head = R"( Coefficient 'CN' used in "extra" statement to define set 's'.)";
    struct Case {
        char letter;
        std::vector<std::string> lines;
        std::string error;
        bool accepted;
    };
    const std::vector<Case> cases{
        {'n', {"", head, "%% Semantic problem. No values have been assigned to this coefficient."}, "", false},
        {'s',
         {"", head, "%%WARNING Only some values have been assigned to this coefficient."},
         R"(W-Only some values assigned to coefficient in "extra" set statement)",
         true},
        {'a', {}, "", true},
        {'x', {}, "E-Unexpected CSAS", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.letter);
        restart();
        start("xset s size CN ;\n");
        tables::rvinc1.csas(written::CN).assign(std::string(1, c.letter));
        int warnings = 0;
        services::qvwrn("hm", warnings);
        handle(1);
        EXPECT_EQ(err.trimmed(), c.error);
        if (c.letter == 'x') {
            EXPECT_TRUE(adviceWritten());
            EXPECT_TRUE(printed(testing_support::traceLine("ZGPEST")));
            continue;
        }
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(infLines(), c.lines);
        EXPECT_EQ(extra::zmsdl.STMTOK, c.accepted);
        EXPECT_EQ(extra::pflgl.ALLOK, c.accepted);
        int now = 0;
        services::qvwrn("hm", now);
        EXPECT_EQ(now, warnings + (c.letter == 's' ? 1 : 0));
        EXPECT_EQ(exsActs, c.accepted);
        EXPECT_EQ(codes(), c.accepted ? std::vector<std::string>{"st"} : std::vector<std::string>{});
        if (c.accepted) {
            EXPECT_EQ(referencesOf(own), std::vector<std::int32_t>{written::CN});
        }
    }
}

// The set table's entries and the references of the set's action: the
// size coefficient of a set of type "n", the bound coefficients of an
// intertemporal set (0 is a fixed bound, no reference), none for a listed
// set, and the ranking coefficient of a ranked set.
TEST_F(StatementHandlers, TheSetsEntriesAndReferences) {
    struct Case {
        std::string statement;
        std::vector<std::int32_t> references;
        std::int32_t ISCN, IECN, start, IEIN;
        std::string stem;
    };
    const std::vector<Case> cases{
        {"xset s size CR ;", {written::CR}, -1, -1, 0, 0, ""},
        {"xset (intertemporal) t1 (p[CR] - p[CN]) ;", {written::CR, written::CN}, written::CR, written::CN, 0, 0,
         "p"},
        {"xset (intertemporal) t2 (p[0] - p[CR]) ;", {written::CR}, 0, written::CR, 0, 0, "p"},
        {"xset l (c1, c2) ;", {}, -1, -1, 0, 0, ""},
        {"xset r = COM ranked up by CA ;", {written::CA}, -210, -210, added::COM, written::CA, "u"},
    };
    std::string text;
    for (const Case& c : cases) text += c.statement + "\n";
    start(text);
    tables::rvinc1.csas(written::CN).assign("a");
    const tables::RunTables& r = tables::rvinc5;
    const int references = program::auxiliaryHead.NUMRIG;
    std::size_t appended = 0;
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        handle(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "") << cap.out();
        ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
        const int set = r.NUMST;
        EXPECT_EQ(referencesOf(own), c.references);
        for (int a = own + 1; a <= r.NUMIG; ++a) EXPECT_EQ(r.ncsrig(a), 0);
        EXPECT_EQ(r.stiscn(set), c.ISCN);
        EXPECT_EQ(r.stiecn(set), c.IECN);
        if (c.IEIN != 0 || c.start != 0) {
            EXPECT_EQ(r.stisin(set), c.start);
            EXPECT_EQ(r.stiein(set), c.IEIN);
        }
        EXPECT_EQ(r.stistm(set).trimmed(), c.stem);
        appended += c.references.size();
    }
    EXPECT_EQ(program::auxiliaryHead.NUMRIG, references + static_cast<int>(appended));
}

// The ranking coefficient is checked like the size coefficient.
TEST_F(StatementHandlers, TheRankingCoefficientMustHaveValues) {
    start("xset r = COM ranked down by CN ;\n");
    tables::ModelTables& m = tables::rvinc1;
    m.cstp(written::CN).assign("r");
    m.csnind(written::CN) = 1;
    m.csstn(m.csstnp(written::CN)) = added::COM;
    handle(1);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(terminalLines(),
              (std::vector<std::string>{"",
                                        R"( Coefficient 'CN' used in "extra" statement to define set 'r'.)",
                                        "%% Semantic problem. No values have been assigned to this coefficient."}));
    EXPECT_FALSE(extra::zmsdl.STMTOK);
    EXPECT_TRUE(records().empty());
}

// The Postsim letter of the bracket goes to the set's action and to the
// actions of its implied declarations, and to its records.
TEST_F(StatementHandlers, TheSetsPostsimLetter) {
    for (const char letter : {'n', 'y'}) {
        SCOPED_TRACE(letter);
        restart();
        start("xset u2 = MARG union COM ;\n");
        extra::zmsdc2.BracketPostsim = letter;
        handleAccepted(1);
        const tables::RunTables& r = tables::rvinc5;
        ASSERT_EQ(r.NUMIG, own + 2);
        for (int a = own; a <= r.NUMIG; ++a) EXPECT_EQ(r.igpostsim(a).view()[0], letter);
        const std::vector<std::string> all = records();
        ASSERT_EQ(all.size(), 8u);
        // The SET record's last field and the N-records'.
        EXPECT_EQ(all[1].back(), letter);
        EXPECT_EQ(all[4].back(), letter);
        EXPECT_EQ(all[7].back(), letter);
    }
}

// The subset groups after the SET group: one for a complement (its
// N-record), two for a union, an intersection, a copy and a ranked set,
// none for a product. A copy and a ranked set have their declarations'
// maps formed by elements.
TEST_F(StatementHandlers, TheImpliedSubsetGroups) {
    struct Case {
        std::string statement;
        std::vector<std::pair<int, int>> declarations;
    };
    const int n = kModelSets + 1;
    const std::vector<Case> cases{
        {"xset s = COM - MARG ;", {{n, added::COM}}},
        {"xset s = MARG union COM ;", {{added::MARG, n}, {added::COM, n}}},
        {"xset s = MARG intersect COM ;", {{n, added::MARG}, {n, added::COM}}},
        {"xset s = COM ;", {{added::COM, n}, {n, added::COM}}},
        {"xset s = COM ranked up by CA ;", {{added::COM, n}, {n, added::COM}}},
        {"xset s = MARG x COM ;", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        restart();
        start(c.statement + "\n");
        handleAccepted(1);
        const tables::RunTables& r = tables::rvinc5;
        ASSERT_EQ(r.NUMST, n);
        ASSERT_EQ(r.NUMSS, kModelDeclarations + static_cast<int>(c.declarations.size()));
        std::vector<std::string> wanted;
        const std::vector<std::string> all = records();
        ASSERT_GE(all.size(), 2u);
        wanted.push_back(all[0]);
        wanted.push_back(all[1]);
        int k = kModelDeclarations;
        for (const auto& [small, big] : c.declarations) {
            ++k;
            const std::string smallName(r.stnm(small).trimmed()), bigName(r.stnm(big).trimmed());
            const auxwrite::RecordList group{
                auxwrite::tag("ss"), auxwrite::dataRecord({integer(k), text("n", 1), integer(small), text("e", 1)}),
                auxwrite::nRecord({.subset = k, .smallSet = small, .bigSet = big, .kind = 'e',
                                   .subsetName = smallName, .supersetName = bigName})};
            for (const std::string& b : bytesOf(group)) wanted.push_back(b);
        }
        EXPECT_EQ(all, wanted);
        EXPECT_EQ(codes().front(), "st");
    }
}

// The SET record of a set, as the action writers' tests type it.
TEST_F(StatementHandlers, TheSetRecord) {
    start("xset s (c1, c2) ;\n");
    handleAccepted(1);
    auxwrite::SetRecord s;
    s.number = kModelSets + 1;
    s.name = "s";
    s.size = 2;
    s.sizeStatus = 'f';
    s.elementStatus = 'f';
    s.startCoefficient = -1;
    s.endCoefficient = -1;
    EXPECT_EQ(records(), bytesOf({auxwrite::tag("st"), auxwrite::setRecord(s)}));
    EXPECT_TRUE(exsActs);
}

// ---- SUBSET ---------------------------------------------------------------

// A declaration by numbers keeps its file and header and writes them
// after its KIND record; its map starts where the one before it ends and
// the next one starts after its small set's size bound.
TEST_F(StatementHandlers, ASubsetDeclaration) {
    start(R"(xset u1 size 2 ;
xsubset (by_numbers) u1 is subset of REG read element numbers from file INFILE header "SNUM" ;
)");
    tables::RunTables& r = tables::rvinc5;
    handleAccepted(1);
    r.ssmpst(r.NUMSS + 1) = 10;
    exs_ = newExsFile();
    handle(2);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
    const int k = r.NUMSS;
    ASSERT_EQ(k, kModelDeclarations + 1);
    EXPECT_EQ(r.ssenfn(k), 1);
    EXPECT_EQ(r.ssenhd(k).view(), "SNUM");
    EXPECT_EQ(r.ssmpst(k + 1), 10 + 2);
    const int u1 = kModelSets + 1;
    EXPECT_EQ(records(),
              bytesOf({auxwrite::tag("ss"), auxwrite::dataRecord({integer(k), text("n", 1), integer(u1), text("n", 1)}),
                       auxwrite::nRecord({.subset = k, .smallSet = u1, .bigSet = added::REG, .kind = 'n', .file = 1,
                                          .header = "SNUM", .subsetName = "u1", .supersetName = "REG"})}));
    EXPECT_TRUE(exsActs);
}

// A map start past the 4-byte range (where the map before it is placed
// at the range's end) is held at the range's end.
TEST_F(StatementHandlers, AMapStartIsHeldWithinTheFourByteRange) {
    start("xset u1 (c1, c2) ;\nxsubset u1 is subset of COM ;\n");
    tables::RunTables& r = tables::rvinc5;
    handleAccepted(1);
    r.ssmpst(r.NUMSS + 1) = std::numeric_limits<std::int32_t>::max() - 1;
    handleAccepted(2);
    EXPECT_EQ(r.ssmpst(r.NUMSS + 1), std::numeric_limits<std::int32_t>::max());
}

// ---- WRITE and DISPLAY ----------------------------------------------------

const std::string kHandlerFiles = R"(xfile (new) new1 "new1.har" ;
)";

// The internal errors of the write and display handler: its caller, its
// action code and the statement-language mode; and the write table's
// limit.
TEST_F(StatementHandlers, TheWriteHandlersChecks) {
    struct Case {
        std::string caller, code;
        bool extras;
        std::string error;
    };
    const std::vector<Case> cases{
        {"xx", "wr", true, "E-unexpected caller"},
        {"rv", "rd", true, "E-Unexpected IGTYPE"},
        {"zg", "ds", false, "E-Expect EXTRAS true"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.error);
        restart();
        start("xdisplay CA ;\n");
        extra::StatementContext context = prepared(1);
        context.extras = c.extras;
        extra::ExtraTables t = tables();
        extra::zgpe3t(c.caller, c.code, exs_, exsActs, context, t, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(testing_support::traceLine("ZGPE3T")));
        EXPECT_TRUE(records().empty());
    }
    restart();
    start(kHandlerFiles + "xwrite CA to file new1 header \"ABCD\" ;\n");
    handleAccepted(1);
    tables::rvinc5.MMNWR = tables::rvinc5.NUMWR;
    handle(2);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'MMNWR'.)")) << cap.out();
    EXPECT_TRUE(printed(testing_support::traceLine("ZGPE3T")));
}

// A write's entries: its file, header and value-type letter; one
// reference, the coefficient written (minus the set for a set); the
// display count raised by a display; the "3t" group written.
TEST_F(StatementHandlers, AWritesAndADisplaysEntries) {
    start(kHandlerFiles + R"(xwrite CA to file new1 header "ABCD" ;
xwrite (set) MARG to file new1 header "MARG" ;
xdisplay CS ;
)");
    handleAccepted(1);
    const tables::RunTables& r = tables::rvinc5;
    const int file = program::auxiliaryHead.NUMFL;
    const int writes = r.NUMWR;
    handleAccepted(2);
    ASSERT_EQ(r.NUMWR, writes + 1);
    EXPECT_EQ(r.wrfln(r.NUMWR), file);
    EXPECT_EQ(r.wrhd(r.NUMWR).view(), "ABCD");
    EXPECT_EQ(r.wrvltp(r.NUMWR).view(), "c");
    EXPECT_EQ(referencesOf(own), std::vector<std::int32_t>{written::CA});
    EXPECT_EQ(codes(), std::vector<std::string>{"3t"});
    EXPECT_TRUE(exsActs);

    exs_ = newExsFile();
    handle(3);
    ASSERT_TRUE(extra::zmsdl.STMTOK);
    EXPECT_EQ(r.wrvltp(r.NUMWR).view(), "s");
    EXPECT_EQ(r.wrhd(r.NUMWR).view(), "MARG");
    EXPECT_EQ(referencesOf(own), std::vector<std::int32_t>{-added::MARG});

    exs_ = newExsFile();
    handle(4);
    ASSERT_TRUE(extra::zmsdl.STMTOK);
    EXPECT_EQ(r.NUMWR, writes + 2);
    EXPECT_EQ(displays, 1);
    EXPECT_EQ(referencesOf(own), std::vector<std::int32_t>{written::CS});
    EXPECT_EQ(codes(), std::vector<std::string>{"3t"});
}

// The Postsim letter: the POSTSIM qualifier's, else the bracket's.
TEST_F(StatementHandlers, AWritesPostsimLetter) {
    struct Case {
        std::string statement;
        char bracket, letter;
    };
    for (const Case& c : {Case{"xdisplay CA ;", 'n', 'n'}, Case{"xdisplay CA ;", 'y', 'y'},
                          Case{"xdisplay (postsim) CA ;", 'n', 'y'}}) {
        SCOPED_TRACE(c.statement + c.bracket);
        restart();
        start(c.statement + "\n");
        extra::zmsdc2.BracketPostsim = c.bracket;
        handleAccepted(1);
        EXPECT_EQ(tables::rvinc5.igpostsim(own).view()[0], c.letter);
    }
}

// An element of a set read at run time: its run-time set's SET group and
// its declaration's subset group come before the "3t" group, with the
// statement's Postsim letter; their actions have no references.
TEST_F(StatementHandlers, ARunTimeSetBeforeTheWrite) {
    start("xdisplay (postsim) V12(\"food\") ;\n");
    tables::rvinc1.csas(added::V12).assign("a");
    handleAccepted(1);
    const tables::RunTables& r = tables::rvinc5;
    ASSERT_EQ(r.NUMIG, own + 2);
    EXPECT_EQ(r.igtp(own + 1).view(), "st");
    EXPECT_EQ(r.igtp(own + 2).view(), "ss");
    EXPECT_EQ(referencesOf(own), std::vector<std::int32_t>{added::V12});
    for (int a = own; a <= own + 2; ++a) EXPECT_EQ(r.igpostsim(a).view(), "y");
    EXPECT_EQ(r.ncsrig(own + 1) + r.ncsrig(own + 2), 0);
    EXPECT_EQ(codes(), (std::vector<std::string>{"st", "ss", "3t"}));
    const std::vector<std::string> all = records();
    ASSERT_GE(all.size(), 2u);
    EXPECT_EQ(all[1].back(), 'y');
    EXPECT_EQ(extra::nssbfi, r.NUMSS);
}

// ---- TRANSFER -------------------------------------------------------------

// A transfer to the updated version of a file that nothing updates is
// refused; one to a new file is written, with no references.
TEST_F(StatementHandlers, ATransfer) {
    start(R"(xfile old1 "old1.har" ;
xfile (new) new1 "new1.har" ;
xtransfer "ABCD" from file old1 to updated file ;
xtransfer "ABCD" from file old1 to file new1 ;
)");
    handleAll(2);
    handle(3);
    EXPECT_EQ(err.trimmed(), "");
    const std::vector<std::string> refusal{"%% Semantic problem. Nothing on file 'old1' is being",
                                           "   updated, so updated version of this file is  .",
                                           "  Hence transferring to updated version is not allowed."};
    EXPECT_EQ(terminalLines(), refusal);
    EXPECT_EQ(infLines(), refusal);
    EXPECT_FALSE(extra::zmsdl.STMTOK);
    EXPECT_FALSE(extra::pflgl.ALLOK);
    EXPECT_TRUE(records().empty());

    extra::pflgl.ALLOK = true;
    const tables::RunTables& r = tables::rvinc5;
    handle(4);
    ASSERT_TRUE(extra::zmsdl.STMTOK) << cap.out();
    EXPECT_EQ(r.ncsrig(own), 0);
    const int old1 = program::auxiliaryHead.NUMFL - 1;
    EXPECT_EQ(records(), bytesOf({auxwrite::tag("tr"), auxwrite::dataRecord({text("ABCD", 4), integer(old1),
                                                                             integer(old1 + 1)})}));
    EXPECT_TRUE(exsActs);
}

// The transfer table one entry short: refused before the parse.
TEST_F(StatementHandlers, TheTransferTablesLimit) {
    start(R"(xfile old1 "old1.har" ;
xfile (new) new1 "new1.har" ;
xtransfer "ABCD" from file old1 to file new1 ;
)");
    handleAll(2);
    tables::RunTables& r = tables::rvinc5;
    r.MMNTR = r.NUMTR;
    handle(3);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(printed("  (Parameter problem with 'MMNTR'.)")) << cap.out();
    EXPECT_TRUE(printed(testing_support::traceLine("ZGPETR")));
    EXPECT_EQ(r.trhd(r.NUMTR + 1).view(), "    ");
}

}  // namespace
