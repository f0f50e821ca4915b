// The frame of a routine that takes a series of Command-file statements.
#include "command/statement_steps.h"

#include <cstdlib>

#include "command/statement_accessors.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/file_names.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace command {

using services::CharField;
using services::FixedString;

// Each step passes the store's members and err to one accessor or message routine and returns
// traced(), which turns the state of err into the bool the caller chains on. The steps share the
// store, where accessors that look a statement up by phrase mark it used, so the order of calls
// decides which statement next gives. They also share err, which carries a failure out to the
// caller. findStem has to run before replaceStem, because stemUsable starts out false.
bool StatementSteps::traced() const { return !services::failedWithTrace(err, trace_); }

bool StatementSteps::yesNo(std::string_view phrase, bool& value, std::string_view yes, std::string_view no) {
    StatementStore& q = store_;
    cmpyn(phrase, value, yes, no, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, q.ncm, err);
    return traced();
}

bool StatementSteps::choice(std::string_view phrase, int w, std::string_view letters, int& found, char& letter) {
    StatementStore& q = store_;
    cmpsoc(phrase, w, letters, found, letter, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, q.ncm, err);
    return traced();
}

bool StatementSteps::value(std::string_view phrase, std::string_view kind, int w, int& found, CharField word,
                           int& ivalue, float& rvalue) {
    StatementStore& q = store_;
    cmpsc(phrase, kind, w, found, word, ivalue, rvalue, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, q.ncm, err);
    return traced();
}

// Kind "c" fills only the word, so the two numbers are locals that satisfy value's parameter list
// and are then dropped.
bool StatementSteps::word(std::string_view phrase, int w, int& found, CharField text) {
    int ivalue = 0;
    float rvalue = 0.0f;
    return value(phrase, "c", w, found, text, ivalue, rvalue);
}

bool StatementSteps::integer(std::string_view phrase, int w, int& found, int& ivalue) {
    // The accessor needs a word field even for a number; one character is enough because its
    // content is never looked at.
    FixedString unused(1);
    float rvalue = 0.0f;
    return value(phrase, "i", w, found, unused, ivalue, rvalue);
}

bool StatementSteps::real(std::string_view phrase, int w, int& found, float& rvalue) {
    FixedString unused(1);
    int ivalue = 0;
    return value(phrase, "r", w, found, unused, ivalue, rvalue);
}

bool StatementSteps::next(std::string_view phrase, int& nstat) {
    StatementStore& q = store_;
    cmgnck(phrase, nstat, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, q.ncm, err);
    return traced();
}

bool StatementSteps::wordOf(int nstat, int s, CharField text) {
    StatementStore& q = store_;
    int kafter = 0;
    // K = 1 starts at the statement's first character, so s = 0 gives the keyword itself and s = 1
    // the word after it.
    cmgnwc(text, nstat, 1, kafter, s, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, err);
    return traced();
}

bool StatementSteps::wordFrom(int nstat, int k, int s, CharField text, int& kafter) {
    StatementStore& q = store_;
    cmgnwc(text, nstat, k, kafter, s, q.MMCMCH, q.cmch, q.MMCM, q.cmst, q.cmen, err);
    return traced();
}

bool StatementSteps::showAt(int nstat, int position) {
    StatementStore& q = store_;
    // A statement obtained from next already has a negative cmst, hence the absolute value.
    // Widening first keeps llabs defined for every 32-bit value.
    const std::int64_t first = std::llabs(static_cast<std::int64_t>(q.cmst(nstat)));
    // cmsep wants a position in cmch, not one in the statement: with cmst = -41 and position 3 it
    // gets 41 + 3 - 1 = 43.
    cmsep("sm", q.MMCM, nstat, q.cmst, q.cmen, q.MMCMCH, services::clampToInt(first + position - 1), q.cmch, err);
    return traced();
}

bool StatementSteps::say(std::string_view fmt) {
    services::qvto(fmt, err);
    return traced();
}

bool StatementSteps::say(std::string_view fmt, std::string_view str, int n) {
    services::qvto1(fmt, str, n, err);
    return traced();
}

bool StatementSteps::say2(std::string_view fmt1, std::string_view fmt2, std::string_view str1,
                          std::string_view str2) {
    services::qvto2(fmt1, fmt2, str1, str2, 0, 0, err);
    return traced();
}

bool StatementSteps::sayReal(std::string_view fmt, std::string_view str, float r) {
    services::qvtog('t', 0, fmt, R"(\x)", R"(\x)", str, " ", " ", 0, 0, r, 0.0f, err);
    return traced();
}

bool StatementSteps::sayInts(std::string_view fmt, std::string_view str, int n1, int n2) {
    services::qvto2(fmt, R"(\x)", str, " ", n1, n2, err);
    return traced();
}

bool StatementSteps::fail(std::string_view text, bool advice) {
    // failHere receives trace_ itself, so traced() is not called as well. The constant false lets
    // a caller return the result of fail directly.
    services::failHere(err, text, trace_, advice);
    return false;
}

void StatementSteps::findStem(bool input) {
    const std::string_view name = services::qvbas1.CmfName.trimmed();
    constexpr std::string_view suffix = ".cmf";
    // The size test comes before the subtraction, which would wrap for a name shorter than the
    // suffix. "run1.CMF" has 8 characters, its last 4 match, and the stem becomes "run1"; a bare
    // ".cmf" is refused.
    stemUsable = input && name.size() > suffix.size() &&
                 services::equalIgnoringCase(name.substr(name.size() - suffix.size()), suffix);
    // An unusable name empties the stem, so none remains from an earlier call.
    stem.assign(stemUsable ? name.substr(0, name.size() - suffix.size()) : std::string_view());
}

bool StatementSteps::replaceStem(CharField name) {
    services::qvreps("cmf", stemUsable, stem, name, err);
    return traced();
}

}  // namespace command
