// The routines of the statement language that only the model translator
// reaches: each refuses its call with its name, the internal-error advice
// and its trace.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "extra/parser_stubs.h"
#include "tests/common/capture.h"

namespace {

class RefusedRoutines : public testing_support::CapturedRunTest {};

TEST_F(RefusedRoutines, EachRefusesItsCall) {
    for (const extra::RefusedRoutine& r : extra::kRefusedRoutines) {
        const std::string name(r.name);
        SCOPED_TRACE(name);
        cap.clear();
        err.clear();
        r.routine(err);
        EXPECT_EQ(err.trimmed(), "E-Routine should not be called");
        std::vector<std::string> shown;
        for (const std::string& l : testing_support::lines(cap.out())) shown.emplace_back(services::trimRight(l));
        ASSERT_GE(shown.size(), 2u);
        EXPECT_EQ(shown[0], "");
        EXPECT_EQ(shown[1], "  Subroutine '" + name + "' should not be called in this setting.");
        EXPECT_TRUE(adviceWritten());
        EXPECT_TRUE(testing_support::containsRun(
            shown, {testing_support::traceLine("QVNCAL"), "   (E-Routine should not be called)",
                    testing_support::traceLine(name)}));
        EXPECT_EQ(shown.back(), testing_support::traceLine(name));
    }
}

}  // namespace
