// The SET statement on the small test model's tables: sets entered with
// their sizes and listed elements (ranges expanded on the element scratch
// file), and refused ones with their messages, each statement seeing the
// sets that the statements before it entered.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/parser_state.h"
#include "extra/set_statement.h"
#include "program/records/shared_records.h"
#include "services/assertions.h"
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
    std::string text;
    for (const Case& c : cases) text += c.statement + "\n";
    ASSERT_EQ(load(text), "");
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
    std::string text;
    for (const Case& c : cases) text += c.statement + "\n";
    ASSERT_EQ(load(text), "");
    for (std::size_t i = 0; i < cases.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(c.statement);
        const tables::RunTables& r = tables::rvinc5;
        const int before = r.NUMST;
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
            EXPECT_EQ(r.elad(n), c.status == 'f' ? r.elad(n) : 0);
        }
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
        tables::RunTables& r = tables::rvinc5;
        ++r.NUMSS;
        r.ssltsn(r.NUMSS) = b1;
        r.ssbgsn(r.NUMSS) = a3;
    }
    int a3 = 0, b1 = 0, xy = 0, yz = 0, yx = 0, big = 0, u3 = 0;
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
        {"xset c6 = big x u3 ;", false, {}, 'u', 0, {}, -1, {}, ' ', "E-Insufficient memory"},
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
    };
    std::string text;
    for (const Case& c : cases) text += c.statement + "\n";
    ASSERT_EQ(load(text), "");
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

// A size coefficient whose values are not in memory cannot size a set.
TEST_F(SetStatement, ASizeCoefficientNotInMemoryIsRefused) {
    tables::ModelTables& m = tables::rvinc1;
    int map = 0;
    for (int k = 1; k <= m.NUMCS; ++k)
        if (m.csnam(k).trimmed() == "MAP") map = k;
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
    int val = 0;
    for (int k = 1; k <= m.NUMCS; ++k)
        if (m.csnam(k).trimmed() == "VAL") val = k;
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

}  // namespace
