// The Command-file reader.
#include "command/command_reader.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "command/statement_store.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/numbering.h"
#include "services/strings.h"
#include "services/text_numbers.h"

namespace command {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::zeroBased;

namespace {

constexpr std::string_view kReaderTrace = "CMRDF";
// The columns of a line that are looked at. A line whose text before its
// comment is not too long is also looked at up to its comment.
constexpr std::size_t kLineColumns = 512;
// A matched word is received in a field of this length.
constexpr std::size_t kMatchLength = 512;
// The line-too-long report shows this many of the line's last characters.
constexpr std::size_t kTooLongTail = 41;
// Verbal text is broken into pieces of at most this many characters, at
// the last blank from the piece's 79th character down to its 50th, else
// after its 49th character.
constexpr std::size_t kVerbalWidth = 79;
constexpr std::size_t kVerbalShortest = 50;
// The template word of a verbal description that takes its text: the
// "..." after its "=".
constexpr int kVerbalTextWord = 4;
// The first word of the verbal-description template.
constexpr std::string_view kVerbalKeyword = "verbal";

// Statement errors, reported with the word in question.
constexpr std::string_view kUnknown = "Unknown keyword";
constexpr std::string_view kAmbiguous = "Ambiguous keyword";
constexpr std::string_view kUnexpected = "Unexpected input";
constexpr std::string_view kNotComplete = "Last command not complete";

// The bytes that some editors write at the start of a UTF-8 text file.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool isBlankOrTab(char c) { return c == ' ' || c == '\t'; }

// True when the next word of the line TEXT (tabs made blanks) from POS
// (counted from 1) is a double-quoted text without its closing quote.
bool unclosedQuoteAt(std::string_view text, int pos) {
    const std::size_t at = text.find_first_not_of(' ', zeroBased(pos));
    return at != std::string_view::npos && text[at] == '"' && text.find('"', at + 1) == std::string_view::npos;
}

bool isControl(char c) {
    const auto code = static_cast<unsigned char>(c);
    return code < 32 || code == 127;
}

// One reading of the Command file: the reader's state and its steps. Every
// step answers false when the reading must stop (ERR then says why). A
// QUIET reading writes nothing: it echoes no line and reports no statement
// error, and a line it refuses stops it without a report or an error text.
class Reading {
public:
    Reading(int unit, int ntemplates, services::CharArrayView templates, bool countOnly, int mmcmch,
            std::string_view mmcmchName, std::span<char> cmch, int mmcm, std::string_view mmcmName,
            std::span<std::int32_t> cmst, std::span<std::int32_t> cmen, CharField err, bool quiet = false)
        : unit_(unit), ntemplates_(ntemplates), templates_(templates), countOnly_(countOnly), quiet_(quiet),
          mmcmch_(mmcmch), mmcmchName_(mmcmchName), cmch_(cmch), mmcm_(mmcm), mmcmName_(mmcmName),
          cmst_(cmst), cmen_(cmen), err_(err) {}

    bool constants();
    bool line(std::string_view raw);
    bool endOfFile();
    bool readError(int status);

    std::int64_t statements() const { return ncm_; }
    bool allCorrect() const { return allCorrect_; }
    // The position of the last character stored of the statement being
    // read, when its first word was accepted, no error was found in it and
    // its ";" is not reached yet; 0 otherwise.
    std::int64_t unfinishedEnd() const { return begun_ && !skipping_ ? next_ - 1 : 0; }
    // The characters stored (or counted) so far.
    std::int64_t characters() const { return next_ - 1; }

private:
    bool controlCharacter(char c, int position, int lineNo);
    bool byteOrderMark();
    bool tooLong();
    bool words(int length);
    bool word(std::string_view typed);
    bool firstWord(std::string_view typed);
    bool laterWord(std::string_view typed);
    bool verbalText(int length);
    bool statementError(std::string_view message, std::string_view typed);
    bool store(std::string_view text);
    void endStatement();

    // Arguments.
    int unit_;
    int ntemplates_;
    services::CharArrayView templates_;
    bool countOnly_;
    bool quiet_;
    int mmcmch_;
    std::string_view mmcmchName_;
    std::span<char> cmch_;
    int mmcm_;
    std::string_view mmcmName_;
    std::span<std::int32_t> cmst_;
    std::span<std::int32_t> cmen_;
    CharField err_;

    // Constants.
    char tab_ = '\t';
    char ctrlz_ = 26;
    char npch_ = 1;

    // Counters.
    std::int64_t ncm_ = 0;
    std::int64_t next_ = 1;  // next free position in cmch
    int lineNo_ = 0;
    bool allCorrect_ = true;

    // A Control-Z that ended a line: its line, position and code.
    bool ctrlzSeen_ = false;
    int ctrlzLine_ = 0;
    int ctrlzPosition_ = 0;

    // The statement being read.
    bool expectNew_ = true;   // a new statement is expected
    bool skipping_ = false;   // an erroneous statement is being skipped
    bool begun_ = false;      // its first word was accepted, its ";" not reached
    bool verbal_ = false;     // it is a verbal description
    int template_ = 0;        // its template
    int due_ = 0;             // the template word now due
    bool equalsOnLine_ = false;  // a verbal description's "=" was on this line
    int wordsAfterEquals_ = 0;   // words after it on this line
    std::string lastWord_;    // the last word read

    // Work space, reused line after line.
    std::string text_;        // the line's text before its comment
    std::string cleaned_;     // the line looked at, control characters blanked
    std::string broken_;      // a verbal-description line with its breaks
    std::string firstMatch_;
    FixedString matched_{kMatchLength};
};

bool Reading::constants() {
    int code = 0;
    services::qvbnf1("tab", code, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    tab_ = static_cast<char>(code);
    services::qvbnf1("ctrlz", code, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    ctrlz_ = static_cast<char>(code);
    FixedString npch(1);
    int len = 0;
    services::qvbnfc("npch", npch, len, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    npch_ = npch[0];
    return true;
}

bool Reading::line(std::string_view raw) {
    ++lineNo_;
    if (lineNo_ == 1 && raw.starts_with(kByteOrderMark)) return byteOrderMark();
    std::size_t commentAt = 0;
    textBeforeComment(raw, text_, commentAt);
    // Only the storing reading refuses a line whose text is too long; the
    // counting reading looks at its first columns, as at any other line.
    const bool longText = text_.size() > static_cast<std::size_t>(kMostLineCharacters);
    std::size_t columns = std::min(raw.size(), kLineColumns);
    if (!longText) columns = std::max(columns, commentAt);
    const std::string_view looked = raw.substr(0, columns);

    // A Control-Z ended an earlier line: this one must be blank.
    if (ctrlzSeen_ && !std::all_of(raw.begin(), raw.end(), isBlankOrTab))
        return controlCharacter(ctrlz_, ctrlzPosition_, ctrlzLine_);

    // The line up to its last non-blank character (one blank for a blank
    // line), tabs made blanks and other control characters checked.
    const std::size_t l = std::max<std::size_t>(1, services::trimmedLength(looked));
    std::string_view typed = looked.substr(0, std::min(l, looked.size()));
    std::string padded;
    if (typed.size() < l) {  // an empty line
        padded.assign(l, ' ');
        typed = padded;
    }
    cleaned_.assign(l, ' ');
    bool found = false;
    int where = 0;
    services::qvrmcc(typed, std::string_view(&tab_, 1), " ", CharField(cleaned_), found, where, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    if (found) {
        const char c = typed[zeroBased(where)];
        if (c == ctrlz_ && static_cast<std::size_t>(where) == l) {
            ctrlzSeen_ = true;
            ctrlzLine_ = lineNo_;
            ctrlzPosition_ = where;
        } else {
            return controlCharacter(c, where, lineNo_);
        }
    }

    if (!countOnly_ && !quiet_) {
        services::qvto1("%t", cleaned_, 0, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
    }

    int length = 0;
    services::qvisex(CharField(cleaned_), length, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    if (length == 0) return true;  // a comment line

    if (longText && !countOnly_) return tooLong();

    if (begun_ && !skipping_ && verbal_ && due_ == kVerbalTextWord) return verbalText(length);
    return words(length);
}

bool Reading::controlCharacter(char c, int position, int lineNo) {
    if (quiet_) return false;
    const std::string_view where = R"(\n   at character position %i of line number %i.)";
    const std::string_view remove = R"(\n   Please remove this character and try again.\n)";
    if (c == ctrlz_) {
        services::qvtog('t', 0, R"(\n \%\% Found a Control-Z character in the Command file)", where, remove, " ",
                        " ", " ", position, lineNo, 0.0f, 0.0f, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        services::qvto(R"([Having such a character before the end of the file will  confuse some compilers and editors.]\n)",
                       err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
    } else {
        services::qvtog('t', 0, R"(\n \%\% Found a Control Character in the Command file)", where, remove, " ",
                        " ", " ", position, lineNo, 0.0f, 0.0f, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        services::qvto1(R"(   [The offending character has ICHAR value %i.]\n)", " ",
                        static_cast<unsigned char>(c), err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
    }
    failHere(err_, "E-Control character in Command file", kReaderTrace, false);
    return false;
}

// The file begins with the bytes of a UTF-8 byte-order mark, which would
// otherwise be taken, unseen, as the start of the first keyword.
bool Reading::byteOrderMark() {
    if (quiet_) return false;
    services::qvto2(R"(\n \%\% The Command file starts with a byte-order mark (the bytes EF BB BF).)",
                    R"(\n   Please save the file without it and try again.\n)", " ", " ", 0, 0, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    failHere(err_, "E-Command file starts with a byte-order mark", kReaderTrace, false);
    return false;
}

bool Reading::tooLong() {
    if (quiet_) return false;
    std::string tail = text_.substr(text_.size() - std::min(text_.size(), kTooLongTail));
    std::replace_if(tail.begin(), tail.end(), isControl, ' ');
    services::qvtog('t', 0, R"(\n \%\% This line of the Command file is too long.)",
                    R"(\n  At most %i characters are allowed in each line.)",
                    R"(\n The line in question ends with \n  '%t'.)", tail, " ", " ", kMostLineCharacters, 0,
                    0.0f, 0.0f, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    failHere(err_, "E-Line too long", kReaderTrace, false);
    return false;
}

bool Reading::words(int length) {
    const std::string_view text = std::string_view(cleaned_).substr(0, static_cast<std::size_t>(length));
    equalsOnLine_ = false;
    wordsAfterEquals_ = 0;
    for (int pos = 1;;) {
        // A quoted text without its closing quote ends the line's words;
        // the word splitter reports it, which a quiet reading must not.
        if (quiet_ && unclosedQuoteAt(text, pos)) break;
        bool found = false;
        int start = 0, end = 0;
        services::qvgnw3(text, pos, true, "=;", true, found, start, end, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        if (!found) break;
        pos = end + 1;
        const std::string_view typed = text.substr(zeroBased(start), static_cast<std::size_t>(end - start + 1));
        lastWord_.assign(typed);
        if (skipping_) {
            if (typed == ";") {
                skipping_ = false;
                endStatement();
            }
            continue;
        }
        if (!word(typed)) return false;
    }
    // Words after a verbal description's "=" on its line are followed by a
    // line break when the description goes on over the next lines.
    if (begun_ && !skipping_ && verbal_ && equalsOnLine_ && wordsAfterEquals_ > 0)
        return store(std::string_view(&npch_, 1));
    return true;
}

bool Reading::word(std::string_view typed) {
    return expectNew_ ? firstWord(typed) : laterWord(typed);
}

bool Reading::firstWord(std::string_view typed) {
    int matchedTemplate = 0;
    for (int t = 1; t <= ntemplates_; ++t) {
        const std::string_view tmpl = templates_.element(zeroBased(t));
        int found = 0, first = 0, last = 0;
        cmsubw(tmpl, 1, found, first, last, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        if (found == 0) {
            failHere(err_, "E-first word of a prototype command not found", kReaderTrace, true);
            return false;
        }
        bool match = false;
        int mlen = 0;
        cmmat(typed, tmpl.substr(zeroBased(first), static_cast<std::size_t>(last - first + 1)), match, matched_,
              mlen, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        if (!match) continue;
        if (matchedTemplate != 0) return statementError(kAmbiguous, typed);
        matchedTemplate = t;
        firstMatch_.assign(matched_.view().substr(0, static_cast<std::size_t>(mlen)));
    }
    if (matchedTemplate == 0) return statementError(kUnknown, typed);

    template_ = matchedTemplate;
    verbal_ = firstMatch_ == kVerbalKeyword;
    equalsOnLine_ = false;
    wordsAfterEquals_ = 0;
    ++ncm_;
    if (!countOnly_) {
        services::incpar(services::clampToInt(ncm_), mmcm_, mmcmName_, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        cmst_[zeroBased(ncm_)] = services::clampToInt(next_);
    }
    expectNew_ = false;
    begun_ = true;
    due_ = 2;
    return store(firstMatch_);
}

bool Reading::laterWord(std::string_view typed) {
    const std::string_view tmpl = templates_.element(zeroBased(template_));
    int found = 0, first = 0, last = 0;
    cmsubw(tmpl, due_, found, first, last, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    if (found == 0) {
        failHere(err_, "E-Word not found in prototype command", kReaderTrace, true);
        return false;
    }
    const std::string_view tword = tmpl.substr(zeroBased(first), static_cast<std::size_t>(last - first + 1));
    bool match = false;
    int mlen = 0;
    cmmat(typed, tword, match, matched_, mlen, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    if (!match) return statementError(kUnexpected, typed);

    if (verbal_ && due_ == kVerbalTextWord && typed != ";") ++wordsAfterEquals_;
    if (!store(" ")) return false;
    if (!store(matched_.view().substr(0, static_cast<std::size_t>(mlen)))) return false;
    if (typed == ";") {
        if (!countOnly_) cmen_[zeroBased(ncm_)] = services::clampToInt(next_ - 1);
        endStatement();
        return true;
    }
    if (tword != "...") {
        ++due_;
        if (verbal_ && due_ == kVerbalTextWord) equalsOnLine_ = true;
    }
    return true;
}

bool Reading::verbalText(int length) {
    std::string& t = broken_;
    t.assign(cleaned_, 0, static_cast<std::size_t>(length));
    t.resize(std::max<std::size_t>(1, services::trimmedLength(t)));
    // Break the line into pieces of at most 79 characters.
    for (std::size_t p = 0; t.size() - p > kVerbalWidth;) {
        std::size_t at = 0;  // 1-based position of the break
        for (std::size_t q = p + kVerbalWidth; q >= p + kVerbalShortest; --q) {
            if (t[zeroBased(static_cast<std::int64_t>(q))] == ' ') {
                at = q;
                break;
            }
        }
        if (at != 0) {
            t[zeroBased(static_cast<std::int64_t>(at))] = npch_;
        } else {
            // No blank in reach: the break goes in after the 49th
            // character, so that no character of the text is lost.
            at = p + kVerbalShortest;
            t.insert(zeroBased(static_cast<std::int64_t>(at)), 1, npch_);
        }
        p = at;
    }
    if (!store(t)) return false;
    if (t.back() == ';') {
        if (!countOnly_) cmen_[zeroBased(ncm_)] = services::clampToInt(next_ - 1);
        endStatement();
        return true;
    }
    return store(std::string_view(&npch_, 1));
}

bool Reading::statementError(std::string_view message, std::string_view typed) {
    allCorrect_ = false;
    if (!countOnly_ && !quiet_) {
        services::qvto2(R"( \%\% %t '%t')", R"(\x)", message, typed, 0, 0, err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
    }
    expectNew_ = false;
    skipping_ = true;
    return true;
}

bool Reading::store(std::string_view text) {
    if (!countOnly_) {
        qvcsca(text, mmcmch_, mmcmchName_, cmch_, services::clampToInt(next_ - 1), err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
    }
    next_ += static_cast<std::int64_t>(text.size());
    return true;
}

void Reading::endStatement() {
    expectNew_ = true;
    begun_ = false;
    verbal_ = false;
    equalsOnLine_ = false;
    wordsAfterEquals_ = 0;
}

bool Reading::endOfFile() {
    if (begun_) {
        if (!statementError(kNotComplete, lastWord_)) return false;
    }
    if (countOnly_) {
        // The counts must fit the store's 4-byte integers.
        services::tstleiWide(next_ - 1, std::numeric_limits<std::int32_t>::max(), "E 1 140", err_);
        if (failedWithTrace(err_, kReaderTrace)) return false;
        cmst_[0] = static_cast<std::int32_t>(next_ - 1);
        return true;
    }
    if (quiet_) return true;
    services::qvto(R"(\n (Finished reading the command file.))", err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    services::clseq(unit_, "keep", err_);
    return !failedWithTrace(err_, kReaderTrace);
}

bool Reading::readError(int status) {
    services::qvto2(R"(\n  **STOP since error during read from unit number %i. )", R"(\n     (IOSTAT value is %i.))",
                    " ", " ", unit_, status, err_);
    if (failedWithTrace(err_, kReaderTrace)) return false;
    services::qvtios(status);
    failHere(err_, "E--READ ERROR", kReaderTrace, false);
    return false;
}

// Reads the lines of FILE from its first into READING, as cmrdf reads a
// unit's: to the end of the file, a failed read or a line READING stops
// at.
void readFileLines(platform::TextFileLines& file, Reading& reading) {
    if (file.rewind() != platform::kStatusOk) return;
    std::string raw;
    while (file.next(raw) == platform::kStatusOk)
        if (!reading.line(raw)) return;
}

}  // namespace

void textBeforeComment(std::string_view raw, std::string& text, std::size_t& commentAt) {
    text.clear();
    std::size_t i = 0;
    for (; i < raw.size(); ++i) {
        if (raw[i] == '!') {
            if (i + 1 < raw.size() && raw[i + 1] == '!') {
                text += '!';
                ++i;
                continue;
            }
            break;
        }
        text += raw[i];
    }
    commentAt = i;
    while (!text.empty() && isBlankOrTab(text.back())) text.pop_back();
}

void cmmat(std::string_view word, std::string_view tword, bool& match, CharField matched, int& mlen,
           CharField errtxt) {
    match = false;
    std::string_view chosen;
    if (tword == "*" || tword == "...") {
        match = true;
        chosen = word;
    } else {
        int count = 0;
        for (std::size_t from = 0; from <= tword.size();) {
            std::size_t bar = tword.find('|', from);
            if (bar == std::string_view::npos) bar = tword.size();
            const std::string_view alternative = tword.substr(from, bar - from);
            if (alternative.size() >= word.size() && !word.empty()) {
                bool eq = false;
                services::iccheq(alternative.substr(0, word.size()), word, eq, errtxt);
                if (failedWithTrace(errtxt, "CMMAT")) return;
                if (eq) {
                    ++count;
                    chosen = alternative;
                }
            }
            from = bar + 1;
        }
        match = count == 1;
    }
    if (!match) {
        matched.assign(" ");
        mlen = 1;
        return;
    }
    if (chosen.size() > matched.size()) {
        match = false;
        failHere(errtxt, "E-MATCH too short", "CMMAT", true);
        return;
    }
    matched.assign(chosen);
    mlen = static_cast<int>(chosen.size());
}

void qvcsca(std::string_view text, int capacity, std::string_view capname, std::span<char> cmch, int position,
            CharField errtxt) {
    services::tstlei(0, position, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, "QVCSCA")) return;
    services::tstleiWide(capacity, static_cast<std::int64_t>(cmch.size()), "E 1 130", errtxt);
    if (failedWithTrace(errtxt, "QVCSCA")) return;
    const std::int64_t end = static_cast<std::int64_t>(position) + static_cast<std::int64_t>(text.size());
    services::incpar(services::clampToInt(end), capacity, capname, errtxt);
    if (failedWithTrace(errtxt, "QVCSCA")) return;
    std::copy(text.begin(), text.end(), cmch.begin() + position);
}

void cmrdf(int unit, int ntemplates, services::CharArrayView templates, bool countOnly, int mmcmch,
           std::string_view mmcmchName, std::span<char> cmch, int mmcm, std::string_view mmcmName,
           std::span<std::int32_t> cmst, std::span<std::int32_t> cmen, int& ncm, bool& allCorrect,
           CharField errtxt) {
    allCorrect = true;
    // The tables must hold what their capacities say, and the counting
    // reading writes its character count into cmst(1).
    const auto tableSize = static_cast<std::int64_t>(std::min(cmst.size(), cmen.size()));
    services::tstleiWide(mmcm, tableSize, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, kReaderTrace)) return;
    services::tstleiWide(mmcmch, static_cast<std::int64_t>(cmch.size()), "E 1 120", errtxt);
    if (failedWithTrace(errtxt, kReaderTrace)) return;
    if (countOnly) {
        services::tstlei(1, mmcm, "E 1 130", errtxt);
        if (failedWithTrace(errtxt, kReaderTrace)) return;
    }
    services::tstleiWide(ntemplates, static_cast<std::int64_t>(templates.count), "E 1 150", errtxt);
    if (failedWithTrace(errtxt, kReaderTrace)) return;

    Reading reading(unit, ntemplates, templates, countOnly, mmcmch, mmcmchName, cmch, mmcm, mmcmName, cmst, cmen,
                    errtxt);
    if (!reading.constants()) return;
    if (!countOnly) {
        services::qvto(R"(\n --> Reading the Command file.\n)", errtxt);
        if (failedWithTrace(errtxt, kReaderTrace)) return;
    }
    ncm = 0;
    services::qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, kReaderTrace)) return;

    std::string raw;
    bool going = true;
    for (;;) {
        const int status = platform::readWholeLine(unit, raw);
        if (platform::isEndOfFile(status)) break;
        going = status == platform::kStatusOk ? reading.line(raw) : reading.readError(status);
        if (!going) break;
    }
    if (going) going = reading.endOfFile();
    ncm = services::clampToInt(reading.statements());
    allCorrect = reading.allCorrect();
}

StatementStore readCommandFileQuietly(std::string_view name, int ntemplates, services::CharArrayView templates,
                                      std::int32_t& unfinishedEnd) {
    unfinishedEnd = 0;
    StatementStore store;
    if (ntemplates < 0 || static_cast<std::size_t>(ntemplates) > templates.count) return store;
    platform::TextFileLines file(name);
    if (!file.opened()) return store;
    FixedString own = services::newErrorText();

    // The counting reading measures the store, as for the run; a line it
    // stops at ends the measure there, as it ends the storing reading.
    std::int32_t countedStart = 0;
    std::int32_t countedEnd = 0;
    char countedCharacter = ' ';
    Reading counting(0, ntemplates, templates, true, 1, "MMCMCH", {&countedCharacter, 1}, 1, "MMCM",
                     {&countedStart, 1}, {&countedEnd, 1}, own, true);
    if (!counting.constants()) return store;
    readFileLines(file, counting);
    constexpr std::int64_t kLargest = std::numeric_limits<std::int32_t>::max();
    if (services::isError(own) || counting.statements() > kLargest || counting.characters() > kLargest)
        return store;
    const auto statements = static_cast<std::int32_t>(std::max<std::int64_t>(counting.statements(), 1));
    const auto characters = static_cast<std::int32_t>(std::max<std::int64_t>(counting.characters(), 1));
    if (tables::allocateGroup({{store.cmst, {statements}}, {store.cmen, {statements}}, {store.cmch, {characters}}}) !=
        0)
        return StatementStore{};
    store.MMCM = statements;
    store.MMCMCH = characters;

    Reading storing(0, ntemplates, templates, false, store.MMCMCH, "MMCMCH", store.cmch, store.MMCM, "MMCM",
                    store.cmst, store.cmen, own, true);
    if (!storing.constants()) return store;
    readFileLines(file, storing);
    store.ncm = services::clampToInt(storing.statements());
    unfinishedEnd = static_cast<std::int32_t>(storing.unfinishedEnd());
    return store;
}

}  // namespace command
