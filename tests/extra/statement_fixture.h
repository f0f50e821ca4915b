// Test helper: extra statements in the statement store, loaded from a
// Command file by the program's loader or put there directly in their
// stored form, each made ready for its parser as the phase does, with the
// INF file open on a scratch file; the lines the parsers leave on the
// terminal and in the INF file.
#pragma once

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "command/statement_store.h"
#include "extra/extra_statements.h"
#include "extra/parser_state.h"
#include "extra/quantifiers.h"
#include "platform/files.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "tests/command/command_file_fixture.h"
#include "tests/command/store_fixture.h"
#include "tests/common/capture.h"

namespace extra_testing {

// TEXT without its trailing blanks.
inline std::string withoutTrailingBlanks(const std::string& text) {
    return std::string(services::trimRight(text));
}

// The shared records of the parsers as the phase starts them, with the
// INF file on INFUNIT; the phase's index names numbered afresh.
inline void startParserRecords(int infUnit) {
    extra::units1 = extra::ParserUnits{};
    extra::units1.INFUN = infUnit;
    extra::pflgl.SEMCHK = true;
    extra::pflgl.ALLOK = true;
    extra::zmsdl = extra::StatementFlags{};
    extra::zmsdi = extra::ReadingPosition{};
    extra::zmsdc2.BracketPostsim = 'n';
    extra::zmsdc2.CurrentPostsim = 'n';
    extra::nssbfi = 0;
    extra::phaseIndexNames = extra::IndexNameTable{};
}

// On the test fixture BASE, which provides the scratch folder, the
// terminal capture and an error text.
template <class Base>
class ExtraStatementTestOn : public Base {
protected:
    using Base::cap;
    using Base::err;
    using Base::scratch;

    void SetUp() override {
        Base::SetUp();
        services::qvunit("new", infUnit, err);
        ASSERT_EQ(err.trimmed(), "");
        bool opened = false;
        services::opflpn(infUnit, "test.inx", "new", "formatted", opened, err);
        ASSERT_TRUE(opened) << err.trimmed();
        startParserRecords(infUnit);
        cap.clear();
    }
    void TearDown() override {
        platform::closeUnit(infUnit);
        services::FixedString ignored = services::newErrorText();
        services::qvunit("end", infUnit, ignored);
        startParserRecords(0);
        Base::TearDown();
    }

    // The Command file of CASES: the statement of each case (its member
    // "statement") on a line of its own, in order, so that case i is
    // statement i + 1 of the store once loaded.
    template <class Cases>
    static std::string commandFileOf(const Cases& cases) {
        std::string text;
        for (const auto& c : cases) text += c.statement + "\n";
        return text;
    }
    // The store filled directly with STATEMENTS in their stored form.
    static void storeDirectly(const std::vector<std::string>& statements) {
        command::qvcm = testing_support::storeOf(statements);
    }
    // Statement N of the store made ready for its parser, as the phase
    // makes it ready (its first word taken as the keyword); the lines
    // written so far are passed over.
    extra::StatementContext prepared(int n) {
        terminalLines();
        infLines();
        const std::string text = testing_support::statementOf(command::qvcm, n);
        const std::string keyword = text.substr(0, text.find(' '));
        return extra::prepareStatement(command::qvcm, n, keyword, tables::rvinc5, true).context;
    }
    // The position in cmch of character K (from 1) of the statement of C.
    static int at(const extra::StatementContext& c, int k) { return c.start + k - 1; }

    // The terminal's lines since the last call (or the capture's clearing),
    // each without the blank the terminal puts first and without trailing
    // blanks.
    std::vector<std::string> terminalLines() {
        std::vector<std::string> out;
        for (const std::string& l : testing_support::lines(cap.out()))
            out.push_back(withoutTrailingBlanks(l.empty() ? l : l.substr(1)));
        cap.clear();
        return out;
    }
    // The INF file's lines written since the last call, without trailing
    // blanks.
    std::vector<std::string> infLines() {
        platform::flushAllUnits();
        std::ifstream in(scratch.path() / "test.inx");
        std::vector<std::string> all;
        for (std::string line; std::getline(in, line);) all.push_back(withoutTrailingBlanks(line));
        std::vector<std::string> fresh(all.begin() + static_cast<std::ptrdiff_t>(std::min(infRead_, all.size())),
                                       all.end());
        infRead_ = all.size();
        return fresh;
    }

    // Whether the internal-error advice is among LINES.
    static bool adviceAmong(const std::vector<std::string>& lines) {
        for (const std::string& l : lines)
            if (l.find_first_not_of(' ') != std::string::npos &&
                l.substr(l.find_first_not_of(' ')) == "A fatal error has occurred while running this program.")
                return true;
        return false;
    }
    // Whether TERMINAL (lines of terminalLines) ends with the trace line of
    // ROUTINE and the error text TEXT after the internal-error advice, and
    // the INF file's new lines hold the advice.
    bool internalErrorOnBoth(const std::vector<std::string>& terminal, const std::string& routine,
                             const std::string& text) {
        std::string field = routine;
        if (field.size() < 6) field.resize(6, ' ');
        const std::vector<std::string> ending{"", "  (ERROR RETURN FROM ROUTINE: " + field + ")", "  (" + text + ")"};
        return adviceAmong(terminal) && adviceAmong(infLines()) &&
               testing_support::containsRun(terminal, ending);
    }

    int infUnit = 0;

private:
    std::size_t infRead_ = 0;
};

using ExtraStatementTest = ExtraStatementTestOn<testing_support::CommandFileTest>;

}  // namespace extra_testing
