// Test helper: extra statements of a Command file parsed on the tables of
// the small data-only test model, extended with the sets and coefficients
// that element arguments, argument lists and quantifiers meet: the tables
// are read by the main program's own blocks up to the extra statements
// (the EL2 file of element names open), and each statement is made ready
// for its parser as the phase does.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "extra/parser_state.h"
#include "extra/quantifiers.h"
#include "extra/token_stream.h"
#include "extra/tokeniser.h"
#include "program/main_records.h"
#include "program/tables_phase.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "tests/extra/statement_fixture.h"
#include "tests/program/model_run_fixture.h"
#include "tools/auxwrite/description.h"

namespace extra_testing {

// The sets and coefficients added to the small model (its sets 1 to 7:
// COM with c1 to c3, MARG with c1 and c3 inside COM, REG and SREG without
// elements, the intertemporal ALLT and FWDT, NMRG; its coefficients MAP
// and VAL).
inline const std::string kModelAdditions = R"(
set STNM=MOB   SZUB=5 ELST=r STEH=MOB STEF=1 STLB="Read at run time"
set STNM=RNK   SZUB=3 ELST=R STLB="Ranked"
set STNM=CPY   SZUB=4 ELST== STTP=i STLB="Intertemporal copy"
set STNM=PMOB  SZUB=5 ELST=r STPS=y STLB="Postsim, read"
set STNM=SUBM  SZUB=2 ELST=r STLB="Inside MOB"
set STNM=T     SZUB=1 ELAD=13 ELST=f STTP=i STEL=food STLB="Intertemporal set of one element"
set STNM=PFISH SZUB=1 ELAD=14 ELST=f STPS=y STEL=fish STLB="Postsim set of one element"
set STNM=TIME  SZUB=4 ELST=i STTP=i STLB="Intertemporal"
set STNM=ODD   SZUB=4 ELST=x STLB="Unknown status"
subset SSLS=12 SSBS=8
coefficient CSNM=CM    CSTN=1 CSLB="Over the listed COM"
coefficient CSNM=V12   CSTN=8 CSLB="Over MOB"
coefficient CSNM=VR    CSTN=3 CSLB="Over REG"
coefficient CSNM=VT    CSTN=15 CSLB="Over TIME"
coefficient CSNM=VK    CSTN=9 CSLB="Over RNK"
coefficient CSNM=VC    CSTN=10 CSLB="Over CPY"
coefficient CSNM=V2    CSTN=1,8 CSLB="Over COM and MOB"
coefficient CSNM=VP    CSTN=11 CSLB="Over PMOB"
coefficient CSNM=VO    CSTN=16 CSLB="Over ODD"
coefficient CSNM=VA    CSTN=5 CSLB="Over ALLT"
)";
// Their numbers.
namespace added {
inline constexpr int COM = 1, MARG = 2, REG = 3, ALLT = 5, MOB = 8, RNK = 9, CPY = 10, PMOB = 11, SUBM = 12, T = 13,
                     PFISH = 14, TIME = 15, ODD = 16;
inline constexpr int CM = 3, V12 = 4, VR = 5, VT = 6, VK = 7, VC = 8, V2 = 9, VP = 10, VO = 11, VA = 12;
}  // namespace added

class ModelStatementTest : public ExtraStatementTestOn<testing_support::ModelRunTest> {
protected:
    // The extended model, with the further objects of MORE, and the Command
    // file TEXT, read up to the extra statements; the parsers' element-name
    // unit is the EL2 file.
    void load(const std::string& text, const std::string& more = "") {
        const std::filesystem::path models =
            std::filesystem::path(__FILE__).parent_path().parent_path() / "tables" / "models";
        std::istringstream in(testing_support::ScratchDir::readFile((models / "small_data.model").string()) +
                              kModelAdditions + more);
        auxwrite::Breaches breaches;
        auxwrite::Description d = auxwrite::readDescription(in, breaches);
        ASSERT_TRUE(breaches.empty()) << breaches.front().text;
        auxwrite::derive(d);
        breaches = auxwrite::check(d);
        ASSERT_TRUE(breaches.empty()) << breaches.front().item << ": " << breaches.front().text;
        const test_models::AuxiliaryModel model{auxwrite::statementRecords(d), auxwrite::tableArrays(d)};
        ASSERT_EQ(startModel(model, text), "");
        ASSERT_NO_FATAL_FAILURE(readTablesUpToExtras());
        extra::units1.EL2UN = program::zgmain.El2Unit;
        cap.clear();
    }

    // The records FROM+1 to the last of the token store, as texts.
    std::vector<std::string> records(int from = 0) const {
        std::vector<std::string> out;
        for (int p = from; p < tokens.last; ++p)
            out.emplace_back(tokens.records[static_cast<std::size_t>(p)].begin(),
                             tokens.records[static_cast<std::size_t>(p)].end());
        return out;
    }
    // The text of the next token of the statement being parsed.
    std::string nextToken() {
        extra::Token t;
        extra::zmsnt2(context_, t, err);
        return std::string(t.word());
    }

    // The number of error reports among LINES (terminal lines).
    static int reports(const std::vector<std::string>& lines) {
        int n = 0;
        for (const std::string& l : lines)
            if (l.starts_with("      character number ")) ++n;
        return n;
    }

    // The statement being parsed, its token store and its active indices.
    extra::StatementContext context_;
    extra::TokenStore tokens;
    extra::ActiveIndices active;
};

}  // namespace extra_testing
