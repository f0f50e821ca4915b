// The frame of a routine that takes a series of Command-file statements
// and writes messages one after another: each call answers false after a
// failure, which carries the routine's trace line, so that the steps can
// be chained. It also holds the Command-file stem that "<cmf>" in a name
// stands for.
#pragma once

#include <cstddef>
#include <string_view>

#include "command/statement_store.h"
#include "services/fixed_text.h"

namespace command {

// The length of the Command-file stem and of a word read whole.
inline constexpr std::size_t kStatementNameLength = 512;

class StatementSteps {
public:
    // A routine with the trace name TRACE, reading STORE; ERR is its error
    // text.
    StatementSteps(std::string_view trace, StatementStore& store, services::CharField err)
        : trace_(trace), store_(store), err(err) {}

    // ---- The accessors on the statement store.
    bool yesNo(std::string_view phrase, bool& value, std::string_view yes, std::string_view no);
    bool choice(std::string_view phrase, int w, std::string_view letters, int& found, char& letter);
    bool value(std::string_view phrase, std::string_view kind, int w, int& found, services::CharField word,
               int& ivalue, float& rvalue);
    bool word(std::string_view phrase, int w, int& found, services::CharField text);
    bool integer(std::string_view phrase, int w, int& found, int& ivalue);
    bool real(std::string_view phrase, int w, int& found, float& rvalue);
    // The next statement not yet taken that begins with PHRASE (0 when
    // there is none), now taken.
    bool next(std::string_view phrase, int& nstat);
    // The (S+1)-th word of statement NSTAT.
    bool wordOf(int nstat, int s, services::CharField text);
    // The (S+1)-th word of statement NSTAT from its K-th character; KAFTER
    // the statement position just after it (as cmgnwc).
    bool wordFrom(int nstat, int k, int s, services::CharField text, int& kafter);
    // Shows statement NSTAT with the marker under its position POSITION
    // (1 its first character), before an error found in it.
    bool showAt(int nstat, int position);

    // ---- Messages to the terminal.
    bool say(std::string_view fmt);
    bool say(std::string_view fmt, std::string_view str, int n = 0);
    bool say2(std::string_view fmt1, std::string_view fmt2, std::string_view str1 = " ",
              std::string_view str2 = " ");
    bool sayReal(std::string_view fmt, std::string_view str, float r);
    // FMT with one string and two integers, taken in their order.
    bool sayInts(std::string_view fmt, std::string_view str, int n1, int n2);

    // False with the trace line when ERR reports a failure, else true.
    bool traced() const;
    // A failure found here: ERR := TEXT (after the internal-error advice
    // when ADVICE), with the trace lines; always false.
    bool fail(std::string_view text, bool advice = false);

    // ---- The Command-file stem.
    // The stem is the Command file's name (qvbas1) without ".cmf" in any
    // case; it may be used only when the name ends so and is longer, and
    // when INPUT (the input comes from a Command file) holds.
    void findStem(bool input = true);
    // "<cmf>" in NAME replaced by the stem (refused when it may not be used).
    bool replaceStem(services::CharField name);

    std::string_view trace() const { return trace_; }
    StatementStore& store() const { return store_; }

private:
    std::string_view trace_;
    StatementStore& store_;

public:
    services::CharField err;
    services::FixedString stem{kStatementNameLength};
    bool stemUsable = false;
};

}  // namespace command
