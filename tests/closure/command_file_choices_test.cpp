// Reading the items of closure statements: a variable with or without its
// component numbers, the word after the item left unread; an argument list
// over several words; the refused items.
#include "closure/command_file_choices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/statement_store.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"

namespace {

using Numbers = std::vector<std::int32_t>;

class ClosureItems : public testing_support::CapturedRunTest {
protected:
    void TearDown() override { command::qvcm = command::StatementStore{}; }
    // Reads the variable item of the first statement from POS: "name which
    // numbers | next word", or the error text.
    std::string variableItem(const std::string& statement, int pos) {
        command::qvcm = testing_support::storeOf({statement});
        cap.clear();
        err.clear();
        closure::ItemVariables vars{2, {names.data(), 15, 2}, ncomp};
        std::string name(15, ' ');
        char which = '?';
        Numbers list(10, 0);
        int nnom = -1, next = -1;
        bool incr = true;
        closure::cmgvcl(1, pos, next, services::CharField(name), which, vars, list, 10, "MMLIST", nnom, incr, err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        std::string out = std::string(services::trimRight(name)) + " " + which;
        for (int i = 0; i < nnom; ++i) out += " " + std::to_string(list[static_cast<std::size_t>(i)]);
        return out + " |" + statement.substr(static_cast<std::size_t>(next - 1));
    }
    std::string names = "v              x              ";
    Numbers ncomp = {8, 3};
};

TEST_F(ClosureItems, VariableItems) {
    EXPECT_EQ(variableItem("endogenous v 3 - 5 7 x ;", 11), "v s 3 4 5 7 | x ;");
    EXPECT_EQ(variableItem("endogenous V x ;", 11), "V a | x ;");
    EXPECT_EQ(variableItem("endogenous x 2 ;", 11), "x s 2 | ;");
    EXPECT_EQ(variableItem("endogenous z 2 ;", 11), "E-Unknown variable");
    EXPECT_NE(cap.out().find(" 'z' is not one of the variables."), std::string::npos);
    EXPECT_EQ(variableItem("endogenous x 2 - ;", 11), "E- can not find components.");
}

TEST_F(ClosureItems, ArgumentLists) {
    const std::string setNames = "A           B           ";
    auto read = [&](const std::string& statement, int pos) {
        command::qvcm = testing_support::storeOf({statement});
        err.clear();
        int narg = -1, next = -1;
        Numbers argset(7, -9);
        std::string elems(84, ' ');
        closure::cmgas(1, pos, next, 2, {setNames.data(), 12, 2}, narg, argset, services::CharField(elems), err);
        if (!err.trimmed().empty()) return std::string(err.trimmed());
        std::string out = std::to_string(narg) + ":";
        for (int i = 0; i < narg; ++i) out += " " + std::to_string(argset[static_cast<std::size_t>(i)]);
        return out + " " + std::string(services::trimRight(elems)) + " |" +
               statement.substr(static_cast<std::size_t>(next - 1));
    };
    EXPECT_EQ(read("endogenous (A,B) ;", 11), "2: 1 2  | ;");
    EXPECT_EQ(read("endogenous v(A, \"b1\") w ;", 11), "2: 1 0             b1 | w ;") << cap.out();
    EXPECT_EQ(read("endogenous v ;", 11), "E-no (");
    EXPECT_EQ(read("endogenous (A,C) ;", 11), "E-Error reading set arguments");
    EXPECT_EQ(read("endogenous v(A,A,A,A,A,A,A,A) ;", 11), "E-Error reading set arguments");
    EXPECT_NE(cap.out().find("Too many arguments. At most 7 are allowed."), std::string::npos);
}

}  // namespace
