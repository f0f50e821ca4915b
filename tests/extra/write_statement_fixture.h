// Test helper: FILE, SET, WRITE, DISPLAY and TRANSFER statements of a Command
// file parsed in order on the extended small model with further
// coefficients and a variable, each entered as its handler enters it; the
// token stream of the last write or display read back item by item.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command/statement_accessors.h"
#include "extra/file_statements.h"
#include "extra/set_statement.h"
#include "extra/transfer_statements.h"
#include "extra/write_statements.h"
#include "run_records/auxiliary_head.h"
#include "services/assertions.h"
#include "tests/command/store_fixture.h"
#include "tests/extra/action_writer_fixture.h"

namespace extra_testing {

// Coefficients 13 to 21 and variable 1 added for the writes: all values
// assigned (CA), some (CS), not in memory (CO), Postsim (CP), an integer
// of three arguments (I3), set mappings into MARG (MP) and into REG (MR),
// over REG (CR), no values assigned (CN); a variable over COM.
inline const std::string kWriteAdditions = R"(
coefficient CSNM=CA CSTN=1 CSAS=a CSLB="All values assigned"
coefficient CSNM=CS CSTN=1 CSAS=s CSLB="Some values assigned"
coefficient CSNM=CO CSTN=1 CSAS=a CSOW=y CSLB="Not in memory"
coefficient CSNM=CP CSTN=1 CSAS=a CSPI=y CSLB="Postsim"
coefficient CSNM=I3 CSTN=1,1,1 CSTP=i CSAS=a CSLB="Integer of three arguments"
coefficient CSNM=MP CSTN=1 CSTP=i CSMD=1 CSMC=2 CSAS=a CSLB="Mapping into MARG"
coefficient CSNM=MR CSTN=1 CSTP=i CSMD=1 CSMC=3 CSAS=a CSLB="Mapping into REG"
coefficient CSNM=CR CSTN=3 CSAS=a CSLB="Over REG"
coefficient CSNM=CN CSTN=1 CSLB="No values assigned"
variable VCNM=x VSTN=1 VCLB="A variable"
)";
// The lines of the terminal LINES that explain errors: those that do not
// belong to the error reports themselves (the echo of a statement holding
// one of KEYWORDS among them).
inline std::vector<std::string> explanationsAmong(const std::vector<std::string>& lines,
                                                  const std::vector<std::string>& keywords) {
    std::vector<std::string> out;
    for (const std::string& l : lines) {
        if (l.empty() || l.starts_with("      character number ") || l.find("%% ") != std::string::npos) continue;
        bool echo = false;
        for (const std::string& k : keywords) echo = echo || l.find(k) != std::string::npos;
        if (echo) continue;
        if (l.find_first_not_of(" ?") == std::string::npos) continue;
        out.push_back(l);
    }
    return out;
}

namespace written {
inline constexpr int CA = 13, CS = 14, CO = 15, CP = 16, I3 = 17, MP = 18, MR = 19, CR = 20, CN = 21;
inline constexpr int x = 1;
}  // namespace written

class WriteStatementTest : public ActionWriterTest {
protected:
    // The model with the Command file TEXT.
    void loadWrites(const std::string& text) {
        load(text, kWriteAdditions);
        // The variable's name and argument, which these blocks do not read; coefficient
        // 1 (its number) has no values assigned.
        ASSERT_GE(tables::rvinc1.NUMVC, 1);
        tables::ModelTables& m = tables::rvinc1;
        m.vcnam(written::x).assign("x");
        ASSERT_GE(m.MMVSTN, 1);
        m.vcnind(written::x) = 1;
        m.vcstnp(written::x) = 1;
        m.vcstn(1) = added::COM;
    }

    extra::ExtraTables tables() {
        program::AuxiliaryHead& head = program::auxiliaryHead;
        return {tables::rvinc5, tables::rvinc1, command::qvcm, head.NUMFL, head.NUMRIG, displays, tokens};
    }

    // Statement N parsed by the parser of its keyword and, free of errors,
    // entered as its handler enters it (a file's flags, a write's file and
    // header).
    void parse(int n) {
        context_ = prepared(n);
        const std::string text = testing_support::statementOf(command::qvcm, n);
        const std::string keyword = text.substr(0, text.find(' '));
        extra::ExtraTables t = tables();
        tables::RunTables& r = tables::rvinc5;
        endOfText = false;
        if (keyword == "xfile") {
            int file = 0;
            services::FixedString information(extra::kFileInformationLength);
            extra::zmsfl(endOfText, t, file, information.field(), context_, err);
            if (extra::zmsdl.STMTOK && file > 0) {
                r.flsm(file) = 1;
                r.fludst(file).assign("n");
            }
        } else if (keyword == "xwrite" || keyword == "xdisplay") {
            if (keyword == "xwrite") services::incpar(r.NUMWR + 1, r.MMNWR, "MMNWR", err);
            ASSERT_EQ(err.trimmed(), "");
            extra::zmsrwd(keyword == "xwrite" ? "wr" : "ds", endOfText, t, displays, tokens, results, context_, err);
            if (keyword == "xwrite" && extra::pflgl.ALLOK) {
                r.wrfln(results.number) = results.fileNumber;
                r.wrhd(results.number).assign(results.header.view());
            }
        } else if (keyword == "xtransfer") {
            transfer = 0;
            extra::zmstr(endOfText, t, transfer, context_, err);
        } else if (keyword == "xset") {
            int set = 0;
            extra::SetActionValues values;
            extra::ImpliedSubsetValues implied;
            extra::zmsst(endOfText, t, set, values, implied, context_, err);
        } else {
            FAIL() << "not a statement of these tests: " << text;
        }
    }
    // Statements 1 to the last parsed in order.
    void parseAll() {
        for (int n = 1; n <= command::qvcm.ncm; ++n) {
            parse(n);
            ASSERT_FALSE(services::isError(err.trimmed())) << err.trimmed() << "\n" << cap.out();
        }
    }

    // The token stream of the last write or display, item by item: the
    // code, then ":" and the integer or the text.
    std::vector<std::string> tokenItems() {
        std::vector<std::string> out;
        int p = 1;
        while (p <= tokens.last) {
            extra::TokenRead t;
            extra::zmnxpt(tokens.records, p, t, err);
            EXPECT_EQ(err.trimmed(), "");
            if (services::isError(err.trimmed())) break;
            const std::string code(t.codeView());
            if (code == "op") out.push_back(code + ":" + std::string(t.operatorText.trimmed()));
            else if (code == "hd" || code == "lg") out.push_back(code + ":" + std::string(t.text.trimmed()));
            else out.push_back(code + ":" + std::to_string(t.integer));
            p = t.next;
        }
        return out;
    }

    // The new logical file named NAME.
    static int fileNumber(const std::string& name) {
        const tables::RunTables& r = tables::rvinc5;
        for (int f = 1; f <= program::auxiliaryHead.NUMFL; ++f)
            if (r.fllnam(f).trimmed() == name) return f;
        return 0;
    }

    bool endOfText = false;
    std::int32_t displays = 0;
    int transfer = 0;
    extra::WriteDisplayResults results;
};

}  // namespace extra_testing
