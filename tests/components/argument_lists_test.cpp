// Argument lists in brackets: sets and quoted elements, the colon form,
// every error with its line, marker and message, lists over several words;
// positions carried up subset chains; component numbers from positions.
#include "components/argument_lists.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "services/numbering.h"
#include "tests/components/terminal_lines.h"
#include "tests/common/capture.h"

namespace {

using Lines = std::vector<std::string>;

// What clas gave for a list.
struct ArgumentList {
    int narg = -1;
    std::vector<std::int32_t> argset;
    std::vector<std::string> elements;
    bool goon = false, ok = false, done = false;
    int endpos = -1;
    Lines shown;
    std::string err;
};

class ArgumentLists : public testing_support::CapturedRunTest {
protected:
    std::string setNames = padded({"REG", "COM", "SECTOR"});

    static std::string padded(const std::vector<std::string>& names) {
        std::string all;
        for (const std::string& n : names) all += n + std::string(12 - n.size(), ' ');
        return all;
    }
    // Parses the words PIECES: the first with "s" and the rest with "c", or
    // one line with "w" when there is one piece.
    ArgumentList parse(const std::vector<std::string>& pieces, bool allowElem = true, bool colon = false,
                       int maxArg = 7) {
        cap.clear();
        err.clear();
        ArgumentList a;
        std::vector<std::int32_t> argset(static_cast<std::size_t>(maxArg), 99);
        std::string names(static_cast<std::size_t>(maxArg) * 12, 'x');
        for (std::size_t i = 0; i < pieces.size(); ++i) {
            const char* action = pieces.size() == 1 ? "w" : i == 0 ? "s" : "c";
            closure::clas(action, pieces[i], 3, 3, {setNames.data(), 12, 3}, allowElem, maxArg, a.narg, argset,
                          services::CharField(names), a.goon, a.ok, a.done, a.endpos, colon, err);
            if (a.done || err.startsWith('E')) break;
        }
        for (int k = 0; k < std::min(a.narg, maxArg); ++k) {
            a.argset.push_back(argset[static_cast<std::size_t>(k)]);
            const std::string_view name = std::string_view(names).substr(static_cast<std::size_t>(k) * 12, 12);
            a.elements.emplace_back(services::trimRight(name));
        }
        a.shown = closure_testing::shownTerminalLines(cap.out());
        a.err = std::string(err.trimmed());
        return a;
    }
};

TEST_F(ArgumentLists, ListsInOneLine) {
    struct Case {
        std::string line;
        bool allowElem, colon;
        int maxArg;
        int narg;
        std::vector<std::int32_t> argset;
        std::vector<std::string> elements;
        bool goon, ok, done;
        int endpos;
        Lines shown;
    };
    const std::string elem12 = "agriculture1";
    const std::vector<Case> cases{
        // Two known sets, in any case of letters.
        {"(REG,com)", true, false, 7, 2, {1, 2}, {"", ""}, true, true, true, 9, {}},
        {"  ( SECTOR , REG )  rest", true, false, 7, 2, {3, 1}, {"", ""}, true, true, true, 18, {}},
        // Elements of 12 characters, with and without blanks before them.
        {"(\"" + elem12 + "\",REG)", true, false, 7, 2, {0, 1}, {elem12, ""}, true, true, true, 20, {}},
        {"(   \"" + elem12 + "\")", true, false, 7, 1, {0}, {elem12}, true, true, true, 19, {}},
        {"(\"" + elem12 + "x\",REG)", true, false, 7, 0, {}, {}, false, false, false, -1,
         {"(\"" + elem12 + "x\",REG)", " ?", "Element names are restricted to 12 characters.",
          "(\"" + elem12 + "x\",REG)",
          std::string(16, ' ') + "?", "Expecting a set name"}},
        // A lone double quote, and two with nothing between them.
        {"(\")", true, false, 7, 0, {}, {}, false, false, false, -1,
         {"(\")", " ?", "Element name must begin and end with \" and contain no spaces."}},
        {"(REG,\"\")", true, false, 7, 1, {1}, {""}, false, false, false, -1,
         {"(REG,\"\")", "     ?", "Element name must begin and end with \" and contain no spaces."}},
        // An empty list.
        {"()", true, false, 7, 0, {}, {}, false, true, false, -1, {"()", " ?", "Expecting a set name"}},
        // The colon form: an element needs ":" and its set.
        {"(\"north\":REG,COM)", true, true, 7, 2, {-1, 2}, {"north", ""}, true, true, true, 17, {}},
        {"(\"north\",COM)", true, true, 7, 1, {0}, {"north"}, false, true, false, -1,
         {"(\"north\",COM)", "        ?", "Expected ':' and setname."}},
        // A quoted element after ":" is a new element for the same argument.
        {"(\"north\":\"south\":REG)", true, true, 7, 1, {-1}, {"south"}, true, true, true, 21, {}},
        // Elements not allowed; an unknown set; a word not a name.
        {"(\"north\")", false, false, 7, 0, {}, {}, false, false, false, -1,
         {"(\"north\")", " ?", "Element names not allowed here", "(\"north\")", "        ?",
          "Expecting a set name"}},
        {"(REG,NOSUCH)", true, false, 7, 1, {1}, {""}, false, false, false, -1,
         {"(REG,NOSUCH)", "     ?", "Unknown set name 'NOSUCH'.", "(REG,NOSUCH)", "           ?",
          "Expecting a set name"}},
        {"(REG,2)", true, false, 7, 1, {1}, {""}, false, true, false, -1,
         {"(REG,2)", "     ?", "Expecting a set name"}},
        {"(REG COM)", true, false, 7, 1, {1}, {""}, false, true, false, -1,
         {"(REG COM)", "     ?", "Expected ',' or ')'."}},
        // The end of the line inside the list.
        {"(REG,", true, false, 7, 1, {1}, {""}, false, true, false, -1,
         {"(REG,", "    ?", "Expecting set/element followed by ')' to end arguments"}},
        {"(REG,", false, false, 7, 1, {1}, {""}, false, true, false, -1,
         {"(REG,", "    ?", "Expecting set followed by ')' to end arguments"}},
        {"(REG", true, false, 7, 1, {1}, {""}, false, true, false, -1,
         {"(REG", " ?", "Expecting ')' to end arguments"}},
        {"REG", true, false, 7, 0, {}, {}, false, true, false, -1, {"REG", "?", "Expecting '('."}},
        {"", true, false, 7, 0, {}, {}, false, true, false, -1, {"?", "Expecting '('."}},
        {"(\"north\"", true, true, 7, 1, {0}, {"north"}, false, true, false, -1,
         {"(\"north\"", " ?", "Expected ':' and setname."}},
        // More arguments than allowed; the ")" after them is read as a name.
        {"(REG,COM,SECTOR,REG,COM,SECTOR,REG,COM,REG)", true, false, 8, 9, {1, 2, 3, 1, 2, 3, 1, 2},
         std::vector<std::string>(8), false, false, false, -1,
         {"(REG,COM,SECTOR,REG,COM,SECTOR,REG,COM,REG)", std::string(39, ' ') + "?",
          "Too many arguments. At most 8 are allowed.", "(REG,COM,SECTOR,REG,COM,SECTOR,REG,COM,REG)",
          std::string(42, ' ') + "?", "Expecting a set name"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        const ArgumentList a = parse({c.line}, c.allowElem, c.colon, c.maxArg);
        EXPECT_EQ(a.err, "");
        EXPECT_EQ(a.narg, c.narg);
        EXPECT_EQ(a.argset, c.argset);
        EXPECT_EQ(a.elements, c.elements);
        EXPECT_EQ(a.goon, c.goon);
        EXPECT_EQ(a.ok, c.ok);
        EXPECT_EQ(a.done, c.done);
        if (c.done) {
            EXPECT_EQ(a.endpos, c.endpos);
        }
        EXPECT_EQ(a.shown, c.shown);
    }
}

// The words of a statement passed one by one, as the Command file's chooser
// does.
TEST_F(ArgumentLists, ListsOverSeveralWords) {
    ArgumentList a = parse({"(REG,", "\"north\"", ",", "SECTOR)"});
    EXPECT_TRUE(a.done && a.goon && a.ok);
    EXPECT_EQ(a.argset, (std::vector<std::int32_t>{1, 0, 3}));
    EXPECT_EQ(a.elements, (std::vector<std::string>{"", "north", ""}));
    EXPECT_EQ(a.endpos, 7);
    // A word ending inside the list is no error: the next word is awaited.
    a = parse({"(REG,", "COM"});
    EXPECT_FALSE(a.done);
    EXPECT_TRUE(a.goon && a.ok);
    EXPECT_EQ(a.shown, Lines{});
    // An error in a later word is shown against that word.
    a = parse({"(REG", "COM)"});
    EXPECT_FALSE(a.goon);
    EXPECT_EQ(a.shown, (Lines{"COM)", "?", "Expected ',' or ')'."}));
}

// A tab before the offending word is kept in the marker line.
TEST_F(ArgumentLists, TheMarkerFollowsTabs) {
    const ArgumentList a = parse({"(REG,\t  BAD)"});
    EXPECT_EQ(a.shown, (Lines{"(REG,\t  BAD)", "     \t  ?", "Unknown set name 'BAD'.", "(REG,\t  BAD)",
                              "     \t     ?", "Expecting a set name"}));
}

TEST_F(ArgumentLists, Failures) {
    int narg = 0, endpos = 0;
    bool goon = false, ok = false, done = false;
    std::vector<std::int32_t> argset(7);
    std::string names(84, ' ');
    closure::clas("x", "(REG)", 3, 3, {setNames.data(), 12, 3}, true, 7, narg, argset, services::CharField(names),
                  goon, ok, done, endpos, false, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
    EXPECT_TRUE(adviceWritten());
    EXPECT_TRUE(printed(testing_support::traceLine("CLAS")));
    // A word beyond position 512 cannot be marked.
    err.clear();
    closure::clas("w", std::string(520, ' ') + "REG", 3, 3, {setNames.data(), 12, 3}, true, 7, narg, argset,
                  services::CharField(names), goon, ok, done, endpos, false, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 410"));
    // Vectors shorter than MAXARG arguments.
    err.clear();
    closure::clas("w", "(REG)", 3, 3, {setNames.data(), 12, 3}, true, 8, narg, argset, services::CharField(names),
                  goon, ok, done, endpos, false, err);
    EXPECT_EQ(err.trimmed(), decoded("E 1 110"));
}

// The position in the argument set of a position in a stated subset.
TEST_F(ArgumentLists, PositionsUpSubsetChains) {
    // Sets 1 (intertemporal) and 2; subsets 1 (offset 2, map at 1) and 2
    // (offset 0, map at 4): subset 1 maps 1, 2, 3 to 3, 5, 6 and subset 2
    // maps 1, 2 to 2, 3.
    const std::string types = "in";
    const std::vector<std::int32_t> ssio = {2, 0};
    const std::vector<std::int32_t> ssms = {1, 4};
    const std::vector<std::int32_t> ssmp = {3, 5, 6, 2, 3};
    closure::SubsetTables tables{{types.data(), 1, 2}, ssio, ssms, ssmp, 2};
    // Argument 1: intertemporal set 1 through subset 1; argument 2: set 2
    // through subsets 2 then 1; argument 3: fixed at position 4.
    const std::vector<std::int32_t> stated = {1, 2, -1};
    const std::vector<std::int32_t> fixpos = {0, 0, 4};
    std::vector<std::int32_t> chain = {1, 2, 1};
    std::vector<std::int32_t> starts = {0, 1, 3};
    closure::SubsetChain c{3, stated, fixpos, chain, starts, 3};
    auto climb = [&](std::int32_t pos, int k) {
        std::int32_t result = -1;
        cap.clear();
        err.clear();
        closure::clcma1(pos, k, c, tables, result, err);
        return err.trimmed().empty() ? std::to_string(result) : std::string(err.trimmed());
    };
    EXPECT_EQ(climb(1, 1), "3");
    EXPECT_EQ(climb(2, 2), "6");
    EXPECT_EQ(climb(3, 3), "4");
    EXPECT_EQ(climb(7, 4), "1");
    // No chain: the position stays.
    starts = {0, 1, 1};
    chain = {1};
    c = {2, stated, fixpos, chain, starts, 1};
    EXPECT_EQ(climb(5, 2), "5");
    // Inconsistent chains and tables, each an internal error.
    struct Bad {
        std::vector<std::int32_t> chain, starts;
        int chainEnd;
        int k;
        std::int32_t pos;
        std::string error;
    };
    const std::vector<Bad> bad{
        {{1}, {1, 0}, 1, 1, 1, "E-Bad LEVEL"},
        {{3}, {0, 1}, 1, 1, 1, "E-Bad SSIOS POS"},
        {{1, 3}, {0, 1}, 2, 2, 1, "E-Bad POS1"},
        {{1, 0}, {0, 1}, 2, 2, 1, "E-Bad POS1"},
        {{1, 2}, {0, 1}, 2, 2, 3, "E-Bad SSMP POS"},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.error);
        chain = b.chain;
        starts = b.starts;
        c = {2, stated, fixpos, chain, starts, b.chainEnd};
        EXPECT_EQ(climb(b.pos, b.k), b.error);
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(testing_support::traceLine("CLCMA1")));
    }
}

TEST_F(ArgumentLists, ComponentNumbers) {
    struct Case {
        std::string fastin;
        int mmarg;
        std::vector<std::int32_t> sizes, positions;
        std::int32_t number;
        std::string error;
    };
    const std::vector<std::int32_t> eleven(11, 1);
    const std::vector<Case> cases{
        {"f", 7, {3, 4}, {2, 3}, 8, ""},
        {"l", 7, {3, 4}, {2, 3}, 7, ""},
        {"f", 7, {3, 4, 5}, {3, 4, 5}, 60, ""},
        {"l", 7, {3, 4, 5}, {1, 1, 2}, 2, ""},
        {"f", 7, {}, {}, 1, ""},
        {"l", 7, {}, {}, 1, ""},
        {"f", 11, std::vector<std::int32_t>(10, 1), std::vector<std::int32_t>(10, 1), 1, ""},
        {"f", 11, eleven, eleven, 0, "E-Not implemented"},
        {"l", 11, std::vector<std::int32_t>(8, 1), std::vector<std::int32_t>(8, 1), 0, "E-Not implemented"},
        {"f", 1, {3, 4}, {2, 3}, 0, "E-MMARG is not large enough"},
        {"x", 7, {3, 4}, {2, 3}, 0, "E-Unexpected FASTIN"},
        // The largest component number, and one beyond it.
        {"f", 7, {65536, 32768}, {65535, 32768}, 2147483647, ""},
        {"f", 7, {65536, 32768}, {65536, 32768}, 0, "E 1 110"},
        {"l", 7, {65536, 65536, 65536}, {65536, 65536, 65536}, 0, "E 1 110"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fastin + " " + std::to_string(c.sizes.size()));
        cap.clear();
        err.clear();
        const int narg = static_cast<int>(c.sizes.size());
        const std::int32_t number = closure::qvparg(c.fastin, c.mmarg, narg, c.sizes, c.positions, err);
        EXPECT_EQ(number, c.number);
        const std::string wanted = c.error.rfind("E 1", 0) == 0 ? decoded(c.error) : c.error;
        EXPECT_EQ(err.trimmed(), wanted);
        if (c.error.empty()) continue;
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(printed(testing_support::traceLine("QVPARG")));
    }
}

}  // namespace
