// The SET statement on the small test model's tables: sets entered with
// their sizes and listed elements (ranges expanded on the element scratch
// file), and refused ones with their messages, each statement seeing the
// sets that the statements before it entered.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "extra/name_lookups.h"
#include "extra/parser_state.h"
#include "extra/set_statement.h"
#include "platform/memory.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "tests/common/allocation_watch.h"
#include "tests/common/loop_signal.h"
#include "tests/extra/small_model_fixture.h"

namespace {

using extra_testing::reportsAmong;
using extra_testing::SmallModelTest;

class SetStatement : public SmallModelTest {
protected:
    // zmsst on statement N, after the check that the set table has room.
    void parse(int n) {
        const extra::StatementContext c = ready(n);
        services::incpar(tables::rvinc5.NUMST + 1, tables::rvinc5.MMNST, "MMNST", err);
        ASSERT_EQ(err.trimmed(), "");
        extra::ExtraTables t = tables();
        extra::zmsst(endOfText, t, setNumber, values, implied, c, err);
    }
    // The names at element positions FIRST to FIRST+COUNT-1.
    std::vector<std::string> names(int first, int count) {
        std::vector<std::string> out;
        services::FixedString buffer(12);
        for (int p = first; p < first + count; ++p) {
            tables::zmgtrc(el2, p, buffer.field(), err, 12);
            EXPECT_EQ(err.trimmed(), "");
            out.emplace_back(buffer.trimmed());
        }
        return out;
    }

    // What a test makes of a coefficient: its value type, its number of
    // arguments (the first over the set ARGUMENT), whether it is not a
    // parameter, whether its values are not in memory, its Postsim letter.
    struct CoefficientKind {
        char type = 'i';
        int arguments = 0;
        int argument = 0;
        int notParameter = 0;
        bool notInMemory = false;
        char postsim = 'n';
    };
    // The number of coefficient NAME; 0 when there is none.
    static int coefficientNumber(const std::string& name) {
        const tables::ModelTables& m = tables::rvinc1;
        for (int i = 1; i <= m.NUMCS; ++i)
            if (m.csnam(i).trimmed() == name) return i;
        return 0;
    }
    // Coefficient NAME made of kind K; answers its number.
    static int coefficientOfKind(const std::string& name, const CoefficientKind& k) {
        tables::ModelTables& m = tables::rvinc1;
        const int number = coefficientNumber(name);
        EXPECT_NE(number, 0) << name;
        if (number == 0) return 0;
        m.cstp(number).assign(std::string(1, k.type));
        m.csnind(number) = k.arguments;
        if (k.arguments > 0) m.csstn(m.csstnp(number)) = k.argument;
        m.csdif(number) = k.notParameter;
        m.csow(number) = k.notInMemory;
        m.cspostsim(number).assign(std::string(1, k.postsim));
        return number;
    }
    // The tables' one variable, V: ARGUMENTS arguments, the first over SET.
    static void variableV(int arguments, int set) {
        tables::ModelTables& m = tables::rvinc1;
        ASSERT_GE(m.MMNVC, 1);
        m.NUMVC = 1;
        m.vcnam(1).assign("V");
        m.vcnind(1) = arguments;
        m.vcstnp(1) = 1;
        m.vcstn(1) = set;
    }

    bool endOfText = false;
    int setNumber = 0;
    extra::SetActionValues values;
    extra::ImpliedSubsetValues implied;
};

// Statements in order: entered with their size, status and elements, or
// refused with their explanations in the INF file.
TEST_F(SetStatement, DefinitionsInOrder) {
    struct Case {
        std::string statement;
        bool entered;
        std::vector<std::string> explanation{};
        int reports = 0;
        int size = 0;
        char status = 'u';
        char sizeStatus = 'u';
        std::vector<std::string> elements{};
    };
    const std::vector<Case> cases{
        {"xset s1 (a, b, c) ;", true, {}, 0, 3, 'f', 'f', {"a", "b", "c"}},
        {"xset s2 () ;", true, {}, 0, 0, 'f', 'f'},
        {"xset s3 (c1 - c3, x) ;", true, {}, 0, 4, 'f', 'f', {"c1", "c2", "c3", "x"}},
        {"xset s4 (c08 - c11) ;", true, {}, 0, 4, 'f', 'f', {"c08", "c09", "c10", "c11"}},
        {"xset s5 (c8 - c11) ;", true, {}, 0, 4, 'f', 'f', {"c8", "c9", "c10", "c11"}},
        {"xset s6 (if, prod) ;", true, {}, 0, 2, 'f', 'f', {"IF", "PROD"}},
        {"xset s7 (c999999998 - c999999999) ;", true, {}, 0, 2, 'f', 'f', {"c999999998", "c999999999"}},
        {"xset s8 # Eight # SIZE 10 ;", true, {}, 0, 10, 'u', 'f'},
        {"xset s9 maximum size 10 size nosuch ;", false, {" Unknown coefficient."}, 1, 10, 'u', 'c'},
        {"xset s9 maximum size 10 size val ;", false, {" This is not an integer coefficient."}, 1, 10, 'u', 'c'},
        {"xset s9 size map ;", false, {" Set size coefficients must have no arguments."}, 1, 0, 'u', 'c'},
        // Refused.
        {"xset S1 size 3 ;", false, {" This has already been used as a set."}, 1, 3, 'u', 'f'},
        // A name too long is refused for its length only, though its first
        // 12 characters are a set's name.
        {"xset ABCDEFGHIJKL size 2 ;", true, {}, 0, 2, 'u', 'f'},
        {"xset ABCDEFGHIJKLM size 2 ;", false, {" Set names are restricted to 12 characters."}, 1, 2, 'u', 'f'},
        {"xset t (a, ) ;", false, {"Expecting a set element name."}, 1, 0, 'f', 'f'},
        {"xset t (a, A) ;", false,
         {R"( The same name (ignoring case) "A" has been used for)", "  element numbers 1 and 2 in this set."}, 1,
         2, 'f', 'f'},
        {"xset t (c1 - c1) ;", false,
         {" After the common stem, expected first integer to be less than the second."}, 1, 1, 'f', 'f'},
        {"xset t (a1 - b2) ;", false, {" Element names before and after this have no common stem."}, 1, 1, 'f', 'f'},
        {"xset t (ab - ac) ;", false,
         {" Expected digits only after common stem in names before and after this."}, 1, 1, 'f', 'f'},
        {"xset t (c1 - c) ;", false,
         {" Expected at least one digit after common stem in names before and after this."}, 1, 1, 'f', 'f'},
        {"xset t (c1 - cx2) ;", false,
         {" Expected digits only after common stem in names before and after this."}, 1, 1, 'f', 'f'},
        {"xset t (c1 - c010) ;", false,
         {" Digits before and after the common stem do not match.", "   Expected 'c1 - c10' or 'c01 - c10'"}, 1,
         1, 'f', 'f'},
        {"xset t (c1 - c1234567890) ;", false,
         {" Expected at most 9 digits after common stem in names before and after this."}, 1, 1, 'f', 'f'},
        {"xset t (c1 - c5 - c8) ;", false, {"Expecting ',' or '-' or ')' as part of list of fixed set elements."}, 1,
         0, 'f', 'f'},
        {"xset t size 0 ;", false, {" At present, size zero is not allowed."}, 1, 0, 'u', 'f'},
        {"xset t size 1234567890 ;", false, {" Set sizes are restricted to 9 characters."}, 1, 0, 'u', 'f'},
        {"xset t size 2.5 ;", false, {" Set sizes cannot contain a decimal point."}, 1, 0, 'u', 'f'},
        {"xset t maximum size 10 ;", false, {"Expecting 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."}, 1, 10, 'u'},
        {"xset t ;", false, {"Looking for information, 'MAXIMUM', 'SIZE' or '('."}, 1},
        {"xset t #info# ;", false, {"Expecting 'MAXIMUM', 'SIZE' or '('."}, 1},
        {"xset t siz 3 ;", false, {"Expecting ';' or 'READ ELEMENTS FROM ...'."}, 1},
        {"xset t #one# #two# Size 3 ;", false,
         {" More than one lot of information given.  All but the first are ignored."}, 1, 3, 'u', 'f'},
        {"xset IF (a) ;", false,
         {" IF is reserved as an operator. It cannot be used as a SET name.", " (See section 4.2.1 of QVD-2.)"},
         1},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        const tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST;
        const int tpstel = program::zgtpei.TPSTEL;
        parse(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "");
        const int n = before + 1;
        EXPECT_EQ(r.NUMST, c.entered ? n : before);
        EXPECT_EQ(setNumber, c.entered ? n : 0);
        EXPECT_EQ(r.szub(n), c.size);
        EXPECT_EQ(r.stelst(n)[0], c.status);
        EXPECT_EQ(values.SZST, c.sizeStatus);
        EXPECT_EQ(infLines(), c.explanation);
        EXPECT_EQ(reportsAmong(terminalLines()), c.reports);
        EXPECT_EQ(extra::zmsdl.STMTOK, c.reports == 0);
        EXPECT_FALSE(endOfText);
        const int written = static_cast<int>(c.elements.size());
        if (written > 0) {
            EXPECT_EQ(names(tpstel + 1, written), c.elements);
        }
        const bool listed = c.entered && c.status == 'f';
        EXPECT_EQ(program::zgtpei.TPSTEL, listed ? tpstel + c.size : tpstel);
        EXPECT_EQ(r.elad(n), listed ? tpstel + 1 : 0);
    }
}

// The name, information and size coefficient are kept in the entry.
TEST_F(SetStatement, TheEntryHoldsTheNameAndInformation) {
    ASSERT_EQ(load("xset NewSet #Some information# maximum size 7 size nosuch ;\n"), "");
    parse(1);
    const tables::RunTables& r = tables::rvinc5;
    const int n = r.NUMST + 1;
    EXPECT_EQ(r.stnm(n).trimmed(), "NewSet");
    EXPECT_EQ(r.stlb(n).trimmed(), "Some information");
    EXPECT_EQ(r.sttp(n)[0], 'n');
    EXPECT_EQ(r.szub(n), 7);
    EXPECT_EQ(values.SZCN, 0);
}

// A wrong token, and an operator word taken for the set name, are marked
// at their first character: the report line for line.
TEST_F(SetStatement, AWrongTokenIsMarkedAtItsFirstCharacter) {
    struct Case {
        std::string statement;
        int position;
        std::vector<std::string> explanation;
    };
    const std::vector<Case> cases{
        {"xset s SIZE 10 junk ;", 16, {"Expecting ';' or 'READ ELEMENTS FROM ...'."}},
        {"xset SUM (a) ;", 6,
         {" SUM is reserved as an operator. It cannot be used as a SET name.", " (See section 4.2.1 of QVD-2.)"}},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        parse(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "");
        std::vector<std::string> expected{"", " " + c.statement, std::string(static_cast<std::size_t>(c.position), ' ') + "?",
                                          " %% Semantic error in Command file statement number " +
                                              std::to_string(i + 1) + " near",
                                          "      character number " + std::to_string(c.position) + "."};
        expected.insert(expected.end(), c.explanation.begin(), c.explanation.end());
        EXPECT_EQ(terminalLines(), expected);
    }
}

// An element whose position would pass the largest record number is
// refused before it is written.
TEST_F(SetStatement, AnElementPastTheLastPositionIsRefused) {
    ASSERT_EQ(load("xset big (c1 - c9) ;\n"), "");
    const int before = tables::rvinc5.NUMST;
    program::zgtpei.TPSTEL = 2147483647;
    parse(1);
    EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
    EXPECT_EQ(tables::rvinc5.NUMST, before);
    EXPECT_EQ(setNumber, 0);
}

// Qualifiers, intertemporal ranges and READ ELEMENTS: the set's type,
// status and size with the intertemporal values and the file clause.
TEST_F(SetStatement, IntertemporalAndReadElements) {
    struct Case {
        std::string statement;
        bool entered;
        std::vector<std::string> explanation{};
        char type = 'n';
        char status = 'u';
        char sizeStatus = 'u';
        int size = 0;
        int iscn = -1, iecn = -1, start = 0, iein = 0;
        std::string stem{};
        int file = 0;
    };
    const std::string clause = R"(from file infile header "ABCD")";
    const std::vector<Case> cases{
        {"xset (INTERTEMPORAL) t1 (p[0] - p[10]) ;", true, {}, 'i', 'i', 'f', 11, 0, 0, 0, 10, "p"},
        {"xset (intertemporal) t2 size 11 (p[0] - P[10]) ;", true, {}, 'i', 'i', 'f', 11, 0, 0, 0, 10, "p"},
        {"xset (intertemporal) t3 (p[3]) ;", true, {}, 'i', 'i', 'f', 1, 0, 0, 3, 3, "p"},
        {"xset (intertemporal) t4 (p[-2] - p[2]) ;", true, {}, 'i', 'i', 'f', 5, 0, 0, -2, 2, "p"},
        {"xset (intertemporal) t5 (y2001, y2002) ;", true, {}, 'i', 'f', 'f', 2},
        {"xset (non_intertemporal) t6 read elements " + clause + " ;", true, {}, 'n', 'r', 'e', 0, -1, -1, 0, 0,
         "", 1},
        {"xset t7 size 5 read elements " + clause + " ;", true, {}, 'n', 'r', 'f', 5, -1, -1, 0, 0, "", 1},
        {"xset t8 maximum size 5 read elements " + clause + " ;", true, {}, 'n', 'r', 'e', 5, -1, -1, 0, 0, "", 1},
        // Refused.
        {"xset (intertemporal) u size 12 (p[0] - p[10]) ;", false,
         {" Number of elements 11 does not agree with set size 12 specified."}, 'i', 'u', 'f', 12, 0, 0, 0, 10},
        {"xset (intertemporal) u maximum size 20 (p[0] - p[10]) ;", false,
         {" The fixed number 11 of elements does not agree with the",
          "  MAXIMUM SIZE 20 specified. [ Use just 'SIZE', not 'MAXIMUM SIZE'. ]"},
         'i', 'u', 'f', 20, 0, 0, 0, 10},
        {"xset (intertemporal) u (p[0] - q[5]) ;", false, {" Intertemporal elements stems are different."}, 'i', 'f',
         'f', 0, 0, 0, 0, 5},
        {"xset (intertemporal) u size 10 ;", false,
         {" Intertemporal sets must either have their fixed elements", "   specified as in case (1) in section 3.1 of QVD-2,",
          "   or must have intertemporal elements as in", "   case (5) in section 3.1 of QVD-2."},
         'i', 'u', 'f', 10},
        {"xset (intertemporal) u read elements " + clause + " ;", false,
         {R"( "READ ELEMENTS" is not allowed for intertemporal sets.)", "  [See section 3.1 of QVD-2.]"}, 'i'},
        {"xset (time) u (a, b) ;", false,
         {" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'."}, 'u', 'f', 'f', 2},
        {"xset (intertemporal) u (p[-nt]) ;", false, {"Expecting integer."}, 'i'},
        // After the size, a set of an unknown type takes what others take,
        // with the messages of types other than "n".
        {"xset (time) u size 3 x ;", false,
         {" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.",
          "Expecting '(', ';' or 'READ ELEMENTS FROM ...'."},
         'u'},
        {"xset (time) u maximum size 3 ;", false,
         {" Unexpected SET qualifier. Expected 'INTERTEMPORAL' or 'NON_INTERTEMPORAL'.",
          "Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."},
         'u'},
        {"xset (intertemporal) u maximum size 3 ;", false,
         {"Expecting '(', 'SIZE <coef>' or 'READ ELEMENTS FROM ...'."}, 'i'},
        {"xset (intertemporal) u (p[+2]) ;", false, {"Expecting coefficient or integer."}, 'i'},
        {"xset (intertemporal) (u) ;", false,
         {" ( is reserved as an operator. It cannot be used as a SET name.", " (See section 4.2.1 of QVD-2.)"},
         'i'},
        {"xset (intertemporal) u (p[1] - p[2] - p[3]) ;", false,
         {"Expecting ')' as part of intertemporal element specification."}, 'i'},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        const tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST;
        const int elementsBefore = program::zgtpei.TPSTEL;
        parse(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "");
        const int n = before + 1;
        EXPECT_EQ(r.NUMST, c.entered ? n : before);
        EXPECT_EQ(infLines(), c.explanation);
        EXPECT_EQ(r.sttp(n)[0], c.type);
        if (c.explanation.empty() || c.size != 0) {
            EXPECT_EQ(r.stelst(n)[0], c.status);
            EXPECT_EQ(values.SZST, c.sizeStatus);
            EXPECT_EQ(r.szub(n), c.size);
            EXPECT_EQ(values.ISCN, c.iscn);
            EXPECT_EQ(values.IECN, c.iecn);
            EXPECT_EQ(values.start, c.start);
            EXPECT_EQ(values.IEIN, c.iein);
        }
        if (c.entered) {
            EXPECT_EQ(values.ISTEM.trimmed(), c.stem);
            EXPECT_EQ(values.fileNumber, c.file);
            EXPECT_EQ(values.header.trimmed(), c.file != 0 ? "ABCD" : "");
            // A set of fixed elements lists them after those already listed.
            EXPECT_EQ(r.elad(n), c.status == 'f' ? elementsBefore + 1 : 0);
        }
    }
}

// Coefficients in the brackets of an intertemporal range, each statement
// with coefficient NT (the model's MAP, renamed) of the case's kind and the
// parser's two Postsim states: the bound values, the size status and size
// worked out at the ")", and the checks of the coefficient (only the first
// failing one reported; its values must be in memory).
TEST_F(SetStatement, IntertemporalBoundsByCoefficient) {
    using Kind = CoefficientKind;
    struct Case {
        std::string statement;
        Kind nt{};
        char currentPostsim = 'n';
        char bracketPostsim = 'n';
        std::vector<std::string> explanation{};
        char sizeStatus = 'u';
        int size = 0;
        // The bound values; NT_ stands for NT's number.
        int iscn = -1, iecn = -1, start = 0, iein = 0;
    };
    constexpr int NT_ = -1000;
    const Kind scalar{};
    const std::string notInteger = " This is not an integer coefficient.";
    const std::vector<Case> cases{
        {"xset (intertemporal) t1 (p[0] - p[NT]) ;", scalar, 'n', 'n', {}, 'i', 0, 0, NT_, 0, 0},
        {"xset (intertemporal) t2 maximum size 20 (p[0] - p[NT]) ;", scalar, 'n', 'n', {}, 'i', 20, 0, NT_, 0, 0},
        // One bound: the end is the start.
        {"xset (intertemporal) t3 (p[NT-1]) ;", scalar, 'n', 'n', {}, 'f', 1, NT_, NT_, -1, -1},
        // One coefficient at both ends: a fixed number of elements.
        {"xset (intertemporal) t4 (p[NT-3] - p[nt+2]) ;", scalar, 'n', 'n', {}, 'f', 6, NT_, NT_, -3, 2},
        // Not a parameter, inside an xpostsim bracket.
        {"xset (intertemporal) t5 (p[-2] - p[NT]) ;", {'i', 0, 0, 1}, 'n', 'y', {}, 'i', 0, 0, NT_, -2, 0},
        // A Postsim coefficient in a Postsim statement.
        {"xset (intertemporal) t6 (p[0] - p[NT]) ;", {'i', 0, 0, 0, false, 'y'}, 'y', 'n', {}, 'i', 0, 0, NT_, 0, 0},
        // Refused.
        {"xset (intertemporal) u size 11 (p[0] - p[NT]) ;", scalar, 'n', 'n',
         {" Set size fixed but not a fixed number of elements.", "  [ Use 'MAXIMUM SIZE', not 'SIZE'. ]"}, 'f', 11, 0,
         NT_, 0, 0},
        {"xset (intertemporal) u (p[0] - p[NT]) ;", {'r'}, 'n', 'n', {notInteger}, 'i', 0, 0, NT_, 0, 0},
        {"xset (intertemporal) u (p[0] - p[NT]) ;", {'r', 1, 1, 1}, 'n', 'n', {notInteger}, 'i', 0, 0, NT_, 0, 0},
        {"xset (intertemporal) u (p[0] - p[NT]) ;", {'i', 1, 1, 1}, 'n', 'n',
         {" Set size coefficients must have no arguments."}, 'i', 0, 0, NT_, 0, 0},
        {"xset (intertemporal) u (p[0] - p[NT]) ;", {'i', 0, 0, 1}, 'n', 'n',
         {" Set size coefficients must be parameters."}, 'i', 0, 0, NT_, 0, 0},
        // A Postsim coefficient outside Postsim statements is not stored.
        {"xset (intertemporal) u (p[0] - p[NT]) ;", {'i', 0, 0, 0, false, 'y'}, 'n', 'n',
         {R"( This coefficient "NT" is a Postsim one, so is)", "  only allowed in Postsim statements."}, 'i', 0, 0, -1,
         0, 0},
        {"xset (intertemporal) u (p[0] - p[NT]) ;", {'i', 0, 0, 0, true}, 'n', 'n',
         {" Coefficient 'NT' cannot be used in the definition of", R"(  an "extra" set since it is not in memory.)"},
         'i', 0, 0, NT_, 0, 0},
        {"xset (intertemporal) u (p[0] - p[nosuch]) ;", scalar, 'n', 'n', {" Unknown coefficient."}, 'i', 0, 0, -1, 0,
         0},
        // Signs after the coefficient: "+" or "-" sets the sign and one "-"
        // may follow it; a "+" after a sign is a wrong token.
        {"xset (intertemporal) t7 (p[NT+-1]) ;", scalar, 'n', 'n', {}, 'f', 1, NT_, NT_, -1, -1},
        {"xset (intertemporal) t8 (p[NT--1]) ;", scalar, 'n', 'n', {}, 'f', 1, NT_, NT_, -1, -1},
        {"xset (intertemporal) t9 (p[NT+1]) ;", scalar, 'n', 'n', {}, 'f', 1, NT_, NT_, 1, 1},
        {"xset (intertemporal) u (p[NT-+1]) ;", scalar, 'n', 'n', {"Expecting integer."}, 'u', 0, NT_, -1, 0, 0},
        {"xset (intertemporal) u (p[NT+-+1]) ;", scalar, 'n', 'n', {"Expecting integer."}, 'u', 0, NT_, -1, 0, 0},
        {"xset (intertemporal) u (p[NT---1]) ;", scalar, 'n', 'n', {"Expecting integer."}, 'u', 0, NT_, -1, 0, 0},
        {"xset (intertemporal) u (p[0] - p[v]) ;", scalar, 'y', 'y', {" Variables are not expected here."}, 'i', 0, 0,
         -1, 0, 0},
    };
    tables::rvinc1.csnam(coefficientOfKind("MAP", scalar)).assign("NT");
    variableV(0, 0);
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement + " (case " + std::to_string(i + 1) + ")");
        const int nt = coefficientOfKind("NT", c.nt);
        const auto number = [nt](int value) { return value == NT_ ? nt : value; };
        extra::zmsdc2.CurrentPostsim = c.currentPostsim;
        extra::zmsdc2.BracketPostsim = c.bracketPostsim;
        const tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST;
        const int tpstel = program::zgtpei.TPSTEL;
        parse(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "");
        const int n = before + 1;
        const bool entered = c.explanation.empty();
        EXPECT_EQ(infLines(), c.explanation);
        EXPECT_EQ(r.NUMST, entered ? n : before);
        EXPECT_EQ(setNumber, entered ? n : 0);
        EXPECT_EQ(values.SZST, c.sizeStatus);
        EXPECT_EQ(r.szub(n), c.size);
        EXPECT_EQ(values.ISCN, number(c.iscn));
        EXPECT_EQ(values.IECN, number(c.iecn));
        EXPECT_EQ(values.start, c.start);
        EXPECT_EQ(values.IEIN, c.iein);
        EXPECT_EQ(values.SZCN, 0);
        if (entered) {
            EXPECT_EQ(r.sttp(n)[0], 'i');
            EXPECT_EQ(r.stelst(n)[0], 'i');
            EXPECT_EQ(values.ISTEM.trimmed(), "p");
            EXPECT_EQ(r.elad(n), 0);
        }
        EXPECT_EQ(program::zgtpei.TPSTEL, tpstel);
    }
}

// A statement whose text ends before its ";" (stored directly): the
// end-of-text flag with the state's message after the report, or, in the
// states without a message (after READ and before BY), the internal error.
TEST_F(SetStatement, TheTextEndsTooEarly) {
    struct Case {
        std::string statement;
        std::string message;
        std::string error{};
    };
    const std::vector<Case> cases{
        {"xset", "Expecting set name or '('."},
        {"xset (intertemporal)", "Expecting set name."},
        {"xset s", "Looking for information, 'MAXIMUM', 'SIZE' or '('."},
        {"xset s size 3", "Expecting ';' or 'READ ELEMENTS FROM ...'."},
        {"xset s maximum size 3 size", "Expecting integer coefficient name."},
        {"xset s (a, b", "Expecting ',' or '-' or ')' as part of list of fixed set elements."},
        {"xset s (a, b)", "Expecting ';'."},
        {"xset (intertemporal) t (", R"m(Expecting a set element name [or ")" if defining empty set].)m"},
        {"xset (intertemporal) t (p[0] -", "Expecting intertemporal element stem."},
        {"xset (intertemporal) t (p[NT", "Expecting '+', '-' or ']' as part of intertemporal element."},
        {"xset s = com union", "Expecting second set name as part of set complement statement."},
        {"xset s = com ranked", R"(Expecting "UP" or "DOWN" as part of Set Ranked statement.)"},
        {"xset s read", "", "E-Unexpected message state"},
        {"xset s read elements", "", "E-Unexpected message state"},
        {"xset s = com ranked up", "", "E-Unexpected message state"},
    };
    tables::rvinc1.csnam(coefficientOfKind("MAP", {})).assign("NT");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.statement);
        storeDirectly({c.statement});
        const int before = tables::rvinc5.NUMST;
        parse(1);
        EXPECT_TRUE(endOfText);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(tables::rvinc5.NUMST, before);
        EXPECT_EQ(setNumber, 0);
        if (c.error.empty()) {
            EXPECT_EQ(reportsAmong(terminalLines()), 1);
            EXPECT_EQ(infLines(), std::vector<std::string>{c.message});
        } else {
            EXPECT_TRUE(internalErrorOnBoth(terminalLines(), "ZMSST", c.error));
        }
        err.assign("");
        extra::zmsdl.STMTOK = extra::pflgl.ALLOK = true;
    }
}

// Set expressions over sets of the test's own: the new set's size, status
// and elements, its codes, and the subset declarations implied.
class SetExpression : public SetStatement {
protected:
    void SetUp() override {
        SetStatement::SetUp();
        a3 = addSet("A3", 'n', 'f', {"x", "y", "z"});
        b1 = addSet("B1", 'n', 'f', {"y"});
        xy = addSet("XY", 'n', 'f', {"x", "y"});
        yz = addSet("YZ", 'n', 'f', {"Y", "z"});
        yx = addSet("YX", 'n', 'f', {"Y", "X"});
        big = addSet("BIG", 'n', 'u');
        tables::rvinc5.szub(big) = 999999999;
        u3 = addSet("U3", 'n', 'u');
        tables::rvinc5.szub(u3) = 3;
        // Two sets whose product names a_b_c twice (from a_b and c, and
        // from a and b_c).
        sab = addSet("SAB", 'n', 'f', {"a_b", "a"});
        tbc = addSet("TBC", 'n', 'f', {"c", "b_c"});
        // Sets whose elements are read during the run.
        r4 = addSet("RD4", 'n', 'r');
        tables::rvinc5.szub(r4) = 4;
        r2 = addSet("RD2", 'n', 'r');
        tables::rvinc5.szub(r2) = 2;
        declare(b1, a3);
        declare(r2, r4);
        declare(u3, r4);
    }
    // The subset declaration SMALL in BIG.
    static void declare(int small, int big) {
        tables::RunTables& r = tables::rvinc5;
        ++r.NUMSS;
        r.ssltsn(r.NUMSS) = small;
        r.ssbgsn(r.NUMSS) = big;
    }
    int a3 = 0, b1 = 0, xy = 0, yz = 0, yx = 0, big = 0, u3 = 0, sab = 0, tbc = 0, r4 = 0, r2 = 0;
};

TEST_F(SetExpression, FormsInOrder) {
    struct Case {
        std::string statement;
        bool entered;
        std::vector<std::string> explanation{};
        char status = 'u';
        int size = 0;
        std::vector<std::string> elements{};
        int code = -1;
        // Implied declarations (small, big) by set name; "S" the new set.
        std::vector<std::pair<std::string, std::string>> declarations{};
        char kind = ' ';
        std::string error{};
    };
    const std::vector<Case> cases{
        {"xset c1 = a3 ;", true, {}, 'f', 3, {"x", "y", "z"}, -130, {{"A3", "S"}, {"S", "A3"}}, 'e'},
        {"xset c2 = a3 - b1 ;", true, {}, 'f', 2, {"x", "z"}, -100, {{"S", "A3"}}, 'e'},
        {"xset c3 = xy union yz ;", true, {}, 'f', 3, {"x", "y", "z"}, -110, {{"XY", "S"}, {"YZ", "S"}}, 'e'},
        {"xset c4 = xy intersect yz ;", true, {}, 'f', 1, {"Y"}, -120, {{"S", "XY"}, {"S", "YZ"}}, 'e'},
        {"xset c5 = xy x b1 ;", true, {}, 'f', 2, {}, -140},
        {"xset c6 = big x u3 ;", false,
         {" The element names of the sets would need 34333 MB of memory",
          "  (and as much in the scratch file of element names),",
          "  more than an element table can hold (2147483647 names)."},
         'u', 0, {}, -1, {}, ' ', "E-Insufficient memory"},
        {"xset c7 = u3 x u3 ;", true, {}, 'u', 9, {}, -140},
        {"xset c8 = big union big ;", false,
         {" Sets in set union/intersect/prod/complement/ranked", "    statements must have element names.",
          R"(   But the earlier set "BIG" has unknown elements.)",
          " Sets in set union/intersect statements must have element names.",
          "   But this set 'BIG' has unknown elements."}},
        // Refused.
        {"xset d1 = xy + yz ;", false,
         {R"( Union is not disjoint since element "Y")", "   is in both of the sets whose union is being formed."}},
        {"xset d2 = xy + yx ;", false,
         {R"( Union is not disjoint since element "Y")", "   is in both of the sets whose union is being formed.",
          R"( Union is not disjoint since element "X")", "   is in both of the sets whose union is being formed."}},
        {"xset d3 = a3 - xy ;", false, {" Set 'XY' is not a subset of set 'A3'."}},
        {"xset d4 = u3 ;", false,
         {" Sets in set equality statements must have element names.", "   But this set 'U3' has unknown elements."}},
        {"xset d5 = (all, i, a3 : x) ;", false,
         {R"( At present, sets defined by a condition are not)",
          R"(  allowed in "extra" statements (that is, those on a Command file).)"}},
        {"xset d6 = a3 ranked down by nosuch ;", false, {" Unknown coefficient or variable."}},
        {"xset d7 = a3 ranked up by map ;", false,
         {R"( This Coefficient "MAP" is not a REAL Coefficient so is not allowed here.)"}},
        {"xset d8 = a3 ranked up by val ;", false,
         {" Only Coefficients with one argument are allowed here, but", "  this Coefficient has 2 arguments."}},
        {"xset d9 = a3 y b1 ;", false, {"Expecting '-',UNION,INTERSECT,'+' in set complement/union/intersect."}},
        {"xset e1 = allt ;", false,
         {" Intertemporal sets are only allowed in SET statements", R"(  of the form "set1 = set2 ;" when an explicit qualifier)",
          R"q(   "(INTERTEMPORAL)" or "(NON_INTETEMPORAL)" is included.)q"}},
        {"xset (intertemporal) e2 = allt ;", false,
         {R"( Set statments of the form "SET (INTERTEMPORAL) set1 = set2 ;")",
          "   where set2 is an intertemporal set are not allowed."}},
        {"xset (non_intertemporal) e3 = allt ;", true, {}, 'f', 4, {"t0", "t1", "t2", "t3"}, -130},
        {"xset (intertemporal) e4 = xy union yz ;", false,
         {R"q( The set qualifier "(INTERTEMPORAL)" is not allowed in SET)q",
          "   union/interesct/prod/complement/ranked statements."}},
        {"xset e5 = sab x tbc ;", false,
         {" Unable to allocate names for elements of Set product.",
          R"( [Problem occurs with element "a" (number 2) of first)",
          R"(   set, and element "b_c" (number 2) of second set.])"}},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST, subsets = r.NUMSS, actions = r.NUMIG;
        const int tpstel = program::zgtpei.TPSTEL;
        parse(static_cast<int>(i) + 1);
        EXPECT_EQ(err.trimmed(), c.error);
        err.assign("");
        const int n = before + 1;
        EXPECT_EQ(r.NUMST, c.entered ? n : before);
        EXPECT_EQ(infLines(), c.explanation);
        if (!c.entered) {
            EXPECT_EQ(program::zgtpei.TPSTEL, tpstel);
            EXPECT_EQ(r.NUMSS, subsets);
            continue;
        }
        EXPECT_EQ(r.stelst(n)[0], c.status);
        EXPECT_EQ(r.szub(n), c.size);
        EXPECT_EQ(values.ISCN, c.code);
        EXPECT_EQ(values.IECN, c.code);
        if (!c.elements.empty()) {
            EXPECT_EQ(r.elad(n), tpstel + 1);
            EXPECT_EQ(names(tpstel + 1, c.size), c.elements);
        }
        ASSERT_EQ(r.NUMSS, subsets + static_cast<int>(c.declarations.size()));
        EXPECT_EQ(r.NUMIG, actions + static_cast<int>(c.declarations.size()));
        for (std::size_t k = 0; k < c.declarations.size(); ++k) {
            const int d = subsets + static_cast<int>(k) + 1;
            const auto number = [&](const std::string& name) { return name == "S" ? n : SmallModelTest::setNumber(name); };
            EXPECT_EQ(r.ssltsn(d), number(c.declarations[k].first));
            EXPECT_EQ(r.ssbgsn(d), number(c.declarations[k].second));
            EXPECT_EQ(r.igtp(d - subsets + actions).trimmed(), "ss");
        }
        if (!c.declarations.empty()) {
            EXPECT_EQ(implied.number, r.NUMSS);
            EXPECT_EQ(implied.kind, c.kind);
        }
    }
}

// Forms over sets whose elements are not listed: each leaves the letter
// of the form the run carries out ("u" when the run cannot place the set),
// with the size it can tell now; sizes that add up past the largest
// element count are refused before anything is entered (with memory
// enough for the rest).
TEST_F(SetExpression, FormsOverUnlistedElements) {
    const platform::MemoryOverride plenty(std::int64_t{1} << 40);
    struct Case {
        std::string statement;
        char status = 'u';
        std::int64_t size = 0;
        char sizeStatus = 'u';
        int declarations = 0;
        char kind = ' ';
        std::string error{};
    };
    const std::string read = R"( read elements from file infile header "ABCD" ;)";
    const std::vector<Case> cases{
        {"xset f1 = rd4 ;", '=', 4, '?', 2, 'e'},
        {"xset f2 = rd4 - rd2 ;", 'C', 4, 'C', 1, 'e'},
        {"xset f3 = rd4 - u3 ;", 'u', 4, 'C', 1, 'C'},
        {"xset f4 = rd4 union rd2 ;", 'U', 6, 'U', 2, 'e'},
        {"xset f5 = rd4 + xy ;", 'U', 6, 'U', 2, 'e'},
        {"xset f6 = rd4 intersect xy ;", 'I', 2, 'I', 2, 'e'},
        {"xset f7 = xy x rd4 ;", 'p', 8, 'p'},
        {"xset f8 = xy x u3 ;", 'u', 6, 'p'},
        // Unions of sets read during the run, each of 999999999 elements.
        {"xset w1 size 999999999" + read, 'r', 999999999, 'f'},
        {"xset w2 maximum size 999999999" + read, 'r', 999999999, 'e'},
        {"xset w12 = w1 union w2 ;", 'U', 1999999998, 'U', 2, 'e'},
        {"xset w3 size 999999999" + read, 'r', 999999999, 'f'},
        {"xset w123 = w12 union w3 ;", 'u', 0, 'u', 0, ' ', "E-Insufficient memory"},
        {"xset w4 = w3 + w12 ;", 'u', 0, 'u', 0, ' ', "E-Insufficient memory"},
    };
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST, subsets = r.NUMSS;
        const int tpstel = program::zgtpei.TPSTEL;
        parse(static_cast<int>(i) + 1);
        EXPECT_EQ(err.trimmed(), c.error);
        if (c.error.empty()) {
            EXPECT_EQ(infLines(), std::vector<std::string>{});
        } else {
            const std::vector<std::string> lines = infLines();
            ASSERT_EQ(lines.size(), 3u);
            EXPECT_TRUE(lines[0].starts_with(" The element names of the sets would need ")) << lines[0];
            EXPECT_EQ(lines[2], "  more than an element table can hold (2147483647 names).");
        }
        EXPECT_EQ(program::zgtpei.TPSTEL, tpstel);
        EXPECT_EQ(r.NUMSS, subsets + c.declarations);
        if (!c.error.empty()) {
            EXPECT_EQ(r.NUMST, before);
            EXPECT_EQ(setNumber, 0);
            err.assign("");
            continue;
        }
        const int n = before + 1;
        EXPECT_EQ(r.NUMST, n);
        EXPECT_EQ(r.stelst(n)[0], c.status);
        EXPECT_EQ(r.szub(n), c.size);
        EXPECT_EQ(r.sttp(n)[0], 'n');
        EXPECT_EQ(r.elad(n), 0);
        EXPECT_EQ(values.SZST, c.sizeStatus);
        if (c.declarations > 0) {
            EXPECT_EQ(implied.number, r.NUMSS);
            EXPECT_EQ(implied.kind, c.kind);
        }
    }
}

// Sets ranked by a variable or by a Postsim coefficient (the model's VAL,
// renamed VALUE_BY_COM, of one argument): allowed only in Postsim
// statements, the variable with one argument, each over the ranked set.
// IEIN is the coefficient's number, or minus the variable's, refused or
// not. A message too long for a line breaks between its pieces.
TEST_F(SetExpression, RankedByAVariableOrAPostsimCoefficient) {
    struct Case {
        std::string statement;
        char currentPostsim;
        char coefficientPostsim = 'n';
        int variableArguments = 1;
        // The set over which the coefficient and V range.
        std::string over = "A3";
        std::vector<std::string> explanation{};
        char coefficientType = 'r';
    };
    const std::vector<Case> cases{
        {"xset r1 = a3 ranked up by v ;", 'y'},
        {"xset r2 = a3 ranked down by value_by_com ;", 'y', 'y'},
        // Refused.
        {"xset u = a3 ranked up by v ;", 'n', 'n', 1, "A3",
         {R"( This variable "V" is only allowed in Postsim statements.)"}},
        {"xset u = a3 ranked up by v ;", 'y', 'n', 2, "A3",
         {" Only variables with one argument are allowed here, but", "  this variable has 2 arguments."}},
        {"xset u = a3 ranked up by v ;", 'y', 'n', 1, "XY",
         {R"( The argument of this variable does not range over the set "A3".)"}},
        {"xset u = a3 ranked up by value_by_com ;", 'n', 'y', 1, "A3",
         {R"( This coefficient "VALUE_BY_COM" is a Postsim one, so is)", "  only allowed in Postsim statements."}},
        {"xset u = a3 ranked up by value_by_com ;", 'y', 'y', 1, "XY",
         {R"( The argument of this Coefficient does not range over the set "A3".)"}},
        {"xset u = a3 ranked up by value_by_com ;", 'n', 'n', 1, "A3",
         {R"( This Coefficient "VALUE_BY_COM" is not a REAL Coefficient)", " so is not allowed here."}, 'i'},
    };
    const int val = coefficientOfKind("VAL", {});
    tables::rvinc1.csnam(val).assign("VALUE_BY_COM");
    ASSERT_EQ(load(commandFileOf(cases)), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement + " (case " + std::to_string(i + 1) + ")");
        const int over = SmallModelTest::setNumber(c.over);
        coefficientOfKind("VALUE_BY_COM", {c.coefficientType, 1, over, 0, false, c.coefficientPostsim});
        variableV(c.variableArguments, over);
        extra::zmsdc2.CurrentPostsim = c.currentPostsim;
        tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST, subsets = r.NUMSS;
        parse(static_cast<int>(i) + 1);
        ASSERT_EQ(err.trimmed(), "");
        const bool entered = c.explanation.empty();
        EXPECT_EQ(infLines(), c.explanation);
        EXPECT_EQ(values.ISCN, -210);
        EXPECT_EQ(values.IECN, -210);
        EXPECT_EQ(values.start, a3);
        EXPECT_EQ(values.IEIN, c.statement.ends_with("by v ;") ? -1 : val);
        EXPECT_EQ(values.ISTEM.trimmed(), c.statement.find(" down ") != std::string::npos ? "d" : "u");
        EXPECT_EQ(r.NUMST, entered ? before + 1 : before);
        EXPECT_EQ(r.NUMSS, entered ? subsets + 2 : subsets);
        if (entered) {
            EXPECT_EQ(setNumber, before + 1);
            EXPECT_EQ(r.stelst(setNumber)[0], 'R');
            EXPECT_EQ(r.szub(setNumber), 3);
            EXPECT_EQ(values.SZST, '?');
        }
    }
}

// A size coefficient whose values are not in memory cannot size a set.
TEST_F(SetStatement, ASizeCoefficientNotInMemoryIsRefused) {
    tables::ModelTables& m = tables::rvinc1;
    const int map = coefficientNumber("MAP");
    ASSERT_NE(map, 0);
    m.csnind(map) = 0;
    m.csow(map) = true;
    ASSERT_EQ(load("xset s size map ;\n"), "");
    const int before = tables::rvinc5.NUMST;
    parse(1);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(values.SZST, 'c');
    EXPECT_EQ(values.SZCN, map);
    EXPECT_EQ(infLines(), (std::vector<std::string>{" Coefficient 'MAP' cannot be used in the definition of",
                                                     R"(  an "extra" set since it is not in memory.)"}));
    EXPECT_EQ(tables::rvinc5.NUMST, before);
}

// A set ranked by a real coefficient of one argument over its set: the
// codes, the direction and the two declarations; refused while the
// coefficient's values are not in memory.
TEST_F(SetExpression, RankedByACoefficient) {
    tables::ModelTables& m = tables::rvinc1;
    const int val = coefficientNumber("VAL");
    ASSERT_NE(val, 0);
    m.csnind(val) = 1;
    m.csstn(m.csstnp(val)) = a3;
    m.csow(val) = false;
    ASSERT_EQ(load("xset r1 = a3 ranked down by val ;\nxset r2 = a3 ranked up by val ;\n"), "");
    tables::RunTables& r = tables::rvinc5;
    const int subsets = r.NUMSS;
    parse(1);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(setNumber, r.NUMST);
    EXPECT_EQ(r.stelst(setNumber)[0], 'R');
    EXPECT_EQ(r.szub(setNumber), 3);
    EXPECT_EQ(values.ISCN, -210);
    EXPECT_EQ(values.start, a3);
    EXPECT_EQ(values.IEIN, val);
    EXPECT_EQ(values.ISTEM.trimmed(), "d");
    EXPECT_EQ(values.SZST, '?');
    EXPECT_EQ(r.NUMSS, subsets + 2);
    m.csow(val) = true;
    const int sets = r.NUMST;
    parse(2);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(infLines(), (std::vector<std::string>{" Coefficient 'VAL' cannot be used in the definition of",
                                                     R"(  an "extra" set since it is not in memory.)"}));
    EXPECT_EQ(r.NUMST, sets);
    EXPECT_EQ(r.NUMSS, subsets + 2);
}

// The memory a list's names need is worked out from their number before
// any is written: 12 bytes a name in the run's element table (and as many
// in the element file). A range that needs more than the memory available
// (a limit the test sets) is refused with the statement and the amount,
// nothing written; with memory enough its names go to the element file a
// block at a time, and a list of them with a "," is checked for a name
// used twice.
TEST_F(SetStatement, LargeRangesAgainstTheMemoryAvailable) {
    ASSERT_EQ(load("xset big (c1 - c100000) ;\nxset big (c1 - c100000) ;\nxset dup (c1 - c70000, C5) ;\n"), "");
    tables::RunTables& r = tables::rvinc5;
    const int sets = r.NUMST;
    const int tpstel = program::zgtpei.TPSTEL;
    const std::uintmax_t el2Size = std::filesystem::file_size("model.el2");
    {
        const platform::MemoryOverride scarce(1 << 20);
        parse(1);
        EXPECT_EQ(err.trimmed(), "E-Insufficient memory");
        EXPECT_EQ(infLines(), (std::vector<std::string>{" The element names of the sets would need 2 MB of memory",
                                                         "  (and as much in the scratch file of element names),",
                                                         "  but only 1 MB of memory is available."}));
        const std::vector<std::string> terminal = terminalLines();
        EXPECT_NE(std::find(terminal.begin(), terminal.end(), " xset big (c1 - c100000) ;"), terminal.end());
        EXPECT_NE(std::find(terminal.begin(), terminal.end(), "  (E-Insufficient memory)"), terminal.end());
        EXPECT_EQ(r.NUMST, sets);
        EXPECT_EQ(program::zgtpei.TPSTEL, tpstel);
        // Only the list's first name, written before the range was seen.
        EXPECT_LE(std::filesystem::file_size("model.el2"), el2Size + 12);
        err.clear();
    }
    const platform::MemoryOverride plenty(std::int64_t{64} << 20);
    parse(2);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(r.NUMST, sets + 1);
    EXPECT_EQ(r.szub(sets + 1), 100000);
    EXPECT_EQ(program::zgtpei.TPSTEL, tpstel + 100000);
    EXPECT_EQ(names(tpstel + 1, 3), (std::vector<std::string>{"c1", "c2", "c3"}));
    EXPECT_EQ(names(tpstel + 4095, 3), (std::vector<std::string>{"c4095", "c4096", "c4097"}));
    EXPECT_EQ(names(tpstel + 99999, 2), (std::vector<std::string>{"c99999", "c100000"}));
    parse(3);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(r.NUMST, sets + 1);
    EXPECT_EQ(infLines(), (std::vector<std::string>{R"( The same name (ignoring case) "C5" has been used for)",
                                                     "  element numbers 5 and 70001 in this set."}));
}

// The memory check of a list with a "," counts the room of its duplicate
// check too (the names in one array and the hash table, about as much
// again): with memory for the names alone (840 kB) but not for the check
// as well, the statement is refused before the check; with memory for
// both, the check finds the name used twice.
TEST_F(SetStatement, TheDuplicateCheckOfALargeListNeedsItsRoom) {
    ASSERT_EQ(load("xset dup (c1 - c70000, C5) ;\n"), "");
    const tables::RunTables& r = tables::rvinc5;
    const int sets = r.NUMST;
    struct Case {
        std::int64_t available;
        std::string error;
        std::vector<std::string> inf;
    };
    const std::vector<Case> cases{
        {1 << 20, "E-Insufficient memory",
         {" The element names of the sets would need 2 MB of memory", "  but only 1 MB of memory is available."}},
        {2 << 20, "",
         {R"( The same name (ignoring case) "C5" has been used for)", "  element numbers 5 and 70001 in this set."}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.available);
        const platform::MemoryOverride limit(c.available);
        parse(1);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_EQ(infLines(), c.inf);
        EXPECT_EQ(r.NUMST, sets);
        err.clear();
    }
}

// The duplicate check of a list of a million names reads them back into
// an array a block at a time, and fills its table, with no more than a few
// MB of fresh memory from one check point to the next; the name used
// twice is found.
TEST_F(SetStatement, TheDuplicateCheckOfManyNamesTakesAFewMegabytesOfFreshMemoryBetweenTwoCheckPoints) {
    ASSERT_EQ(load("xset dup (d1 - d1000000, D7) ;\n"), "");
    const platform::MemoryOverride plenty(std::int64_t{64} << 20);
    EXPECT_LE(testing_support::mostFreshMemoryBetweenChecks([&] { parse(1); }), testing_support::kFewFreshMegabytes);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(infLines(), (std::vector<std::string>{R"( The same name (ignoring case) "D7" has been used for)",
                                                     "  element numbers 7 and 1000001 in this set."}));
}

// A statement of many names acts on a signal in each loop that makes or
// checks them: a range's names on their way to the element file, a block
// at a time; a list's names read back for the duplicate check, a block at
// a time, and entered in it; the names of a set expression indexed and
// looked up among the other operand's. Stopped, it enters nothing and
// gives back a few blocks of memory, not one for each name it holds; a
// range leaves the blocks written before the signal.
TEST_F(SetStatement, ManyNamesStopAtASignal) {
    // S, a subset of A (as an intersection with it), for the complement.
    ASSERT_EQ(load("xset a (a1 - a5000) ;\nxset b (a1, a2) ;\nxset s = a intersect b ;\nxset big (c1 - c10000) ;\n"
                   "xset dup (d1 - d5000, d1) ;\nxset c = a - s ;\nxset u = b union a ;\nxset v = a union b ;\n"
                   "xset i = a intersect b ;\n"),
              "");
    for (int n = 1; n <= 3; ++n) parse(n);
    ASSERT_EQ(err.trimmed(), "");
    const tables::RunTables& r = tables::rvinc5;
    const int sets = r.NUMST;
    const int tpstel = program::zgtpei.TPSTEL;
    struct Case {
        std::string name;
        int statement, nth;
        // The names of the element file beyond the sets', when checked.
        int beyond = -1;
    };
    const std::vector<Case> cases{{"range", 4, 1, 1},
                                  {"range, a block written", 4, 2, 1 + 4096},
                                  {"list, read back", 5, 3},
                                  {"list, checked", 5, 4},
                                  {"complement", 6, 1},
                                  {"union, names looked up", 7, 1},
                                  {"union, names taken for the index", 8, 1},
                                  {"union, names indexed", 8, 2},
                                  {"intersection", 9, 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const testing_support::Watched w = testing_support::watching(
            [&] { EXPECT_TRUE(testing_support::stoppedInLoop([&] { parse(c.statement); }, c.nth)); });
        EXPECT_LE(w.freedUnwinding, 16);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(infLines(), std::vector<std::string>{});
        EXPECT_EQ(r.NUMST, sets);
        EXPECT_EQ(program::zgtpei.TPSTEL, tpstel);
        if (c.beyond >= 0) {
            EXPECT_EQ(std::filesystem::file_size("model.el2"), 12u * (tpstel + c.beyond));
        }
    }
}

// During the phase the sets are looked up by name through an index beside
// the set table: the results and messages are those of a search one by
// one, and a lookup costs the same however many sets the table holds (the
// names examined, counted by the lookups' counting hook).
TEST_F(SetStatement, SetNamesThroughTheIndex) {
    const extra::SetNameIndex index(tables::rvinc5.stnm);
    ASSERT_EQ(load("xset n1 (a) ;\nxset N1 (b) ;\nxset n2 = N1 ;\nxset n3 = nosuch ;\n"), "");
    const tables::RunTables& r = tables::rvinc5;
    const int sets = r.NUMST;
    parse(1);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(r.NUMST, sets + 1);
    parse(2);
    EXPECT_EQ(infLines(), (std::vector<std::string>{" This has already been used as a set."}));
    EXPECT_EQ(r.NUMST, sets + 1);
    parse(3);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(r.NUMST, sets + 2);
    EXPECT_EQ(values.start, sets + 1);
    parse(4);
    EXPECT_EQ(infLines(), (std::vector<std::string>{" Unknown set."}));
    EXPECT_EQ(r.NUMST, sets + 2);
}

TEST(SetNameIndexTest, ALookupCostsTheSameHoweverManySets) {
    constexpr int kSets = 20000;
    tables::TextArray<12> stnm;
    ASSERT_EQ(stnm.allocate({kSets}), 0);
    // The sets entered one by one, each looked up (as a new set's name is)
    // before it is entered; the names each lookup examined.
    const auto enterAll = [&stnm](std::vector<std::int64_t>& costs) {
        for (int n = 1; n <= kSets; ++n) {
            const std::string name = "S" + std::to_string(n);
            const std::int64_t before = extra::setNamesExamined();
            EXPECT_EQ(extra::findSetName(name, n - 1, stnm), 0);
            costs.push_back(extra::setNamesExamined() - before);
            stnm(n).assign(name);
        }
    };
    std::vector<std::int64_t> indexed;
    {
        const extra::SetNameIndex index(stnm);
        enterAll(indexed);
        // Found as one by one: the first of a name, case ignored.
        EXPECT_EQ(extra::findSetName("s1", kSets, stnm), 1);
        EXPECT_EQ(extra::findSetName("S19999", kSets, stnm), 19999);
        EXPECT_EQ(extra::findSetName("S20001", kSets, stnm), 0);
        EXPECT_EQ(extra::findSetName("S1", 0, stnm), 0);
    }
    // The set entered last indexed, and the name looked for.
    EXPECT_LE(*std::max_element(indexed.begin(), indexed.end()), 2);
    // Without the index each lookup examines every set.
    EXPECT_EQ(extra::findSetName("S19999", kSets, stnm), 19999);
    const std::int64_t before = extra::setNamesExamined();
    EXPECT_EQ(extra::findSetName("S20001", kSets, stnm), 0);
    EXPECT_EQ(extra::setNamesExamined() - before, kSets);
}

}  // namespace
