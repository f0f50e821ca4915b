// The "how much data" line of a text data file: its parser, its writer and
// reader in front of an array, and the data-type test.
#include "textdata/amount_line.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>

#include "components/argument_lists.h"
#include "headerarray/amount_of_data.h"
#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"
#include "services/size_text.h"
#include "services/stored_input.h"
#include "services/strings.h"
#include "services/text_numbers.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// Name handed to failedWithTrace and failHere in the parser and in txhmdf, so errors that pass
// through either carry the same label.
constexpr std::string_view kAmountLineTrace = "TXHMDF";
// The text of a line may reach this column, no further.
constexpr std::size_t kLineTextLimit = 500;
// Equals the extent of the size spans. The parser compares nsizes with it before storing, so
// sizes[nsizes] never goes past index 6. It is also the argument limit given to clas.
constexpr int kMostSizes = 7;
// The three lengths below are in characters. A quoted header or long name over its limit refuses
// the line, while a coefficient name is cut to 12 characters without a message.
constexpr std::size_t kHeaderLength = 4;
constexpr std::size_t kLongNameLength = 70;
constexpr std::size_t kCoefficientLength = 12;
// The most characters of a word or an argument list shown in a message.
constexpr std::size_t kShownWord = 100;

// True when WORD is KEYWORD, letter case ignored.
bool is(std::string_view word, std::string_view keyword) {
    // Equal lengths are required first, which also keeps keyword[i] within bounds in the loop.
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Only WORD is lowered, and only for the letters A to Z. KEYWORD must therefore be written
        // in lower case: "REAL" matches "real", but a keyword holding a capital could never match.
        const char a = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (a != keyword[i]) return false;
    }
    return true;
}

// What the next word must be.
enum class Expect { Anything, HeaderText, LongNameText, LengthWord, LengthValue, CoefficientName };

// One reading of a "how much data" line.
class LineParser {
public:
    // Without a stated type the letter passed in is ignored and type_ starts blank. A blank type_
    // makes helpBlock print both the numeric and the character formats.
    LineParser(int unit, bool typeStated, char statedType, CharField err)
        : unit_(unit), typeStated_(typeStated), type_(typeStated ? statedType : ' '), err_(err) {}

    // The outcome of the whole line.
    enum class Outcome { Accepted, NothingFound, Refused, Failed };

    // Reads words until the semicolon and returns how the line ended. The caller must have set
    // nsizes to 0 and the three "given" flags to false beforehand, because the method counts on
    // from nsizes and tests headerGiven and longNameGiven to refuse late integers.
    Outcome run(std::span<int, 7> sizes, int& nsizes, CharField header, bool& headerGiven, CharField longName,
                bool& longNameGiven, bool argumentTest, bool& coefficientGiven, services::CharArrayView setNames,
                int nSetNames, int passThrough, CharField coefficientName, std::span<int, 7> argumentSets,
                CharField argumentSetNames);

    char type() const { return type_; }
    // Always points at a string literal ("row", "col" or "sso"), so the pointer stays valid after
    // the parser is gone.
    const char* order() const { return order_; }
    // The line read last, which txhmdf shows after a refusal. When the data spans several lines,
    // this is the one where reading stopped, not the first.
    const std::string& line() const { return line_; }

private:
    // Reports a refusal of steps 5 to 8 with the help block; false when a
    // message failed.
    bool refuseWithHelp(std::string_view message);
    // Writes the help block for the type letter known so far.
    bool helpBlock();
    // The type word TYPE found on the line: taken, or compared with the
    // stated type. False when the line is refused or a call failed.
    bool takeType(char type, Outcome& outcome);
    // The next line into line_; false at the end of the file or on an error
    // (outcome set).
    bool nextLine(Outcome& outcome);

    int unit_;
    // typeStated_ says that the caller demands a type, whereas typeGiven_ says that a type has
    // been settled from the line. Both can be true at once, and then the two types have been found
    // equal.
    bool typeStated_;
    char type_;
    bool typeGiven_ = false;
    bool orderGiven_ = false;
    // The order that holds when the line has no order word.
    const char* order_ = "row";
    CharField err_;
    std::string line_ = " ";
    // Set by the first word found, even a lone comma. It separates a file that ends before any
    // data, which is NothingFound, from one that ends in the middle of the information, which is a
    // refusal.
    bool anyWord_ = false;
};

// Prints the formats that still fit the type: for 'r' or 'i' the numeric one, for 'c' the
// character one, for a blank both. The closing lines on header, longname and semicolon apply to
// each case. Every message is checked, since a failed write must end the reading as Failed and not
// as Refused.
bool LineParser::helpBlock() {
    if (type_ != 'c') {
        services::qvto2(" For real or integer data, the expected format is",
                        R"(\n   <sizes>  <type>  <order>  <header>  <longname> ; \n %s)",
                        " where <sizes> is a list of 1 to 7 positive integers,", " ", 0, 0, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return false;
        services::qvto2("        <type> is either 'real' or 'integer', and",
                        R"(\n        <order> is either 'row_order', %s)", "'col_order' or 'spreadsheet'.", " ", 0,
                        0, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return false;
    }
    if (type_ != 'r' && type_ != 'i') {
        services::qvtog('t', 0, " For character string data, the expected format is",
                        R"(\n   <n1>  strings length <n2>  <header> <longname> ; \n %s %s)", R"(\x)",
                        "      where <n1> and <n2> are positive integers specifying", "respectively", " ", 0, 0,
                        0.0f, 0.0f, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return false;
        services::qvto("     the number of strings and the length of each string.", err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return false;
    }
    services::qvto2("  <header> and <longname> are optional.", R"(\n They take the form HEADER "...." and %s.)",
                    R"(LONGNAME "....." respectively)", " ", 0, 0, err_);
    if (failedWithTrace(err_, kAmountLineTrace)) return false;
    services::qvto(" In all cases a semicolon ';' is required at the end.", err_);
    if (failedWithTrace(err_, kAmountLineTrace)) return false;
    services::qvto(" Detailed syntax and examples are in QVD-4, Chapter 6.", err_);
    return !failedWithTrace(err_, kAmountLineTrace);
}

// The help goes first and the reason last, so that the reason stands nearest to the "Line:" text
// that txhmdf adds after a refusal.
bool LineParser::refuseWithHelp(std::string_view message) {
    if (!helpBlock()) return false;
    services::qvto2(R"(\n  When reading "amount of data" information from a )", R"(text file,\n  %t.)", message, " ", 0,
                    0, err_);
    return !failedWithTrace(err_, kAmountLineTrace);
}

// With a stated type, type_ is never changed: qvcdt compares it with the word's type and has
// already written the message on a mismatch, so the refusal here adds no help block. Without one,
// the word's type becomes type_. In both cases typeGiven_ is set only on success.
bool LineParser::takeType(char type, Outcome& outcome) {
    if (typeStated_) {
        bool same = false;
        qvcdt(type_, type, same, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) {
            outcome = Outcome::Failed;
            return false;
        }
        if (!same) {
            outcome = Outcome::Refused;
            return false;
        }
    } else {
        type_ = type;
    }
    typeGiven_ = true;
    return true;
}

// On success replaces line_, which invalidates every string_view into the former line. Callers
// must take a fresh word after this call. OUTCOME is set only when the result is false.
bool LineParser::nextLine(Outcome& outcome) {
    int status = platform::kStatusOk;
    std::string read;
    do {  // a blank line is skipped, as a comment line is
        services::readDataLine(unit_, read, status);
    } while (status == platform::kStatusOk && services::trimmedLength(read) == 0);
    if (status == platform::kStatusOk) {
        line_ = std::move(read);
        return true;
    }
    // The end of the file before any word is no error and writes no message. After a word it is a
    // refusal, because the semicolon is still missing. A read error is a refusal in either case.
    if (platform::isEndOfFile(status)) {
        if (!anyWord_) {
            outcome = Outcome::NothingFound;
            return false;
        }
        services::qvto1(R"(\n  End of file reached unexpectedly while reading %s)", "data from a text file.", 0,
                        err_);
    } else {
        services::qvto1(R"(\n  There was an error reading %s)", "data from a text file.", 0, err_);
    }
    // The status has been reported by a message already, so the line counts as refused. Only a
    // failure of the message itself gives Failed.
    outcome = failedWithTrace(err_, kAmountLineTrace) ? Outcome::Failed : Outcome::Refused;
    return false;
}

LineParser::Outcome LineParser::run(std::span<int, 7> sizes, int& nsizes, CharField header, bool& headerGiven,
                                    CharField longName, bool& longNameGiven, bool argumentTest,
                                    bool& coefficientGiven, services::CharArrayView setNames, int nSetNames,
                                    int passThrough, CharField coefficientName, std::span<int, 7> argumentSets,
                                    CharField argumentSetNames) {
    // This state and the two flags below live outside the loop, so an item may be split over
    // lines: with header at the end of one line, the quoted name may open the next. The quoted
    // text itself must close on the line where it starts.
    Expect expect = Expect::Anything;
    bool coefficientWord = false;  // the word "coefficient" was read
    bool coefficientNamed = false;
    // pos is a column counted from 1. Any value beyond the length of line_ means that the line is
    // used up, so this start value forces a read on the first pass.
    std::size_t pos = line_.size() + 1;  // no line yet
    Outcome outcome = Outcome::Refused;
    // A refusal with the help block: the outcome of the line.
    auto refuse = [&](std::string_view message) {
        return refuseWithHelp(message) ? Outcome::Refused : Outcome::Failed;
    };

    for (;;) {
        // Step 1 and 2: a line whose text stays within column 500.
        if (pos > line_.size()) {
            if (!nextLine(outcome)) return outcome;
            pos = 1;
            // Trailing blanks do not count towards the limit. This refusal returns without the
            // help block, since the trouble is the line's length and not its format.
            if (services::trimmedLength(line_) > kLineTextLimit) {
                services::qvto1(R"(\n %s)", line_, 0, err_);
                if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
                services::qvto1(R"(\n \%\% Unable to read the file since the \n%s)",
                                " above line from the file has more than 500 characters.", 0, err_);
                if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
                services::qvto1(R"(\n  Please modify the file to break this line %s)", "into shorter lines.", 0,
                                err_);
                if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
                return Outcome::Refused;
            }
        }
        // Step 3: the next word.
        std::string_view seps = ";,";
        // The comma is left out of the separators while a coefficient name is awaited and after it
        // was read, and the brackets are put in. That makes "(" a word of its own, which the
        // argument-list step below depends on.
        if (expect == Expect::CoefficientName) seps = "(;";
        else if (coefficientNamed) seps = "(;)";
        bool found = false;
        int first = 0, last = 0;
        services::qvgnw2(line_, static_cast<int>(pos), true, seps, found, first, last, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
        if (!found) {
            // Nothing is left on this line. Moving pos past its end makes the next pass read
            // another line while expect and the flags are kept.
            pos = line_.size() + 1;
            continue;
        }
        anyWord_ = true;
        // first and last are columns counted from 1, both inclusive, while the string counts from
        // 0. In "3 4 real;" the size 4 has first = last = 3, so start is 2, the length is 1 and
        // the search goes on at column 4.
        const std::size_t start = static_cast<std::size_t>(first - 1);
        const std::string_view word(line_.data() + start, static_cast<std::size_t>(last - first + 1));
        pos = static_cast<std::size_t>(last) + 1;

        // Step 4.
        if (word == ",") continue;

        // Step 5: the quoted header or long name.
        if (expect == Expect::HeaderText || expect == Expect::LongNameText) {
            // This step precedes the tests for digits, keywords and ";", so that text in quotes is
            // never taken for one of them. A semicolon where the quote should open is refused here
            // instead of ending the line.
            const bool isHeader = expect == Expect::HeaderText;
            expect = Expect::Anything;
            if (word[0] != '"') return refuse("was expecting \"");
            // The closing quote is looked for in the whole line, not in the word, because a name
            // may contain blanks, commas or semicolons. The first quote after the opening one ends
            // the text; there is no way to write a quote inside it.
            const std::size_t close = line_.find('"', start + 1);
            if (close == std::string::npos) return refuse("was expecting closing \"");
            const std::string_view text(line_.data() + start + 1, close - start - 1);
            if (text.empty()) return refuse("did not expect two adjacent \"");
            if (isHeader) {
                if (text.size() > kHeaderLength) return refuse("found header name with more than 4 characters");
                header.assign(text);
                headerGiven = true;
            } else {
                if (text.size() > kLongNameLength) return refuse("found a long name with more than 70 characters");
                longName.assign(text);
                longNameGiven = true;
            }
            // close counts from 0, so close + 1 is the quote's column and close + 2 the one after
            // it. For header "ABCD" at the start of a line the opening quote is in column 8, close
            // is 12 and reading goes on at column 14.
            pos = close + 2;
            continue;
        }

        // Step 6: the length of the strings.
        if (expect == Expect::LengthWord) {
            if (!is(word, "length")) return refuse("expecting 'length'");
            expect = Expect::LengthValue;
            continue;
        }
        bool digits = false;
        int value = 0;
        services::qvctip(word, digits, value, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
        if (expect == Expect::LengthValue) {
            if (!digits) return refuse("expecting integer to indicate length of each string");
            sizes[1] = value;
            nsizes = 2;
            expect = Expect::Anything;
            continue;
        }

        // Step 7.
        if (word == ";") break;
        if (is(word, "strings") || is(word, "string")) {
            // The type test comes before takeType so that a second type word is refused even when
            // it names the same type.
            if (typeGiven_) return refuse("Type already specified in character case");
            if (!takeType('c', outcome)) return outcome;
            // Exactly one size, the number of strings, must stand before this word. The second
            // place is then free for the string length, which the LengthValue step stores in
            // sizes[1].
            if (nsizes == 0) return refuse("no sizes were specified");
            if (nsizes > 1) return refuse("more than one size was given before the word 'strings'");
            expect = Expect::LengthWord;
            continue;
        }
        if (digits) {
            // Sizes have to come first. A number after a type, an order, a header or a long name
            // is refused and not added as another dimension.
            if (typeGiven_ || orderGiven_ || headerGiven || longNameGiven)
                return refuse("found an integer after one of order, type etc was specified");
            if (nsizes == kMostSizes) return refuse("found more than 7 sizes");
            sizes[static_cast<std::size_t>(nsizes)] = value;
            ++nsizes;
            continue;
        }
        if (is(word, "real") || is(word, "integer")) {
            if (typeGiven_) return refuse("type was specified twice");
            if (!takeType(is(word, "real") ? 'r' : 'i', outcome)) return outcome;
            continue;
        }
        if (is(word, "col_order") || is(word, "row_order") || is(word, "spreadsheet")) {
            if (orderGiven_) return refuse("order found specified twice");
            // The codes "col", "row" and "sso" are those that writeAmountLine turns back into
            // col_order, row_order and spreadsheet.
            order_ = is(word, "col_order") ? "col" : is(word, "row_order") ? "row" : "sso";
            orderGiven_ = true;
            continue;
        }
        if (is(word, "header")) {
            expect = Expect::HeaderText;
            continue;
        }
        if (is(word, "longname")) {
            expect = Expect::LongNameText;
            continue;
        }
        if (is(word, "coefficient")) {
            coefficientWord = true;
            expect = Expect::CoefficientName;
            continue;
        }
        if (expect == Expect::CoefficientName) {
            coefficientName.assign(word.substr(0, kCoefficientLength));
            coefficientGiven = true;
            coefficientNamed = true;
            expect = Expect::Anything;
            continue;
        }
        // Past the keywords, the only word still allowed is the "(" that opens the list of a
        // coefficient already named. The unexpected word is cut to 100 characters so that the
        // message stays short.
        if (!coefficientNamed || word != "(") {
            std::string message = "encoutered unexpected word '";
            message.append(word.substr(0, kShownWord));
            message += "'";
            return refuse(message);
        }
        // The coefficient's argument list, from "(" to ")" on this line.
        const std::size_t close = line_.find(')', start + 1);
        if (close == std::string::npos) {
            services::qvto(" Expecting closing )", err_);
            return failedWithTrace(err_, kAmountLineTrace) ? Outcome::Failed : Outcome::Refused;
        }
        if (close == start + 1) {
            services::qvto(" Did not expect adjacent brackets ()", err_);
            return failedWithTrace(err_, kAmountLineTrace) ? Outcome::Failed : Outcome::Refused;
        }
        const std::string_view list =
            std::string_view(line_).substr(start, std::min(close - start + 1, kShownWord));
        services::qvto2(R"(\n Coefficient = %t %t.)", R"(\x)", coefficientName, list, 0, 0, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
        pos = close + 2;
        // Without the argument test the list is shown and skipped, and coefficientGiven stays
        // true. clas is not called, so the argument sets keep the values that txhmdf preset.
        if (!argumentTest) continue;
        // With no sets to compare with, the coefficient is dropped by clearing coefficientGiven,
        // but the line is not refused: parsing goes on behind the bracket and the sizes can still
        // be accepted.
        if (nSetNames <= 0) {
            services::qvto(" No sets defined for coefficients.", err_);
            if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
            coefficientGiven = false;
            continue;
        }
        int narg = 0, endpos = 0;
        bool goon = false, ok = false, done = false;
        closure::clas("w", list, passThrough, nSetNames, setNames, true, kMostSizes, narg, argumentSets,
                      argumentSetNames, goon, ok, done, endpos, true, err_);
        if (failedWithTrace(err_, kAmountLineTrace)) return Outcome::Failed;
        std::string_view verdict;
        // The results are tested in this order so that one message is given, for the first test
        // that did not hold.
        if (!goon) verdict = " Error in syntax for coefficient information";
        else if (!ok) verdict = " Error in set names for coefficient information";
        else if (!done) verdict = " Error in finding closing bracket";
        if (!verdict.empty()) {
            services::qvto(verdict, err_);
            return failedWithTrace(err_, kAmountLineTrace) ? Outcome::Failed : Outcome::Refused;
        }
    }

    // Step 8: the semicolon.
    if (!typeGiven_ && !takeType('r', outcome)) return outcome;
    if (nsizes == 0) return refuse("no sizes were specified");
    // Tested only here because the type word follows the sizes: when the sizes were read, it was
    // not yet known that they belonged to integer data.
    if (type_ == 'i' && nsizes > 2) return refuse("more than 2 sizes were specified for integer data");
    // Reached when the semicolon follows the word "coefficient" directly.
    if (coefficientWord && !coefficientNamed) return refuse("no coefficient name was specified");
    return Outcome::Accepted;
}

}  // namespace

void txhmdf(int unit, std::span<int, 7> sizes, int& nsizes, bool typeStated, CharField type, CharField order,
            bool& nothingFound, bool& accepted, bool& headerGiven, CharField header, bool& longNameGiven,
            CharField longName, bool argumentTest, bool& coefficientGiven, services::CharArrayView setNames,
            int nSetNames, int passThrough, CharField coefficientName, std::span<int, 7> argumentSets,
            CharField argumentSetNames, CharField errtxt) {
    // Presets every result except TYPE and ORDER, so that sizes not on the line count as 1 and no
    // value of an earlier call survives. nothingFound and accepted both start as true, which is
    // the answer for a file that has no more data. After a failure they keep these values, so
    // ERRTXT must be looked at first.
    std::fill(sizes.begin(), sizes.end(), 1);
    nsizes = 0;
    std::fill(argumentSets.begin(), argumentSets.end(), 0);
    argumentSetNames.fill(' ');
    header.fill(' ');
    longName.fill(' ');
    headerGiven = false;
    longNameGiven = false;
    coefficientGiven = false;
    nothingFound = true;
    accepted = true;
    if (unit == 0) {
        failHere(errtxt, "E-Unexpected ACTUN", kAmountLineTrace, true);
        return;
    }
    const char stated = type.empty() ? ' ' : type[0];
    LineParser parser(unit, typeStated, stated, errtxt);
    const LineParser::Outcome outcome =
        parser.run(sizes, nsizes, header, headerGiven, longName, longNameGiven, argumentTest, coefficientGiven,
                   setNames, nSetNames, passThrough, coefficientName, argumentSets, argumentSetNames);
    // The outcomes map to the two flags as follows: accepted gives nothingFound false and accepted
    // true, the end of the file gives true and true, a refusal gives false and false. Failed
    // leaves the presets, with the error in ERRTXT.
    switch (outcome) {
        case LineParser::Outcome::Failed:
            return;
        case LineParser::Outcome::NothingFound:
            return;
        case LineParser::Outcome::Accepted:
            nothingFound = false;
            if (!typeStated) type.assign(std::string(1, parser.type()));
            order.assign(parser.order());
            return;
        case LineParser::Outcome::Refused:
            break;
    }
    nothingFound = false;
    services::qvto1(R"(Line: %t \n)", parser.line(), 0, errtxt);
    if (failedWithTrace(errtxt, kAmountLineTrace)) return;
    accepted = false;
    // TYPE is overwritten only when the caller did not state it. The marks "x" and "xxx" are not
    // valid codes, so a refused line cannot be mistaken for one with a real type or order.
    if (!typeStated) type.assign("x");
    order.assign("xxx");
    bool recovery = false;
    services::qvrec(recovery, errtxt);
    if (failedWithTrace(errtxt, kAmountLineTrace)) return;
    // A refusal is an error only when qvrec reports no recovery. With recovery, the caller gets
    // accepted = false and an ERRTXT without a new error, and has to test both.
    if (!recovery) failHere(errtxt, services::kNonRecoveryError, kAmountLineTrace, false);
}

namespace {

constexpr std::string_view kWriterTrace = "TXPHMD";

// The size text of the first N of SIZES.
bool sizeText(int n, std::span<const int, 7> d, std::string& text, CharField errtxt) {
    // The text is built in a field of fixed length, and only the first LEN characters are copied.
    // A negative length is taken as 0, since the conversion to size_t would turn it into a huge
    // count.
    FixedString field(128);
    int len = 0;
    services::qvcxsz(n, d[0], d[1], d[2], d[3], d[4], d[5], d[6], field, len, errtxt);
    if (failedWithTrace(errtxt, kWriterTrace)) return false;
    text.assign(field.view().substr(0, static_cast<std::size_t>(std::max(0, len))));
    return true;
}

// Writes the template FMT with TEXT to UNIT (0: the terminal).
bool writeTo(int unit, std::string_view fmt, std::string_view text, CharField errtxt) {
    services::qvtog('u', unit, fmt, R"(\x)", R"(\x)", text, " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    return !failedWithTrace(errtxt, kWriterTrace);
}

// The layout comment of Part step 2 for ORDER, N values a line; empty when
// the order has none.
std::string layoutComment(std::string_view order, bool solutionLayout, int n) {
    // Orders without a comment give an empty string, which writeAmountLine takes as nothing to
    // write. "sso" has one only in the solution layout, because there the number of entries per
    // line is not mentioned.
    const std::string digit = std::to_string(n);
    if (order == "col") {
        return solutionLayout
                   ? " ! Solutions in rows, each column is a different component (max of " + digit + "/line),"
                   : R"( ! (Entries are written one "column" at a time - maximum of )" + digit + " per line.)";
    }
    if (order == "row") {
        return solutionLayout ? " ! Solutions in columns (max of " + digit + "/line) - each row is a different component"
                              : R"( ! (Entries are written one "row" at a time - maximum of )" + digit + " per line.)";
    }
    if (order == "sso" && solutionLayout) return " ! Solutions in columns - each row is a different component";
    if (order == "sho") return " ! (A maximum of " + digit + " entries are written per line.)";
    return {};
}

// Writes the comment lines and the "how much data" line of an array.
void writeAmountLine(int unit, char dataType, std::string_view order, char separator, bool solutionLayout,
                     bool unitDimension, std::span<const int, 7> compressed, int ncompressed, bool elementNames,
                     bool headerLine, std::string_view header, std::string_view longName, CharField errtxt) {
    std::string size;
    if (unitDimension) {
        if (!sizeText(ncompressed, compressed, size, errtxt)) return;
        if (!writeTo(unit, R"(\n ! Showing this as an array of size %t)", size, errtxt)) return;
    }
    if (ncompressed > 1) {
        // Real data with element names is announced with 4 values a line, all else with 5. An
        // array of one dimension gets no layout comment, as rows and columns mean nothing there.
        const std::string comment = layoutComment(order, solutionLayout, dataType == 'r' && elementNames ? 4 : 5);
        if (!comment.empty() && !writeTo(unit, R"(\n%t)", comment, errtxt)) return;
    }
    if ((order == "sso" || (order == "sse" && !elementNames)) && ncompressed > 2 && !solutionLayout) {
        // The product of the sizes from the third on, kept wider than int since up to five sizes
        // are multiplied. Sizes 3, 4, 5, 2 give 5 * 2 = 10 matrices, each of size 3 by 4.
        std::int64_t matrices = 1;
        for (int k = 2; k < ncompressed; ++k) matrices *= compressed[static_cast<std::size_t>(k)];
        if (!sizeText(2, compressed, size, errtxt)) return;
        const std::string line =
            " ! (The next array is shown as " + std::to_string(matrices) + " matrices - each of size " + size + ".)";
        if (!writeTo(unit, R"(\n%t)", line, errtxt)) return;
    }
    // This order gets the comment lines alone. The return must precede the next test, which would
    // report "sse" as an unexpected order.
    if (order == "sse") return;
    if (order != "col" && order != "row" && order != "sso") {
        failHere(errtxt, "E-Unexpected DFTOPT", kWriterTrace, true);
        return;
    }
    // Only spreadsheet output puts the caller's separator after each size; the other orders use a
    // blank. Sizes 3 and 4 of real data by rows, without a header, give "3 4  real row_order;".
    const bool spread = order == "sso";
    std::string line = " ";
    for (int k = 0; k < ncompressed; ++k) {
        line += std::to_string(compressed[static_cast<std::size_t>(k)]);
        line += spread ? separator : ' ';
    }
    line += ' ';
    if (dataType == 'r') line += "real ";
    if (dataType == 'i') line += "integer ";
    if (spread) line += "spreadsheet";
    else if (ncompressed > 1) line += order == "col" ? "col_order" : "row_order";
    if (!headerLine) {
        line += ';';
        writeTo(unit, R"(\n%t)", line, errtxt);
        return;
    }
    // The information is written in two pieces, the name of the header first and the long name
    // with the semicolon second. The parser keeps its expectation from line to line, so it can
    // read the two pieces on one line or on two.
    line += " header \"";
    line.append(header);
    line += "\" longname";
    if (!writeTo(unit, R"(\n%t)", line, errtxt)) return;
    const std::string second = " \"" + std::string(services::trimRight(longName)) + "\" ;";
    writeTo(unit, "%t", second, errtxt);
}

}  // namespace

void txphmd(std::string_view action, int unit, std::string_view dataType, bool sizeKnown, bool keepAll,
            CharField order, char separator, bool solutionLayout, bool unitDimension, std::span<const int, 7> sizes,
            bool& reading, bool& writing, bool& terminal, std::span<int, 7> compressed, int& ncompressed,
            std::span<int, 7> positions, bool elementNames, bool& exact, bool& accepted, bool headerLine,
            std::string_view header, std::string_view longName, CharField errtxt) {
    accepted = true;
    const std::string_view act = services::trimRight(action);
    if (act != "r" && act != "w") {
        failHere(errtxt, "E-Unexpected ACTTP", kWriterTrace, true);
        return;
    }
    const std::string_view kind = services::trimRight(dataType);
    if (kind != "r" && kind != "i" && kind != "c") {
        failHere(errtxt, "E-Unexpected RQDTP", kWriterTrace, true);
        return;
    }
    reading = act == "r";
    writing = act == "w";
    terminal = unit == 0;
    // Writing needs the sizes for the line itself, and input from the terminal needs them for the
    // prompt. Only a read from a file can learn them from the "how much data" line.
    if (!sizeKnown && (writing || terminal)) {
        failHere(errtxt, "E-Unexpected KNOWSZ", kWriterTrace, true);
        return;
    }

    // The compressed sizes.
    std::fill(compressed.begin(), compressed.end(), 1);
    // positions[k] is the original dimension, counted from 1, that compressed[k] came from; 0
    // marks a place without one.
    std::fill(positions.begin(), positions.end(), 0);
    ncompressed = 0;
    // All seven sizes are kept in place and only the count leaves out trailing ones. Sizes 3, 1,
    // 4, 1, 1, 1, 1 give ncompressed = 3 with the inner 1 still counted. A size of 0 counts as a
    // real dimension, so an empty array keeps its shape.
    if (keepAll) {
        for (std::size_t k = 0; k < 7; ++k) {
            compressed[k] = sizes[k];
            positions[k] = static_cast<int>(k) + 1;
            if (sizes[k] == 0 || sizes[k] > 1) ncompressed = static_cast<int>(k) + 1;
        }
        ncompressed = std::max(ncompressed, 1);
    } else {
        for (std::size_t k = 0; k < 7; ++k) {
            // Here every size of 1 is dropped, the inner ones too, while 0 is kept. Sizes 3, 1, 4,
            // 1, 1, 1, 1 give compressed 3, 4 with positions 1, 3 and ncompressed = 2.
            if (sizes[k] != 0 && sizes[k] <= 1) continue;
            compressed[static_cast<std::size_t>(ncompressed)] = sizes[k];
            positions[static_cast<std::size_t>(ncompressed)] = static_cast<int>(k) + 1;
            ++ncompressed;
        }
        // An array with nothing but ones still needs one dimension, or its line would have no size
        // and the parser would refuse it. Its positions stay 0.
        if (ncompressed == 0) {
            ncompressed = 1;
            compressed[0] = 1;
        }
    }

    if (writing) {
        writeAmountLine(unit, kind[0], order.trimmed(), separator, solutionLayout, unitDimension, compressed,
                        ncompressed, elementNames, headerLine, header, longName, errtxt);
        return;
    }
    // Someone at the terminal is only told the size expected. No line is parsed, so ORDER and
    // EXACT stay as the caller passed them.
    if (terminal) {
        std::string size;
        if (!sizeText(ncompressed, compressed, size, errtxt)) return;
        services::qvto1(" Expecting input of an array of size %t", size, 0, errtxt);
        failedWithTrace(errtxt, kWriterTrace);
        return;
    }

    // Results of txhmdf that this routine does not hand on. The header, long name and coefficient
    // found on the line are read past, and with the argument test off no set names are needed.
    std::array<int, 7> found{}, argumentSets{};
    int nfound = 0;
    FixedString type(1, kind), lineHeader(4), lineLongName(70), coefficient(12), argumentNames(7 * 12);
    bool nothingFound = true, headerGiven = false, longNameGiven = false, coefficientGiven = false;
    txhmdf(unit, found, nfound, true, type, order, nothingFound, accepted, headerGiven, lineHeader, longNameGiven,
           lineLongName, false, coefficientGiven, services::CharArrayView{" ", 1, 0}, 0, 0, coefficient,
           argumentSets, argumentNames, errtxt);
    if (failedWithTrace(errtxt, kWriterTrace)) return;
    // For txhmdf the end of the file is no refusal, but here an array was to be read, so it
    // becomes one. Only accepted tells the caller; no error is set.
    if (accepted && nothingFound) {
        services::qvto(R"(\n There is no "how much data" information on the file.)", errtxt);
        if (failedWithTrace(errtxt, kWriterTrace)) return;
        accepted = false;
    }
    if (!accepted) return;
    if (!sizeKnown) {
        // The sizes found on the line are the array's, as they stand.
        std::fill(compressed.begin(), compressed.end(), 1);
        std::fill(positions.begin(), positions.end(), 0);
        ncompressed = std::max(nfound, 1);
        for (std::size_t k = 0; k < static_cast<std::size_t>(nfound); ++k) {
            compressed[k] = found[k];
            positions[k] = static_cast<int>(k) + 1;
        }
        return;
    }
    bool ok = false;
    // The sizes on the line are compared with the original SIZES, not with the compressed ones.
    // This is the one path on which EXACT is passed on to be set.
    headerarray::qvchmd(sizes, nfound, found, ok, exact, errtxt);
    if (failedWithTrace(errtxt, kWriterTrace)) return;
    accepted = ok;
}

// Three results are possible: an error in ERRTXT for a letter other than r, i or c, same = false
// with a message for two different valid types, and same = true without output. A mismatch by
// itself sets no error; takeType turns it into a refusal.
void qvcdt(char expected, char found, bool& same, CharField errtxt) {
    constexpr std::string_view kQvcdt = "QVCDT";
    auto word = [](char letter) -> std::string_view {
        switch (letter) {
            case 'r': return "real";
            case 'i': return "integer";
            case 'c': return "character";
            default: return {};
        }
    };
    same = false;
    if (word(expected).empty()) {
        failHere(errtxt, "E-Unexpected EXTP", kQvcdt, true);
        return;
    }
    if (word(found).empty()) {
        failHere(errtxt, "E-Unexpected NEWTP", kQvcdt, true);
        return;
    }
    same = expected == found;
    if (same) return;
    services::qvto2(R"( \nExpected %t data but found %t data on the file.)", R"(\x)", word(expected), word(found), 0,
                    0, errtxt);
    failedWithTrace(errtxt, kQvcdt);
}

}  // namespace textdata
