// The SUBSET statement on the small test model's tables, with sets of the
// tests' own added: declarations entered by elements and by numbers, and
// refused ones with their messages, each statement seeing the
// declarations and files that the statements before it entered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/file_statements.h"
#include "extra/parser_state.h"
#include "extra/subset_statement.h"
#include "tests/common/allocation_watch.h"
#include "tests/common/loop_signal.h"
#include "tests/extra/small_model_fixture.h"

namespace {

using extra_testing::reportsAmong;
using extra_testing::SmallModelTest;

class SubsetStatement : public SmallModelTest {
protected:
    void SetUp() override {
        SmallModelTest::SetUp();
        addSet("S1", 'n', 'f', {"a", "b"});
        addSet("S2", 'n', 'f', {"A", "b", "c"});
        addSet("S3", 'n', 'f', {"a", "b", "c", "d"});
        addSet("S4", 'n', 'f', {"x", "b", "y"});
        addSet("U1", 'n', 'u');
        // Intertemporal: elements t1 and t3 of ALLT (t0 to t3).
        addSet("I1", 'i', 'f', {"t1", "t3"});
        addSet("I2", 'i', 'f', {"T0", "t1"});
        // Made from a stem and a range: IC from 0 to 5, ID from 1 to 4,
        // IE with another stem.
        intertemporal(addSet("IC", 'i', 'i'), "t", 0, 5);
        intertemporal(addSet("ID", 'i', 'i'), "T", 1, 4);
        intertemporal(addSet("IE", 'i', 'i'), "s", 1, 4);
        const int postsim = addSet("PS", 'n', 'f', {"a"});
        tables::rvinc5.stpostsim(postsim).assign("y");
    }
    static void intertemporal(int set, const std::string& stem, int start, int end) {
        tables::RunTables& r = tables::rvinc5;
        r.stistm(set).assign(stem);
        r.stiscn(set) = 0;
        r.stiecn(set) = 0;
        r.stisin(set) = start;
        r.stiein(set) = end;
    }

    // zmsss, or zmsfl for an "xfile" statement, on statement N.
    void parse(int n) {
        const extra::StatementContext c = ready(n);
        extra::ExtraTables t = tables();
        endOfText = false;
        subsetNumber = 0;
        if (testing_support::statementOf(command::qvcm, n).starts_with("xfile ")) {
            services::FixedString information(extra::kFileInformationLength);
            int file = 0;
            extra::zmsfl(endOfText, t, file, information.field(), c, err);
        } else {
            extra::zmsss(endOfText, t, subsetNumber, kind, fileNumber, header.field(), c, err);
        }
        ASSERT_EQ(err.trimmed(), "");
    }

    bool endOfText = false;
    int subsetNumber = 0;
    char kind = ' ';
    int fileNumber = 0;
    services::FixedString header{extra::kClauseHeaderLength};
};

const std::string kElementsRead = R"(read element numbers from file infile header "ABCD")";

// Statements in order, each seeing what the ones before it entered: the
// declaration entered (its kind, file and header) or refused with its
// explanations in the INF file, the number of error reports, and the
// lines written to the terminal only.
TEST_F(SubsetStatement, DeclarationsInOrder) {
    struct Case {
        std::string statement;
        bool entered;
        std::vector<std::string> explanation{};
        int reports = 0;
        char kind = 'e';
        int file = 0;
        std::string header{};
        std::vector<std::string> terminalOnly{};
    };
    const std::vector<std::string> information{
        "Declaration of 'S1' as a SUBSET of 'S3'.", "%% Information only.",
        "    This subset relation is a consequence of earlier subset declarations."};
    const std::vector<Case> cases{
        // By elements, letter case ignored.
        {"xsubset s1 is subset of s2 ;", true},
        {"xsubset s1 is subset of s2 ;", false, {" This subset declaration has been made before."}, 1},
        {"xsubset S1 IS SUBSET OF S2 ;", false, {" This subset declaration has been made before."}, 1},
        // By numbers, from an old Header Array file.
        {"xsubset (by_numbers) u1 is subset of reg " + kElementsRead + " ;", true, {}, 0, 'n', 1, "ABCD"},
        {"xsubset (BY_ELEMENTS) s2 is subset of s3 ;", true},
        // A consequence of S1 in S2 and S2 in S3: entered after the
        // information message, which is no error.
        {"xsubset s1 is subset of s3 ;", true, information},
        {"xsubset s1 is subset of s1 ;", true,
         {"Declaration of 'S1' as a SUBSET of 'S1'.", information[1], information[2]}},
        // Elements missing from the big set, each reported by name.
        {"xsubset s4 is subset of s2 ;", false,
         {" Element 'x' of the first set is not in this set.", " Element 'y' of the first set is not in this set."},
         2},
        {"xsubset i1 is subset of allt ;", false, {" This intertemporal set has a gap in its elements."}, 1},
        {"xsubset i2 is subset of allt ;", true},
        {"xsubset s1 is subset of allt ;", false,
         {" Sets 'S1' and 'ALLT' are of different types; one is", "  intertemporal, the other is not."},
         1},
        {"xsubset ie is subset of id ;", false, {" The sets have different intertemporal elements stems."}, 1},
        {"xsubset ic is subset of id ;", false, {}, 2, 'e', 0, "",
         {" The first element of 'IC' is not in 'ID'.", " The last element of 'IC' is not in 'ID'."}},
        {"xsubset id is subset of ic ;", true},
        // The sets themselves.
        {"xsubset nosuch is subset of s2 ;", false, {" Unknown set."}, 1},
        {"xsubset ps is subset of s3 ;", false,
         {R"( This set "PS" is a Postsim one, so is  only allowed in Postsim statements.)"}, 1},
        {"xsubset reg is subset of s3 ;", false,
         {" Cannot be a subset (BY_ELEMENTS) as no elements of it have been specified."}, 1},
        {"xsubset (by_numbers) u1 is subset of allt " + kElementsRead + " ;", false,
         {" Intertemporal sets are not allowed in SUBSET (BY_NUMBERS)."}, 1, 'n', 1, "ABCD"},
        {"xsubset (by_numbers) s1 is subset of s3 " + kElementsRead + " ;", false,
         {" Cannot be 'BY_NUMBERS' as both sets have elements specified."}, 1, 'n', 1, "ABCD"},
        // The file of the element numbers.
        {"xfile (text) oldtxt ;", false},
        {"xsubset (by_numbers) u1 is subset of sreg read element numbers from file oldtxt ;", false,
         {" Header Array file expected."}, 1, 'n', 3},
        {"xsubset (by_numbers) u1 is subset of sreg read element numbers from terminal ;", false,
         {" Header Array file required here.", " Expecting 'FILE' or 'TERMINAL'."}, 2, 'n'},
        // Wrong tokens.
        {"xsubset (by_numbers) u1 is subset of sreg ;", false, {" Expecting 'READ'."}, 1, 'n'},
        {"xsubset (by_elements) (by_numbers) s1 is subset of s2 ;", false, {" Expecting name of the small set."}, 1},
        {"xsubset (by_name) s1 is subset of s2 ;", false,
         {" Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."}, 1},
        {"xsubset (by_numbers s1 is subset of s2 ;", false, {" Expecting ')'."}, 1, 'n'},
        {"xsubset s1 is subset of 3 ;", false, {" Expecting name of the big set."}, 1},
        {"xsubset s1 is subset of s2 s3 ;", false, {" Expecting ';'."}, 1},
        {"xsubset s1 is ;", false, {" Expecting 'SUBSET'."}, 1},
        {"xsubset s1 in s2 ;", false, {" Expecting 'IS'."}, 1},
        {"xsubset (by_numbers) u1 is subset of sreg read element numbers infile ;", false,
         {" Expecting 'FROM'."}, 1, 'n'},
        {"xsubset (by_numbers) u1 is subset of sreg read element numbers from file infile header abcd ;", false,
         {" Expecting a header."}, 1, 'n'},
        // An error token: the tokeniser's report only.
        {"xsubset s1 is $x subset of s2 ;", false, {" Unexpected word."}, 1},
        {"xsubset (by_numbers) u1 is subset of sreg read $y numbers ;", false, {" Unexpected word."}, 1, 'n'},
        {"xsubset ( % ) s1 is subset of s2 ;", false,
         {" Unexpected character '%'.", "   [ICHAR value is 37.]",
          " Expecting a SUBSET qualifier (BY_ELEMENTS or BY_NUMBERS)."},
         1},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        const int before = tables::rvinc5.NUMSS;
        parse(static_cast<int>(i) + 1);
        if (c.statement.starts_with("xfile ")) continue;
        EXPECT_EQ(tables::rvinc5.NUMSS, c.entered ? before + 1 : before);
        EXPECT_EQ(subsetNumber, c.entered ? before + 1 : 0);
        EXPECT_EQ(kind, c.kind);
        EXPECT_EQ(fileNumber, c.file);
        EXPECT_EQ(header.trimmed(), c.header);
        EXPECT_EQ(infLines(), c.explanation);
        const std::vector<std::string> terminal = terminalLines();
        EXPECT_EQ(reportsAmong(terminal), c.reports);
        for (const std::string& line : c.terminalOnly)
            EXPECT_TRUE(testing_support::containsRun(terminal, {line})) << line;
        EXPECT_EQ(extra::zmsdl.STMTOK, c.reports == 0);
        EXPECT_FALSE(endOfText);
    }
}

// The sets of the new declaration are written in its entry, entered or
// not; an unknown set's is 0.
TEST_F(SubsetStatement, TheEntryHoldsTheSets) {
    ASSERT_EQ(load("xsubset s4 is subset of s2 ;\nxsubset s1 is subset of nosuch ;\n"), "");
    const int n = tables::rvinc5.NUMSS + 1;
    parse(1);
    EXPECT_EQ(tables::rvinc5.ssltsn(n), setNumber("S4"));
    EXPECT_EQ(tables::rvinc5.ssbgsn(n), setNumber("S2"));
    parse(2);
    EXPECT_EQ(tables::rvinc5.ssltsn(n), setNumber("S1"));
    EXPECT_EQ(tables::rvinc5.ssbgsn(n), 0);
}

// With the element table in memory (no scratch file), the same checks.
TEST_F(SubsetStatement, ElementsFromTheTable) {
    tables::RunTables& r = tables::rvinc5;
    tables::zgtem(r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
    ASSERT_EQ(err.trimmed(), "");
    el2 = 0;
    extra::units1.EL2UN = 0;
    ASSERT_EQ(load("xsubset s4 is subset of s3 ;\nxsubset s1 is subset of s3 ;\n"), "");
    parse(1);
    EXPECT_EQ(infLines(), (std::vector<std::string>{" Element 'x' of the first set is not in this set.",
                                                    " Element 'y' of the first set is not in this set."}));
    parse(2);
    EXPECT_EQ(subsetNumber, r.NUMSS);
}

// The check of a subset of many elements acts on a signal in each of its
// loops: the big set's names taken, indexed, and the small set's looked up
// among them, each checked on its 4,096th and 8,192nd name. Stopped at
// each of those six check points (the last of them, the look-ups' second,
// comes only with a check on every step of each loop, not once before
// it), it enters nothing and gives back a few blocks of memory, not one for
// each name it holds.
TEST_F(SubsetStatement, ManyElementsStopAtASignal) {
    std::vector<std::string> names;
    for (int k = 1; k <= 10000; ++k) names.push_back("e" + std::to_string(k));
    addSet("BIG", 'n', 'f', names);
    addSet("SMALL", 'n', 'f', names);
    ASSERT_EQ(load("xsubset small is subset of big ;\n"), "");
    const int declarations = tables::rvinc5.NUMSS;
    for (int nth = 1; nth <= 6; ++nth) {
        SCOPED_TRACE(nth);
        const testing_support::Watched w = testing_support::watching(
            [&] { EXPECT_TRUE(testing_support::stoppedInLoop([&] { parse(1); }, nth)); });
        EXPECT_LE(w.freedUnwinding, 16);
        EXPECT_EQ(tables::rvinc5.NUMSS, declarations);
        EXPECT_EQ(infLines(), std::vector<std::string>{});
    }
}

// A Postsim declaration counts toward consequences only in a Postsim
// statement.
TEST_F(SubsetStatement, PostsimDeclarationsInConsequences) {
    ASSERT_EQ(load("xsubset s1 is subset of s2 ;\nxsubset s2 is subset of s3 ;\nxsubset s1 is subset of s3 ;\n"),
              "");
    parse(1);
    tables::rvinc5.sspostsim(tables::rvinc5.NUMSS).assign("y");
    parse(2);
    tables::rvinc5.sspostsim(tables::rvinc5.NUMSS).assign("n");
    infLines();
    const int before = tables::rvinc5.NUMSS;
    for (const char current : {'n', 'y'}) {
        SCOPED_TRACE(current);
        extra::zmsdc2.CurrentPostsim = current;
        parse(3);
        EXPECT_EQ(infLines().size(), current == 'y' ? 3u : 0u);
        EXPECT_EQ(subsetNumber, before + 1);
        tables::rvinc5.NUMSS = before;
    }
}

// The text ending before the statement is complete (stored directly): the
// report of the missing keyword and the end-of-text flag.
TEST_F(SubsetStatement, TheTextEndsTooEarly) {
    struct Case {
        std::string text;
        std::string explanation;
    };
    for (const Case& c : {Case{"xsubset s1 is", " Expecting 'SUBSET'."},
                          Case{"xsubset s1 is subset of s2", " Expecting ';'."},
                          Case{"xsubset (by_numbers) u1 is subset of sreg read element numbers from file infile",
                               " Expecting ';'."},
                          Case{"xsubset", " Expecting name of the small set."}}) {
        SCOPED_TRACE(c.text);
        storeDirectly({c.text});
        parse(1);
        EXPECT_TRUE(endOfText);
        EXPECT_EQ(infLines().back(), c.explanation);
        EXPECT_GE(reportsAmong(terminalLines()), 1);
    }
}

}  // namespace
