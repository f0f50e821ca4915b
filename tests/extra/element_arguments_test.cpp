// Element arguments: an element of a set that lists its elements, the
// run-time sets "S@..." that stand for elements of sets read at run time
// (with their declaration, actions and element record), their reuse, the
// type and Postsim rules, the names on a collision, the sets that cannot
// take an element argument, and the limits of the tables.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/element_arguments.h"
#include "extra/parser_state.h"
#include "run_records/shared_records.h"
#include "stores/direct_records.h"
#include "stores/value_stores.h"
#include "tests/extra/model_statement_fixture.h"

namespace {

namespace added = extra_testing::added;

class ElementArguments : public extra_testing::ModelStatementTest {
protected:
    void SetUp() override {
        ModelStatementTest::SetUp();
        load("xdisplay V12(\"food\") ;\n");
        if (HasFatalFailure()) return;
        context_ = prepared(1);
        sets_ = tables::rvinc5.NUMST;
        subsets_ = tables::rvinc5.NUMSS;
        actions_ = tables::rvinc5.NUMIG;
        elements_ = program::zgtpei.TPSTEL;
    }

    // The set and position of element NAME for declared set P.
    std::pair<int, int> place(const std::string& name, int p, char postsim = 'n') {
        int set = -1, position = -1;
        err.clear();
        extra::zmscen(name, p, postsim, context_, tables::rvinc5, set, position, err);
        return {set, position};
    }
    // The element name of position N, from the EL2 file.
    std::string element(int n) {
        services::FixedString name(12);
        tables::zmgtrc(extra::units1.EL2UN, n, name.field(), err, 12);
        return std::string(name.trimmed());
    }
    // The actions added since the start.
    std::vector<std::string> addedActions() const {
        std::vector<std::string> out;
        for (int i = actions_ + 1; i <= tables::rvinc5.NUMIG; ++i) out.emplace_back(tables::rvinc5.igtp(i).view());
        return out;
    }
    // The subset declarations added since the start, as "small<big".
    std::vector<std::string> addedDeclarations() const {
        std::vector<std::string> out;
        const tables::RunTables& r = tables::rvinc5;
        for (int i = subsets_ + 1; i <= r.NUMSS; ++i)
            out.push_back(std::string(r.stnm(r.ssltsn(i)).trimmed()) + "<" + std::string(r.stnm(r.ssbgsn(i)).trimmed()));
        return out;
    }

    int sets_ = 0, subsets_ = 0, actions_ = 0, elements_ = 0;
};

// An element of a set that lists its elements, in either case; a name
// that is not one of them.
TEST_F(ElementArguments, AnElementOfAListedSet) {
    EXPECT_EQ(place("c2", added::COM), std::make_pair(added::COM, 2));
    EXPECT_EQ(place("C3", added::COM), std::make_pair(added::COM, 3));
    EXPECT_EQ(place("c3", added::MARG), std::make_pair(added::MARG, 2));
    EXPECT_EQ(reports(terminalLines()), 0);
    EXPECT_EQ(place("c2", added::MARG), std::make_pair(0, 0));
    EXPECT_EQ(err.trimmed(), "");
    const std::vector<std::string> lines = terminalLines();
    EXPECT_EQ(reports(lines), 1);
    EXPECT_EQ(lines.back(), " Expected an element of the set 'MARG'.");
    EXPECT_EQ(infLines().back(), " Expected an element of the set 'MARG'.");
    EXPECT_EQ(tables::rvinc5.NUMST, sets_);
    EXPECT_TRUE(addedActions().empty());
}

// The first use of an element of a set read at run time makes its set:
// one listed element after the others, the declared set's type, its
// declaration and the two actions; the intertemporal set of one element
// "food" is passed over. A second use finds it and adds nothing; the same
// element for another set adds only a declaration.
TEST_F(ElementArguments, ARunTimeSetAndItsReuse) {
    const int N = sets_ + 1;
    EXPECT_EQ(place("food", added::MOB), std::make_pair(N, 1));
    const tables::RunTables& r = tables::rvinc5;
    EXPECT_EQ(r.NUMST, N);
    EXPECT_EQ(r.stnm(N).trimmed(), "S@food");
    EXPECT_EQ(r.szub(N), 1);
    EXPECT_EQ(r.stelst(N).view(), "f");
    EXPECT_EQ(r.sttp(N).view(), "n");
    EXPECT_EQ(r.elad(N), elements_ + 1);
    EXPECT_EQ(program::zgtpei.TPSTEL, elements_ + 1);
    EXPECT_EQ(element(elements_ + 1), "food");
    EXPECT_EQ(r.stelfn(N), 0);
    EXPECT_EQ(r.stelhd(N).view(), "    ");
    EXPECT_EQ(r.stiscn(N), -1);
    EXPECT_EQ(r.stiecn(N), -1);
    EXPECT_EQ(r.stisin(N), 0);
    EXPECT_EQ(r.stiein(N), 0);
    EXPECT_EQ(r.stistm(N).trimmed(), "");
    EXPECT_EQ(r.stlb(N).trimmed(), "Set S@food      for element food");
    EXPECT_EQ(addedDeclarations(), std::vector<std::string>{"S@food<MOB"});
    EXPECT_EQ(r.ssenfn(r.NUMSS), 0);
    EXPECT_EQ(r.ssenhd(r.NUMSS).view(), "    ");
    EXPECT_EQ(addedActions(), (std::vector<std::string>{"st", "ss"}));

    EXPECT_EQ(place("FOOD", added::MOB), std::make_pair(N, 1));
    EXPECT_EQ(r.NUMST, N);
    EXPECT_EQ(addedActions().size(), 2u);

    EXPECT_EQ(place("food", added::SUBM), std::make_pair(N, 1));
    EXPECT_EQ(addedDeclarations(), (std::vector<std::string>{"S@food<MOB", "S@food<SUBM"}));
    EXPECT_EQ(addedActions(), (std::vector<std::string>{"st", "ss", "ss"}));
    EXPECT_EQ(r.NUMST, N);
    EXPECT_EQ(reports(terminalLines()), 0);
}

// The ranked sets take element arguments like the sets read at run time.
TEST_F(ElementArguments, ARankedSet) {
    EXPECT_EQ(place("r1", added::RNK), std::make_pair(sets_ + 1, 1));
    EXPECT_EQ(tables::rvinc5.stnm(sets_ + 1).trimmed(), "S@r1");
    EXPECT_EQ(addedDeclarations(), std::vector<std::string>{"S@r1<RNK"});
}

// A Postsim set of one element serves only Postsim statements.
TEST_F(ElementArguments, APostsimSetOfOneElement) {
    EXPECT_EQ(place("fish", added::MOB, 'y'), std::make_pair(added::PFISH, 1));
    EXPECT_EQ(addedDeclarations(), std::vector<std::string>{"PFISH<MOB"});
    EXPECT_EQ(place("fish", added::MOB, 'y'), std::make_pair(added::PFISH, 1));
    EXPECT_EQ(addedActions(), std::vector<std::string>{"ss"});
    EXPECT_EQ(place("fish", added::MOB, 'n'), std::make_pair(sets_ + 1, 1));
    EXPECT_EQ(tables::rvinc5.stnm(sets_ + 1).trimmed(), "S@fish");
}

// The sets that cannot take an element argument: intertemporal sets
// (also one of elements read at run time), a set without elements; none
// is added.
TEST_F(ElementArguments, SetsWithoutElementArguments) {
    const std::string intertemporal = " Intertemporal elements of intertemporal sets are not";
    const std::string section = "  allowed as arguments. See section 4.2.4 of QVD-2.";
    struct Case {
        int set;
        std::vector<std::string> message;
    };
    for (const Case& c : {Case{added::TIME, {intertemporal, section}}, Case{added::CPY, {intertemporal, section}},
                          Case{added::REG, {" No elements of the set 'REG' have been declared."}}}) {
        SCOPED_TRACE(c.set);
        EXPECT_EQ(place("t1", c.set), std::make_pair(0, 0));
        EXPECT_EQ(err.trimmed(), "");
        const std::vector<std::string> lines = terminalLines();
        EXPECT_EQ(reports(lines), 1);
        EXPECT_TRUE(testing_support::containsRun(lines, c.message));
    }
    EXPECT_EQ(tables::rvinc5.NUMST, sets_);
    EXPECT_TRUE(addedActions().empty());
}

// An element status the parsers do not know is an internal error.
TEST_F(ElementArguments, AnUnknownElementStatus) {
    place("a", added::ODD);
    EXPECT_EQ(err.trimmed(), "E-Unexpected STELST");
    const std::vector<std::string> lines = terminalLines();
    EXPECT_TRUE(testing_support::containsRun(lines, {" %% STELST(EXSETN)=x"}));
    EXPECT_TRUE(internalErrorOnBoth(lines, "ZMSCEN", "E-Unexpected STELST"));
}

// Run-time set names: "S@" and the element name's first 10 characters;
// on a collision (letter case ignored) the first free name of "S@xxxxx"
// with a number in place of its last characters, whatever the element.
TEST_F(ElementArguments, NamesOnACollision) {
    tables::RunTables& r = tables::rvinc5;
    struct Case {
        std::string element;
        std::vector<std::string> taken;
        std::string name;
    };
    // Each case sees the sets named by the cases before it.
    const std::vector<Case> cases{
        {"abcdefghijkl", {}, "S@abcdefghij"},
        {"abcdefghijkm", {}, "S@xxxx1"},
        {"food", {"s@FOOD", "S@xxxx2", "S@XXXX3", "S@xxxx4", "S@xxxx5", "S@xxxx6", "S@xxxx7", "S@xxxx8", "S@xxxx9"},
         "S@xxx10"},
        {"a", {"S@a"}, "S@xxx11"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.element);
        for (std::size_t i = 0; i < c.taken.size(); ++i) r.stnm(static_cast<int>(i) + 1).assign(c.taken[i]);
        const int N = r.NUMST + 1;
        EXPECT_EQ(place(c.element, added::MOB), std::make_pair(N, 1));
        EXPECT_EQ(r.stnm(N).trimmed(), c.name);
        EXPECT_EQ(r.stlb(N).trimmed(), "Set " + (c.name + std::string(12 - c.name.size(), ' ')) + "for element " +
                                             c.element);
    }
}

// The limits of the set, action and subset tables.
TEST_F(ElementArguments, TheLimitsOfTheTables) {
    tables::RunTables& r = tables::rvinc5;
    struct Case {
        std::string name;
        std::int32_t* limit;
        std::int32_t* count;
    };
    for (const Case& c : {Case{"MMNST", &r.MMNST, &r.NUMST}, Case{"MMNIG", &r.MMNIG, &r.NUMIG},
                          Case{"MMNSS", &r.MMNSS, &r.NUMSS}}) {
        SCOPED_TRACE(c.name);
        const std::int32_t kept = *c.limit;
        *c.limit = *c.count;
        place("other" + c.name, added::MOB);
        EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
        const std::vector<std::string> lines = terminalLines();
        EXPECT_TRUE(testing_support::containsRun(lines, {" (Parameter problem with '" + c.name + "'.)"}));
        EXPECT_TRUE(testing_support::containsRun(lines, {"  (ERROR RETURN FROM ROUTINE: ZMSCEN)"}));
        *c.limit = kept;
    }
}

// Without the EL2 file, the element table: a run-time set's element in it
// within its limit; every name of a run-time set taken.
class ElementTable : public testing_support::CapturedRunTest {};

TEST_F(ElementTable, AllNamesTaken) {
    extra::units1 = extra::ParserUnits{};
    extra::pflgl.SEMCHK = extra::pflgl.ALLOK = true;
    tables::RunTables& r = tables::rvinc5;
    r = tables::RunTables{};
    const int sets = 1 + 100000;
    tables::allst("p", sets + 1, err);
    tables::allss("p", 2, err);
    tables::allig(4, err);
    ASSERT_EQ(err.trimmed(), "");
    r.NUMST = sets;
    r.stnm(1).assign("MOB");
    r.stelst(1).assign("r");
    r.sttp(1).assign("n");
    r.stnm(2).assign("S@a");
    for (int n = 1; n <= 99999; ++n) {
        const std::string digits = std::to_string(n);
        r.stnm(n + 2).assign("S@" + std::string(5 - digits.size(), 'x') + digits);
    }
    tables::rvinc3 = tables::ElementNames{};
    tables::rvinc3.MMEL = 1;
    tables::rvinc3.stel.allocate({1});
    program::zgtpei.TPSTEL = 0;
    const extra::StatementContext none;
    int set = 0, position = 0;
    extra::zmscen("a", 1, 'n', none, r, set, position, err);
    EXPECT_EQ(err.trimmed(), "E - Element set names exhausted");
    EXPECT_EQ(tables::rvinc3.stel(1).trimmed(), "a");
    const std::vector<std::string> lines = testing_support::lines(cap.out());
    EXPECT_TRUE(testing_support::containsRun(lines, {"  Too many elements of run-time sets used in ZEMLO Input file"}));
    EXPECT_FALSE(testing_support::adviceWritten(cap.out()));

    // The element table is full.
    err.clear();
    r.NUMST = 1;
    extra::zmscen("b", 1, 'n', none, r, set, position, err);
    EXPECT_EQ(err.trimmed(), "E-Parameter value problem");
    EXPECT_TRUE(testing_support::containsRun(testing_support::lines(cap.out()), {"  (Parameter problem with 'MMSTEL'.)"}));
    r = tables::RunTables{};
    tables::rvinc3 = tables::ElementNames{};
    program::zgtpei.TPSTEL = 0;
}

}  // namespace
