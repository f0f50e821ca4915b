// The xpostsim statement and the Postsim letters of the tables.
//
//   xpostsim ( BEGIN ) ;     opens the bracket
//   xpostsim ( END ) ;       closes it
#include "extra/postsim.h"

#include <cassert>
#include <string_view>

#include "extra/error_reports.h"
#include "extra/parser_state.h"
#include "extra/tokeniser.h"
#include "services/error_return.h"
#include "services/strings.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace extra {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::string_view kPostsimTrace = "ZMSPS";

// What each state of the statement expects, and the message when the
// token read is something else.
struct PostsimStep {
    char kind;
    // Empty for the step that takes either BEGIN or END; otherwise the exact text required.
    std::string_view word;
    std::string_view message;
};
// Taken in this order, one token to a step. Only the last message has a %s, which the ";" passed
// with every message fills.
constexpr PostsimStep kPostsimSteps[] = {
    {'o', "(", R"( Expected '('.)"},
    {'n', "", R"( Expected "BEGIN" or "END".)"},
    {'o', ")", R"( Expected ')'.)"},
    {'o', ";", R"( Expected '%s'.)"},
};

}  // namespace

void zmsps(bool& endOfText, const StatementContext& statement, CharField errtxt) {
    Token token;
    for (const PostsimStep& step : kPostsimSteps) {
        zmsnt2(statement, token, errtxt);
        if (failedWithTrace(errtxt, kPostsimTrace)) return;
        // Only ever set here, so the caller must clear it beforehand. No step accepts kind "f", so
        // the end of the text goes on to the error below.
        if (token.kind == 'f') endOfText = true;
        bool begin = false, end = false;
        if (token.kind == step.kind && step.word.empty()) {
            begin = services::equalIgnoringCase(token.word(), "BEGIN");
            end = services::equalIgnoringCase(token.word(), "END");
        }
        // BEGIN and END match in any letter case, the punctuation exactly.
        const bool expected = step.word.empty() ? begin || end : token.kind == step.kind && token.word() == step.word;
        if (expected) {
            // The letter switches as soon as the word is read, before ")" and ";" are checked. It
            // moves only between "n" and "y": a second BEGIN leaves "y", and a blank letter stays
            // blank.
            if (begin && zmsdc2.BracketPostsim == 'n') zmsdc2.BracketPostsim = 'y';
            if (end && zmsdc2.BracketPostsim == 'y') zmsdc2.BracketPostsim = 'n';
            continue;
        }
        // The tokeniser has reported an error token itself.
        if (token.kind != 'e') {
            zmsse2(statement, zmsdi.RDCPOS, errtxt);
            if (failedWithTrace(errtxt, kPostsimTrace)) return;
        }
        explainToBoth(step.message, R"(\x)", ";", 0, errtxt);
        failedWithTrace(errtxt, kPostsimTrace);
        return;
    }
}

// A number of 0 or less, as for an unknown set, counts as not Postsim. The upper bound is only
// asserted.
char zmsstp(int setNumber) {
    if (setNumber <= 0) return 'n';
    const tables::RunTables& r = tables::rvinc5;
    assert(setNumber <= r.NUMST);
    return r.stpostsim(setNumber)[0];
}

char zmsssp(int subsetNumber) {
    if (subsetNumber <= 0) return 'n';
    const tables::RunTables& r = tables::rvinc5;
    assert(subsetNumber <= r.NUMSS);
    return r.sspostsim(subsetNumber)[0];
}

// Unlike the set and subset letters, this one comes from the model tables. zmsmcv hands it on for
// the coefficient it finds.
char zmscsp(int coefficient) {
    if (coefficient <= 0) return 'n';
    const tables::ModelTables& m = tables::rvinc1;
    assert(coefficient <= m.NUMCS);
    return m.cspostsim(coefficient)[0];
}

}  // namespace extra
