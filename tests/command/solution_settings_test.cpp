// The solution settings of a simulation taken by the run set-up (zgondf):
// automatic accuracy, the range test of updated values, the method, the
// Newton statements, the step counts from the Command file and the command
// line, the subintervals, and the terminal dialogue of the steps.
#include "command/solution_settings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "tests/command/run_files_fixture.h"

namespace {

using Lines = std::vector<std::string>;
using Counts = std::vector<int>;

class Settings : public testing_support::RunFilesTest {
protected:
    // A simulating run on the Command file TEXT, from fresh records, with
    // the program options set by OPTIONS.
    template <class Options>
    std::string simulate(const std::string& text, Options options) {
        fresh();
        simulating(false, false);
        options(run.options);
        return runCommandFile(text, "s.cmf");
    }
    std::string simulate(const std::string& text) {
        return simulate(text, [](command::ProgramOptions&) {});
    }
    // A simulating run without a Command file, the answers ANSWERS, then
    // the Solution file's name and no XAC file.
    std::string simulateAtTerminal(const std::string& answers, bool recovery = false) {
        fresh();
        simulating(false, false);
        services::qvsrec(recovery);
        return runTerminal(answers + "\nsol\nn\n");
    }

    // The step counts in use.
    Counts counts() const {
        Counts c;
        for (int k = 0; k < program::zgpf1.StepCounts; ++k) c.push_back(run.settings.StepCounts[static_cast<std::size_t>(k)]);
        return c;
    }
    std::string method() const { return std::string(run.settings.Method.trimmed()); }
    bool automatic() const { return program::zgrcw1.AutomaticAccuracy != 0; }
    // The lines of a failure found by the set-up: its trace and the text.
    bool failedWith(const std::string& text) const {
        return shows({"  ", testing_support::traceLine("ZGONDF"), "   (" + text + ")"});
    }
};

// ---- Automatic accuracy

TEST_F(Settings, AutomaticAccuracyWithItsDefaults) {
    const std::string defaults[] = {
        " (Using default accuracy figures value of 4.)",
        " (Using default accuracy percent value of 80.000000.)",
        " (Using default accuracy criterion DATA.)",
        // The default one millionth as a 4-byte real.
        " (Using default minimum subinterval length of 9.99999997E-07.)",
        " (Will STOP - the default - if minimum subinterval length fails.)",
        " (Will range test both updated and extrapolated values.)",
    };
    const struct {
        bool option;
        std::string statement;
        std::string line;
    } cases[] = {
        {true, "", " [Doing automatic accuracy (command line)]"},
        {true, "automatic accuracy = no ;\n", " [Doing automatic accuracy (command line)]"},
        {false, "automatic accuracy = yes ;\n", "  (Automatic accuracy testing will be done.)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ASSERT_EQ(simulate(c.statement, [&](command::ProgramOptions& o) { o.AaGiven = c.option; }), "");
        EXPECT_TRUE(printed(c.line)) << cap.out();
        EXPECT_TRUE(automatic());
        for (const std::string& line : defaults) EXPECT_TRUE(printed(line)) << line;
        EXPECT_EQ(run.settings.AccuracyFigures, 4);
        EXPECT_EQ(run.settings.AccuracyPercent, 80.0f);
        EXPECT_EQ(run.settings.AccuracyCriterion, 'd');
        EXPECT_EQ(run.settings.MinSubintervalLength, 1.0e-6f);
        EXPECT_EQ(run.settings.MinSubintervalFails, 's');
        EXPECT_EQ(program::zgrcw2.UpdatedValues, 'b');
        EXPECT_EQ(program::zgrcw2.InitialValues, 'y');
        // Three solutions of 2, 4 and 6 steps over two subintervals.
        EXPECT_EQ(counts(), (Counts{2, 4, 6}));
        EXPECT_TRUE(run.settings.Extrapolate);
        EXPECT_EQ(program::zgpf1.Subintervals, 2);
        EXPECT_TRUE(printed(" (Setting 2 subintervals initially, by default.)"));
        EXPECT_TRUE(printed("  (Extrapolating from 2, 4 and 6-step solutions.)"));
    }
}

TEST_F(Settings, NoAutomaticAccuracy) {
    ASSERT_EQ(simulate("automatic accuracy = no ;\naccuracy figures = 9 ;\nsteps = 3 ;\n"), "");
    EXPECT_TRUE(printed("  (Automatic accuracy testing will not be done.)")) << cap.out();
    EXPECT_FALSE(automatic());
    // The accuracy statements are not taken.
    EXPECT_EQ(cap.out().find("ccuracy figures"), std::string::npos);
    EXPECT_GT(command::qvcm.cmst(2), 0);
    EXPECT_TRUE(printed(" (Range test of updated or extrapolated values will produce warnings.)"));
    EXPECT_EQ(program::zgrcw2.UpdatedValues, 'w');
    EXPECT_EQ(program::zgpf1.Subintervals, 1);
}

TEST_F(Settings, AccuracyFiguresPercentAndCriterion) {
    const auto none = [](command::ProgramOptions&) {};
    const struct {
        std::string statement;
        std::function<void(command::ProgramOptions&)> options;
        std::string error;
        Lines lines;
    } cases[] = {
        {"accuracy figures = 1 ;", none, "", {" (Accuracy figures set at 1.)"}},
        {"accuracy figures = 6 ;", none, "", {" (Accuracy figures set at 6.)"}},
        {"accuracy figures = 7 ;", none, "E-Unexpected Accuracy figures",
         {"  ", "  %% Accuracy figures must be between 1 and 6"}},
        {"accuracy figures = 0 ;", none, "E-Unexpected Accuracy figures", {}},
        {"accuracy figures = 2 ;", [](command::ProgramOptions& o) { o.AfGiven = true; o.Af = 3; }, "",
         {" [Automatic accuracy figures set to 3 (command line).]", " (Accuracy figures set at 3.)"}},
        {"", [](command::ProgramOptions& o) { o.AfGiven = true; o.Af = 8; }, "E-Unexpected Accuracy figures", {}},
        {"accuracy percent = 0 ;", none, "", {" (Accuracy percent set at 0.0000000.)"}},
        {"accuracy percent = 100 ;", none, "", {" (Accuracy percent set at 100.00000.)"}},
        {"accuracy percent = 100.5 ;", none, "E-Unexpected Accuracy percent",
         {"  ", "  %% Accuracy percent must be positive and not more than 100."}},
        {"accuracy percent = -1 ;", none, "E-Unexpected Accuracy percent", {}},
        {"", [](command::ProgramOptions& o) { o.ApGiven = true; o.Ap = 50.0f; }, "",
         {" [Automatic accuracy percent set to 50.000000 (command line).]", " (Accuracy percent set at 50.000000.)"}},
        {"accuracy criterion = data ;", none, "", {" (Accuracy criterion is DATA.)"}},
        {"accuracy criterion = Solution ;", none, "", {" (Accuracy criterion is the SOLUTION.)"}},
        {"accuracy criterion = both ;", none, "", {" (Accuracy criterion is both DATA and the SOLUTION.)"}},
        {"accuracy criterion = dat ;", none, "E-Unexpected accuracy criterion",
         {"  %% Unexpected accuracy criterion - expect 'data', 'solution' or 'both'."}},
        {"", [](command::ProgramOptions& o) { o.AcGiven = true; o.Ac.assign("BOTH"); }, "",
         {" [Automatic accuracy criterion set to BOTH (command line).]",
          " (Accuracy criterion is both DATA and the SOLUTION.)"}},
        {"minimum subinterval length = 0 ;", none, "", {" (Minimum subinterval length set at 0.0000000.)"}},
        {"minimum subinterval length = -0.5 ;", none, "E-Unexpected Min subinterval length",
         {"  ", "  %% Minimum subinterval length must be positive."}},
        {"minimum subinterval fails = STOP ;", none, "", {" (Will STOP if minimum subinterval length fails.)"}},
        {"minimum subinterval fails = continue ;", none, "",
         {" (Will CONTINUE if minimum subinterval length fails.)"}},
        {"minimum subinterval fails = halt ;", none, "E-Unexpected min subint fails value",
         {"  %% Unexpected \"minimum subinterval fails =\" value -", " expect 'stop' or 'continue'."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        const std::string text = "automatic accuracy = yes ;\n" + c.statement + "\n";
        ASSERT_EQ(simulate(text, c.options), c.error);
        EXPECT_TRUE(shows(c.lines)) << cap.out();
        if (!c.error.empty()) {
            EXPECT_TRUE(failedWith(c.error)) << cap.out();
        }
    }
    // The values kept.
    simulate("automatic accuracy = yes ;\naccuracy figures = 5 ;\naccuracy percent = 12.5 ;\n"
             "accuracy criterion = solution ;\nminimum subinterval length = 0.25 ;\n"
             "minimum subinterval fails = continue ;\n");
    EXPECT_EQ(run.settings.AccuracyFigures, 5);
    EXPECT_EQ(run.settings.AccuracyPercent, 12.5f);
    EXPECT_EQ(run.settings.AccuracyCriterion, 's');
    EXPECT_EQ(run.settings.MinSubintervalLength, 0.25f);
    EXPECT_EQ(run.settings.MinSubintervalFails, 'c');
}

TEST_F(Settings, TheRangeTestOfUpdatedValues) {
    const struct {
        std::string value;
        char letter;
        std::string line;
    } cases[] = {
        {"updated", 'u', "(Will only range test updated values.)"},
        {"Extrapolated", 'e', "(Will only range test extrapolated updated values.)"},
        {"both", 'b', "(Will range test both updated and extrapolated values.)"},
        {"no", 'n', "(Will range test neither updated nor extrapolated values.)"},
        {"warn", 'w', "(Range test of updated or extrapolated values will produce warnings.)"},
    };
    for (const bool aa : {false, true}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(c.value + (aa ? " automatic" : ""));
            ASSERT_EQ(simulate("range test updated values = " + c.value + " ;\nsteps = 2 4 6 ;\n",
                               [&](command::ProgramOptions& o) { o.AaGiven = aa; }),
                      "");
            EXPECT_EQ(program::zgrcw2.UpdatedValues, c.letter);
            EXPECT_TRUE(printed(" " + c.line)) << cap.out();
        }
    }
    // The template takes "yes", which is refused here.
    EXPECT_EQ(simulate("range test updated values = yes ;\n"), "E-Unexpected range test upd values");
    EXPECT_TRUE(shows({"  %% Unexpected \"range test updated values =\" value.", "  ",
                       "    Expect 'updated', 'extrapolated', 'both', 'none' or 'warn'."}))
        << cap.out();
    EXPECT_TRUE(failedWith("E-Unexpected range test upd values"));
    // "none", which the message suggests, is refused by the template.
    err.clear();
    EXPECT_NE(load("range test updated values = none ;\n"), "");
    // The template takes "updated", "extrapolated" and "both" for the
    // initial values, which are refused here.
    for (const std::string v : {"updated", "extrapolated", "both"}) {
        SCOPED_TRACE(v);
        EXPECT_EQ(simulate("range test initial values = " + v + " ;\nsteps = 1 ;\n"),
                  "E-Unexpected range test initial values");
    }
}

// ---- The method

TEST_F(Settings, TheMethodFromTheStatementOrTheCommandLine) {
    const struct {
        std::string statement;
        std::string meth;
        std::string method;
    } cases[] = {
        {"", "", "gragg"},
        {"method = euler ;\n", "", "euler"},
        {"method = MIDPOINT ;\n", "", "midpt"},
        {"method = gragg ;\n", "", "gragg"},
        {"method = midpoint ;\n", "euler", "euler"},
        {"", "Midpt", "midpt"},
        {"", "g", "gragg"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement + c.meth);
        ASSERT_EQ(simulate(c.statement + "steps = 3 ;\n",
                           [&](command::ProgramOptions& o) {
                               o.MethGiven = !c.meth.empty();
                               o.Meth.assign(c.meth);
                           }),
                  "");
        EXPECT_EQ(method(), c.method);
        EXPECT_TRUE(shows({"  ", "  (Method is " + c.method + ".)"})) << cap.out();
        EXPECT_TRUE(printed("  (Doing a single 3-step " + c.method + " solution.)"));
        if (!c.meth.empty()) {
            EXPECT_TRUE(printed(" [Method is \"" + c.meth + "\" (command line)]"));
        }
        EXPECT_FALSE(run.switches.Newton);
    }
}

TEST_F(Settings, JohansensMethod) {
    for (const bool option : {false, true}) {
        SCOPED_TRACE(option);
        ASSERT_EQ(simulate(option ? "steps = 4 ;\n" : "method = johansen ;\nsteps = 4 ;\n",
                           [&](command::ProgramOptions& o) {
                               o.MethGiven = option;
                               o.Meth.assign("johan");
                           }),
                  "");
        EXPECT_TRUE(shows({"  ", "  (Using Johansen's method.)"})) << cap.out();
        EXPECT_EQ(method(), "euler");
        EXPECT_EQ(counts(), Counts{1});
        EXPECT_FALSE(run.settings.Extrapolate);
        // No steps statement is read.
        EXPECT_GT(command::qvcm.cmst(command::qvcm.ncm), 0);
        EXPECT_EQ(cap.out().find("Method is euler"), std::string::npos);
    }
    EXPECT_EQ(simulate("method = johansen ;\nautomatic accuracy = yes ;\n"),
              "E-Johansen and auto accuracy inconsistent");
    EXPECT_TRUE(shows({"  (Using Johansen's method.)", "  %% Automatic accuracy cannot be used with Johansen's method"}))
        << cap.out();
    EXPECT_TRUE(failedWith("E-Johansen and auto accuracy inconsistent"));
}

TEST_F(Settings, ThePathMethod) {
    // Debug flag 130 gives the method template that knows "path".
    ASSERT_EQ(simulate("method = path ;\nsubintervals = 3 ;\nsteps = 2 4 ;\n",
                       [](command::ProgramOptions&) { services::debugFlag(130) = 1; }),
              "");
    EXPECT_EQ(method(), "path");
    EXPECT_EQ(counts(), Counts{1});
    EXPECT_TRUE(shows({"  ", "  (Method is path.)"})) << cap.out();
    EXPECT_TRUE(shows({"  ", "  (Number of subintervals is 3.)"}));
    EXPECT_EQ(program::zgpf1.Subintervals, 3);
    // The steps statement is not read.
    EXPECT_GT(command::qvcm.cmst(3), 0);
}

TEST_F(Settings, TheMethodAskedAtTheTerminal) {
    const struct {
        std::string answer;
        std::string method;
    } cases[] = {{"e", "euler"}, {"M", "midpt"}, {"", "gragg"}, {"g", "gragg"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        ASSERT_EQ(simulateAtTerminal(c.answer + "\ns\n5"), "");
        EXPECT_TRUE(shows({"  ", "  Which method?  Johansen [j], Euler [e], midpoint [m],",
                           "    or (the default) Gragg [G]"}))
            << cap.out();
        EXPECT_EQ(method(), c.method);
        EXPECT_EQ(counts(), Counts{5});
        EXPECT_EQ(cap.out().find("(Method is"), std::string::npos);
    }
    // Johansen's method asks nothing more.
    ASSERT_EQ(simulateAtTerminal("j"), "");
    EXPECT_EQ(method(), "euler");
    EXPECT_EQ(counts(), Counts{1});
    EXPECT_EQ(cap.out().find("Do you want to do"), std::string::npos);
    EXPECT_EQ(cap.out().find("Johansen's method."), std::string::npos);
}

// ---- Newton's method

TEST_F(Settings, NewtonsMethodWithItsDefaults) {
    ASSERT_EQ(simulate("method = newton ;\nsteps = 3 ;\n"), "");
    EXPECT_EQ(method(), "euler");
    EXPECT_TRUE(run.switches.Newton);
    EXPECT_TRUE(command::newtl.MethodIsNewton);
    EXPECT_FALSE(command::newtl.CorrectionAdded);
    EXPECT_EQ(command::newtc, 'c');
    EXPECT_EQ(command::newti.StepsPerEuler, 2);
    EXPECT_EQ(command::newti.ExtraStepsAtEnd, 4);
    EXPECT_TRUE(shows({"    (Newton correction added to shocks for each euler step.)",
                       "    (Using default Newton steps-per-euler of 2.)",
                       "    (Using default Newton extra-steps-at-end of 4.)"}))
        << cap.out();
    EXPECT_TRUE(shows({"  ", "  (Method is newton.", "  (Doing a single 3-step euler solution.)",
                       "  (Each euler step followed by 2 newton corrections,",
                       "   with 4 extra newton corrections after the last step.)"}));
}

TEST_F(Settings, NewtonStatements) {
    ASSERT_EQ(simulate("method = newton ;\nnewton shock = No ;\nnewton steps-per-euler = 0 ;\n"
                       "newton extra-steps-at-end = 7 ;\nsteps = 1 ;\n"),
              "");
    EXPECT_EQ(command::newtc, 'u');
    EXPECT_EQ(command::newti.StepsPerEuler, 0);
    EXPECT_EQ(command::newti.ExtraStepsAtEnd, 7);
    EXPECT_TRUE(shows({"    (Usual shocks for each euler step.)", "    (Newton steps-per-euler set at 0.)",
                       "    (Newton extra-steps-at-end set at 7.)"}))
        << cap.out();
    ASSERT_EQ(simulate("method = newton ;\nnewton shock = yes ;\nsteps = 1 ;\n"), "");
    EXPECT_EQ(command::newtc, 'c');

    const struct {
        std::string statements;
        std::string error;
        Lines lines;
    } cases[] = {
        {"newton shock = yes ;\n", "E - wrong method for newton shock command",
         {"  ", "  %% For Command file statement newton shock =...\"", "      method must be newton."}},
        {"newton steps-per-euler = 1 ;\n", "E - wrong method for newton step-per-euler command",
         {"  ", "  %% For Command file statement \"newton steps-per-euler =...\"", "      method must be newton."}},
        {"newton extra-steps-at-end = 1 ;\n", "E - wrong method for \"newton extra-steps-at-end\" command",
         {"  ", "  %% For CMF statement newton extra-steps-at-end =...\"", "      method must be newton."}},
        {"method = newton ;\nnewton shock = maybe ;\n", "E-Newton shock not = yes/no",
         {"  ", "  %% Expect yes or no after \"newton shock =\""}},
        {"method = newton ;\nnewton steps-per-euler = -1 ;\n", "E-Expected integer in Command file statement",
         {" Expected integer after \"newton steps-per-euler =\"."}},
        {"method = newton ;\nNWT = yes ;\n", "E-NWT not needed with method=newton",
         {"  ", "  %% NWT = yes ; or NWT option can not be used with \"method = newton\" statement."}},
        {"method = newton ;\nsteps = 2 4 ;\n", "E-Newton's method and nmstsl > 1",
         {"  %% For Newton's method, only one number  after steps is allowed, not 2."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        fresh();
        simulating(false, false);
        // "NWT = yes ;" is the option statements' part: its switch is set.
        command::newtl.ChosenInCommandFile = c.statements.find("NWT") != std::string::npos;
        const bool steps = c.statements.find("steps =") != std::string::npos;
        EXPECT_EQ(runCommandFile(steps ? c.statements : c.statements + "steps = 1 ;\n"), c.error);
        EXPECT_TRUE(shows(c.lines)) << cap.out();
        EXPECT_TRUE(printed(testing_support::traceLine("ZGONDF")));
    }
    // NWT chosen at the options menu.
    fresh();
    simulating(false, false);
    command::newtl.ChosenAtMenu = true;
    EXPECT_EQ(runCommandFile("method = newton ;\nsteps = 1 ;\n"), "E-NWT not needed with method=newton");
}

// ---- The step counts

TEST_F(Settings, TheStepsStatement) {
    const struct {
        std::string statements;
        std::string error;
        Counts counts;
        Lines lines;
    } cases[] = {
        {"steps = 4 ;\n", "", {4}, {"  (Doing a single 4-step gragg solution.)"}},
        {"steps = 2 4 6 ;\n", "", {2, 4, 6}, {"  (Extrapolating from 2, 4 and 6-step solutions.)"}},
        {"method = euler ;\nsteps = 2 3 ;\n", "", {2, 3}, {"  (Extrapolating from 2 and 3-step solutions.)"}},
        {"steps = 4 2 ;\n", "E-Step numbers not in increasing order", {},
         {"  %% Numbers of steps must be in increasing order."}},
        {"steps = 2 3 ;\n", "E-Step numbers inconsistent", {},
         {"  %% For this method, all step numbers must be even or all must be odd."}},
        {"method = midpoint ;\nsteps = 1 3 6 ;\n", "E-Step numbers inconsistent", {}, {}},
        {"steps = 2 4 6 8 ;\n", "E-Too many solutions requested", {},
         {"  %% At most 3 separate solutions are allowed."}},
        {"steps = 2 two ;\n", "E-integer steps expected", {},
         {"  %% Integer number of steps expected but not found."}},
        {"steps = ;\n", "E-No step numbers", {}, {"  %% No step numbers present."}},
        {"", "E-Number of steps not specified", {},
         {"  ", "  %% Number of steps has not been specified.", "  ", "  (Put a statement of the form", "  ",
          "   \"steps = ... ;\"", "  in your Command file.)"}},
        {"steps = 2 ;\nsteps = 4 ;\n", "E-Two 'STEPS =' statements", {},
         {"  ", "  %% Only one \"steps = ... ;\" statement is allowed in a Command file."}},
        {"automatic accuracy = yes ;\nsteps = 2 4 ;\n", "E-Unexpected number of steps specified", {},
         {"  %% Three different step numbers are required if", "   you specify step numbers and automatic accuracy."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        ASSERT_EQ(simulate(c.statements), c.error);
        EXPECT_TRUE(shows(c.lines)) << cap.out();
        if (c.error.empty()) {
            EXPECT_EQ(counts(), c.counts);
            EXPECT_EQ(run.settings.Extrapolate, c.counts.size() > 1);
        } else {
            EXPECT_TRUE(failedWith(c.error));
        }
    }
}

TEST_F(Settings, AStatementErrorShowsTheStatementMarkedAtTheWord) {
    ASSERT_EQ(simulate("steps = 2 4 6 8 ;\n"), "E-Too many solutions requested");
    const Lines l = testing_support::lines(cap.out());
    const auto at = std::find_if(l.begin(), l.end(), [](const std::string& s) { return s.find("steps = 2 4 6 8 ;") != std::string::npos; });
    ASSERT_NE(at, l.end()) << cap.out();
    ASSERT_NE(at + 1, l.end());
    EXPECT_EQ((at + 1)->find('?'), at->find('8'));
}

TEST_F(Settings, StepsFromTheCommandLine) {
    const struct {
        std::string statements;
        std::string steps;
        std::string msc;
        std::string error;
        Counts counts;
        std::string line;
    } cases[] = {
        {"steps = 4 ;\n", "2,4,6", "", "", {2, 4, 6}, "  [Steps set as 2,4,6 (from command line).]"},
        {"steps = 4 ;\n", "8", "", "", {8}, "  [Steps set as 8 (from command line).]"},
        {"steps = 4 ;\n", "2,4,6,8", "", "E-Expect up to 3 integers after \"-steps=\" on command line", {}, ""},
        {"steps = 4 ;\n", "2,x", "", "E-Expect up to 3 integers after \"-steps=\" on command line", {}, ""},
        {"steps = 2 4 6 ;\n", "", "13", "", {2, 6}, "  [Doing 2 and 6-step solutions (from command line).]"},
        {"steps = 2 4 6 ;\n", "", "2", "", {4}, "  [Doing a single 4-step solution (from command line).]"},
        {"steps = 2 4 ;\n", "", "12", "", {2, 4}, "  [Doing 2 and 4-step solutions (from command line).]"},
        {"steps = 2 4 ;\n", "", " ", "E-No values after -msc= on command line", {}, ""},
        // A count that was never given is refused.
        {"steps = 2 4 ;\n", "", "3", "E-Unexpected value after \"msc=\" on command line:3", {}, ""},
        {"steps = 2 4 ;\n", "", "13", "E-Unexpected value after \"msc=\" on command line:13", {}, ""},
        {"steps = 2 4 ;\n", "", "23", "E-Unexpected value after \"msc=\" on command line:23", {}, ""},
        {"steps = 4 ;\n", "", "12", "E-Unexpected value after \"msc=\" on command line:12", {}, ""},
        {"steps = 2 4 6 ;\n", "", "21", "E-Unexpected value after \"msc=\" on command line:21", {}, ""},
        {"steps = 2 4 6 ;\n", "", "0", "E-Unexpected value after \"msc=\" on command line:0", {}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.steps + "/" + c.msc);
        ASSERT_EQ(simulate("method = euler ;\n" + c.statements,
                           [&](command::ProgramOptions& o) {
                               o.StepsGiven = !c.steps.empty();
                               o.Steps.assign(c.steps);
                               o.MscGiven = !c.msc.empty();
                               o.Msc.assign(c.msc);
                           }),
                  c.error);
        if (!c.error.empty()) {
            EXPECT_TRUE(failedWith(c.error)) << cap.out();
            continue;
        }
        EXPECT_TRUE(printed(c.line)) << cap.out();
        EXPECT_EQ(counts(), c.counts);
    }
    // The steps option with automatic accuracy must give three counts too.
    EXPECT_EQ(simulate("automatic accuracy = yes ;\n",
                       [](command::ProgramOptions& o) {
                           o.StepsGiven = true;
                           o.Steps.assign("2,4");
                       }),
              "E-Unexpected number of steps specified");
}

TEST_F(Settings, Subintervals) {
    const struct {
        std::string statements;
        int si;
        std::string error;
        int subintervals;
        std::string line;
    } cases[] = {
        {"steps = 2 4 ;\nsubintervals = 3 ;\n", 0, "", 3, "  (Number of subintervals is 3.)"},
        {"steps = 2 ;\nsubintervals = 1 ;\n", 0, "", 1, ""},
        {"steps = 2 4 ;\nsubintervals = 3 ;\n", 5, "", 5, " [Using 5 subintervals (command line)]"},
        {"steps = 2 ;\n", 0, "", 1, ""},
        {"steps = 2 ;\nsubintervals = 0 ;\n", 0, "E-Subinterval number problem", 0,
         "  %% Error in \"subintervals =\" statement in Command file:"},
        {"steps = 2 ;\nsubintervals = 3 ;\n", 0, "E-Subinterval/steps problem", 0,
         "  %% You have specified 3 subintervals but are only"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statements);
        ASSERT_EQ(simulate(c.statements,
                           [&](command::ProgramOptions& o) {
                               o.SiGiven = c.si > 0;
                               o.Si = c.si;
                           }),
                  c.error);
        if (!c.line.empty()) {
            EXPECT_TRUE(printed(c.line)) << cap.out();
        }
        if (c.error.empty()) {
            EXPECT_EQ(program::zgpf1.Subintervals, c.subintervals);
        }
    }
    EXPECT_TRUE(shows({"  %% You have specified 3 subintervals but are only", "     doing a single multi-step calculation.",
                       "  ", "   You must extrapolate from 2 or 3 multi-step",
                       "    calculations when you specify more than one subinterval."}))
        << cap.out();
}

// ---- The terminal dialogue of the steps

TEST_F(Settings, TheStepsAskedAtTheTerminal) {
    ASSERT_EQ(simulateAtTerminal("e\ns\n4"), "") << cap.out();
    EXPECT_TRUE(shows({"  ", "  Do you want to do", "     a single multi-step solution [s], or",
                       "     two or more followed by an extrapolation [E] ?", "   (Extrapolation [E] is the default.)"}))
        << cap.out();
    EXPECT_TRUE(shows({"  ", "  How many steps ?"}));
    EXPECT_EQ(counts(), Counts{4});
    EXPECT_FALSE(run.settings.Extrapolate);

    // An empty answer extrapolates.
    ASSERT_EQ(simulateAtTerminal("m\n\n3\n2 4 6"), "");
    EXPECT_TRUE(shows({"  ", "   How many multi-step solutions (max is 3)."})) << cap.out();
    EXPECT_TRUE(shows({"  ", "  Numbers of steps in EACH one?"}));
    EXPECT_EQ(counts(), (Counts{2, 4, 6}));
    EXPECT_TRUE(run.settings.Extrapolate);
    EXPECT_EQ(method(), "midpt");
}

TEST_F(Settings, TheTerminalChecksOfTheSteps) {
    const struct {
        std::string answers;
        std::string line;
    } cases[] = {
        {"e\ne\n2\n0 2", "  Each answer must be at least one."},
        {"g\ne\n2\n2 3", "  For this method, all must be even or all must be odd."},
        {"e\ne\n2\n4 2", "  Numbers of steps must be in increasing order."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answers);
        EXPECT_EQ(simulateAtTerminal(c.answers), "E-Unexpected input in non-recovery mode");
        EXPECT_TRUE(printed(c.line)) << cap.out();
        EXPECT_TRUE(failedWith("E-Unexpected input in non-recovery mode"));
        // In recovery mode the questions are asked again.
        ASSERT_EQ(simulateAtTerminal(c.answers + "\ne\n2\n3 5", true), "");
        EXPECT_TRUE(shows({c.line, "   Please enter the information again.", "  ", "  Do you want to do"})) << cap.out();
        EXPECT_EQ(counts(), (Counts{3, 5}));
    }
    // Euler takes an even and an odd count.
    ASSERT_EQ(simulateAtTerminal("e\ne\n2\n2 3"), "");
    EXPECT_EQ(counts(), (Counts{2, 3}));
}

// ---- The XAC file of an extrapolating run

TEST_F(Settings, TheXacFileHeadingOfAnExtrapolatingRun) {
    ASSERT_EQ(simulate("steps = 2 4 6 ;\nextrapolation accuracy file = yes ;\nslc file = no ;\n"), "");
    ASSERT_TRUE(command::runFileFlag(command::flag::kXacOpen));
    const Lines l = testing_support::fileLines("s.xac", command::runFileUnit(command::unit::kXac));
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], " Results shown in the extrapolation part of this file are");
    EXPECT_EQ(l[1], "  2-step,  4-step,  6-step  and extrapolated results.");
}

}  // namespace
