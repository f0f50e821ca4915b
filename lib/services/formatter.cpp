// The message formatter.
//
// A template of up to three pieces is scanned once per destination pass.
// Plain text between codes is one item; items are placed on the line under
// construction, which is written when it is full, at "\n", and at the end.
// A full line is broken at the break mark "\b" if one is set, else items
// too long for a line are cut, at a blank in the right half of the line
// where there is one. Lines that begin with the comment mark "!" keep
// their continuation lines marked with "!" too.
#include "services/formatter.h"

#include <array>
#include <cctype>
#include <cmath>
#include <cstring>
#include <string>

#include "services/constants.h"
#include "services/error_return.h"
#include "services/line_writer.h"
#include "services/number_text.h"
#include "services/run_end.h"

namespace services {

std::string withFigures(std::string_view text, std::initializer_list<std::int64_t> values) {
    std::string s(text);
    std::size_t from = 0;
    for (const std::int64_t value : values) {
        const std::size_t at = s.find("%i", from);
        if (at == std::string::npos) break;
        char digits[24];
        const std::size_t length = writeInteger(digits, value);
        s.replace(at, 2, digits, length);
        from = at + length;
    }
    return s;
}

namespace {

// Copies TEXT to OUT; gives its length.
std::size_t copied(char* out, std::string_view text) {
    copyText(out, text.data(), text.size());
    return text.size();
}

// The "%r" edit of VALUE at OUT, its length; EXPONENTFORM tells whether it
// took the exponent form.
std::size_t realEdit(char* out, float value, bool& exponentForm) {
    exponentForm = false;
    if (std::isnan(value)) return copied(out, "NaN");
    if (std::isinf(value)) return copied(out, value < 0 ? "-Infinity" : "Infinity");
    if (value == 0.0f) return copied(out, "0.0000000");
    char* at = out;
    if (value < 0) *at++ = '-';
    const float magnitude = std::fabs(value);
    // Rounded to 8 significant digits, the value decides between the forms.
    char digits[kMostFigures];
    const int exponent = significantFigures(magnitude, 8, digits);
    if (exponent >= -1 && exponent <= 7) {
        if (exponent == -1) {
            at += copied(at, "0.");
            at += copied(at, {digits, 8});
        } else {
            const auto whole = static_cast<std::size_t>(exponent + 1);
            at += copied(at, {digits, whole});
            *at++ = '.';
            at += copied(at, {digits + whole, 8 - whole});
        }
        return static_cast<std::size_t>(at - out);
    }
    // Exponent form: one digit, eight decimals, a signed two-digit exponent.
    exponentForm = true;
    at += writeScientific(at, magnitude, 8);
    return static_cast<std::size_t>(at - out);
}

}  // namespace

std::size_t writeRealEdit(char* out, float value) {
    bool exponentForm = false;
    return realEdit(out, value, exponentForm);
}

std::string formatReal(float value) {
    char text[kNumberTextRoom];
    return std::string(text, writeRealEdit(text, value));
}

std::size_t writeRealField(char* out, float value) {
    // Zero, a common value, has its field ready: the edit's "0.0000000",
    // whatever its sign.
    if (value == 0.0f) {
        std::memcpy(out, "  0.0000000    ", kRealFieldWidth);
        return kRealFieldWidth;
    }
    // Most other values take the fixed form with figures on both sides of
    // the point, which is written in place.
    if (putEightFigureField(out, value)) return kRealFieldWidth;
    char text[kNumberTextRoom];
    bool exponentForm = false;
    const std::size_t length = realEdit(text, value, exponentForm);
    // The fixed form (zero too); not NaN or the infinities.
    const bool fixed = !exponentForm && std::isdigit(static_cast<unsigned char>(text[length - 1]));
    const std::size_t body = fixed ? 11 : 15;
    // The blanks in front and after, then the text in place.
    const std::size_t lead = length < body ? body - length : 0;
    const std::size_t total = lead + length + (fixed ? 4 : 0);
    std::memset(out, ' ', total);
    copyText(out + lead, text, length);
    return total;
}

std::string formatRealField(float value) {
    char text[kNumberTextRoom];
    return std::string(text, writeRealField(text, value));
}

namespace {

bool beginsWithComment(std::string_view line) {
    return (!line.empty() && line[0] == '!') || (line.size() > 1 && line[0] == ' ' && line[1] == '!');
}

// Thrown inside a pass to end it; the error text and trace are already set.
struct PassEnded {};

// The storage of the line under construction, kept from one pass to the
// next (the formatter's work area), so that building a line allocates
// nothing once a line as long has been built. A pass made while another is
// under way (the formatter called back by what it calls) finds it taken and
// builds its line in storage of its own.
std::string& workLine() {
    static std::string line;
    return line;
}

// One destination pass over the template.
class FormatterPass {
public:
    FormatterPass(char dest, int unit, char mode, std::size_t width,
                  const std::array<std::string_view, 3>& strings, int int1, int int2,
                  float real1, float real2, CharField err)
        : dest_(dest), unit_(unit), mode_(mode), w_(width), strings_(strings),
          ints_{int1, int2}, reals_{real1, real2}, err_(err) {
        line_.swap(workLine());
        line_.clear();
    }
    ~FormatterPass() {
        if (workLine().capacity() < line_.capacity()) workLine().swap(line_);
    }
    FormatterPass(const FormatterPass&) = delete;
    FormatterPass& operator=(const FormatterPass&) = delete;

    void run(const std::array<std::string_view, 3>& pieces) {
        for (std::string_view piece : pieces) scanPiece(piece);
        finish();
    }

private:
    // A template or value error: flush, advice, error text, trace.
    [[noreturn]] void templateError(std::string_view text) {
        flushBuilt();
        failHere(err_, text, "QVTOG", true);
        throw PassEnded{};
    }
    // A callee failed: flush, trace; the callee's text stays.
    [[noreturn]] void calleeFailed() {
        flushBuilt();
        peret("QVTOG");
        throw PassEnded{};
    }
    // Writes what has been built, without checks, before an error return,
    // to the targets that did not take it already.
    void flushBuilt() {
        if (!line_.empty())
            qvtoweUntaken(dest_, unit_, mode_, line_, taken_);
        else if (lastWasEndOfLine_)
            qvtoweUntaken(dest_, unit_, mode_, "", taken_);
    }

    void emit(std::string_view line) {
        const LineTaken taken = qvtow(dest_, unit_, mode_, line, err_);
        if (!isError(err_)) return;
        // A target that took the line, even in part, does not get it again;
        // one whose check refused it (the LOG's width) gets it unchecked.
        taken_ = taken;
        calleeFailed();
    }

    int constant(std::string_view key) {
        int value = 0;
        qvbnf1(key, value, err_);
        if (isError(err_)) calleeFailed();
        return value;
    }

    void scanPiece(std::string_view piece) {
        if (piece.empty()) templateError("E - Error in format message");
        std::size_t i = 0;
        while (i < piece.size()) {
            char c = piece[i];
            if (c == '\\') {
                if (i + 1 >= piece.size()) templateError("E Missing escape character");
                escape(piece[i + 1]);
                i += 2;
            } else if (c == '%') {
                if (i + 1 >= piece.size()) templateError("E Missing percent character");
                percent(piece[i + 1]);
                i += 2;
            } else {
                std::size_t j = piece.find_first_of("\\%", i);
                if (j == std::string_view::npos) j = piece.size();
                place(piece.substr(i, j - i));
                i = j;
            }
        }
    }

    void escape(char code) {
        if (code != 'x' && code != 'b') anyEscape_ = true;
        switch (code) {
            case 'n': endLine(); break;
            case 'f': {
                char ff = static_cast<char>(constant("ff"));
                if (!line_.empty()) emit(line_);
                line_.clear();
                mark_ = 0;
                lastWasEndOfLine_ = false;
                qvtow(dest_, unit_, 'a', std::string_view(&ff, 1), err_);
                if (isError(err_)) calleeFailed();
                break;
            }
            case 't': {
                char tab = static_cast<char>(constant("tab"));
                place(std::string_view(&tab, 1));
                break;
            }
            case '\\': place("\\"); break;
            case '%': place("%"); break;
            case 'x': break;
            case 'b': mark_ = line_.size(); break;
            default: templateError("E Error in escape character");
        }
    }

    void percent(char code) {
        switch (code) {
            case 'i': {
                if (nInts_ >= 2) templateError("E - Too many integer strings");
                char digits[24];
                place({digits, writeInteger(digits, ints_[nInts_++])});
                break;
            }
            case 'r': {
                if (nReals_ >= 2) templateError("E - Too many real strings");
                char text[kNumberTextRoom];
                const std::size_t length = writeRealEdit(text, reals_[nReals_++]);
                if (length == 0) templateError("E - Real string all blank");
                place({text, length});
                break;
            }
            case 's':
            case 't': {
                if (nStrings_ >= 3) templateError("E -Too many character strings");
                std::string_view s = strings_[nStrings_++];
                if (code == 't' && !s.empty()) {
                    s = trimRight(s);
                    if (s.empty()) s = " ";
                }
                place(s);
                break;
            }
            default: templateError("E - Error in percent character");
        }
    }

    // Writes a finished line and notes whether it was a comment line.
    void writeLine(const std::string& line) {
        emit(line);
        comment_ = beginsWithComment(line);
    }

    void place(std::string_view item) {
        if (item.empty()) return;
        lastWasEndOfLine_ = false;
        const std::size_t len = item.size();
        if (line_.size() + len <= w_) {
            line_.append(item);
            return;
        }
        if (mark_ > 0) {
            // Break at the mark; the rest of the line carries on.
            std::string rest = line_.substr(mark_);
            line_.resize(mark_);
            writeLine(line_);
            line_ = comment_ ? " !" + rest : rest;
            mark_ = 0;
            if (line_.size() + len <= w_) {
                line_.append(item);
                return;
            }
        }
        if (!line_.empty()) {
            writeLine(line_);
        } else {
            comment_ = false;
        }
        line_.clear();
        mark_ = 0;
        if (comment_ && len + 1 <= w_) {
            line_ = "!";
            line_.append(item);
            return;
        }
        if (!comment_ && len <= w_) {
            line_.assign(item);
            return;
        }
        cutItem(item);
    }

    // Cuts an item longer than a line into lines, preferring a blank in the
    // right half of each line as the place to cut. One pass over the item:
    // each piece is taken from the first unwritten position R, with the
    // comment mark "!" in front of it when the lines are comment lines.
    void cutItem(std::string_view item) {
        const bool markContinuations = w_ >= 2;
        std::string piece;
        for (std::size_t r = 0;;) {
            const std::size_t mark = comment_ && markContinuations ? 1 : 0;
            const std::string_view rest = item.substr(r);
            if (mark + rest.size() <= w_) {
                line_.assign(mark, '!');
                line_.append(rest);
                return;
            }
            // Character K of the piece, the mark counted.
            auto at = [&](std::size_t k) { return k < mark ? '!' : rest[k - mark]; };
            std::size_t end = w_ - 1;  // last character of the piece
            const std::size_t lowest = w_ / 2 >= 1 ? w_ / 2 - 1 : 0;
            for (std::size_t k = end + 1; k-- > lowest;) {
                if (at(k) == ' ') {
                    end = k;
                    break;
                }
            }
            piece.assign(mark, '!');
            piece.append(rest.substr(0, end + 1 - mark));
            emit(piece);
            comment_ = beginsWithComment(piece);
            r += end + 1 - mark;
        }
    }

    void endLine() {
        if (!line_.empty()) {
            writeLine(line_);
        } else {
            emit("");
            comment_ = false;
        }
        line_.clear();
        mark_ = 0;
        lastWasEndOfLine_ = true;
    }

    void finish() {
        if (!line_.empty()) {
            if (comment_ && !beginsWithComment(line_)) {
                // The comment mark may make the last line too long for the
                // destination: it is then cut like a long item.
                std::string marked = " !" + line_;
                line_.clear();
                if (marked.size() <= w_) {
                    line_ = std::move(marked);
                } else {
                    cutItem(marked);
                }
            }
            emit(line_);
        } else if (lastWasEndOfLine_ || !anyEscape_) {
            emit("");
        }
    }

    char dest_;
    int unit_;
    char mode_;
    std::size_t w_;
    const std::array<std::string_view, 3>& strings_;
    int ints_[2];
    float reals_[2];
    CharField err_;

    std::string line_;
    std::size_t mark_ = 0;
    bool comment_ = false;
    int nInts_ = 0, nReals_ = 0, nStrings_ = 0;
    bool lastWasEndOfLine_ = false;
    bool anyEscape_ = false;
    // The targets that took the line whose write ended the pass.
    LineTaken taken_;
};

// The end of the run when the formatter is entered with an error text: the
// run ends through qvstop with TEXT as its error text.
[[noreturn]] void stopRun(std::string_view text) {
    FixedString err(kErrorTextLength, text);
    qvstop(err);
}

}  // namespace

void qvtog(char dest, int unit, std::string_view fmt1, std::string_view fmt2,
           std::string_view fmt3, std::string_view str1, std::string_view str2,
           std::string_view str3, int int1, int int2, float real1, float real2,
           CharField errtxt) {
    if (isError(errtxt)) {
        qvtowe('t', 0, 'x', "");
        qvtowe('t', 0, 'x', "(Stopping because QVTOG called in a fatal error situation.)");
        qvtowe('t', 0, 'x', errtxt);
        stopRun("E-Fatal error at start of QVTOG");
    }
    if (dest == 'b' && unit == 0) {
        failHere(errtxt, "E Unit number = 0 for 'b' output in QVTOG", "QVTOG", true);
        return;
    }
    constexpr std::size_t kTerminalWidth = 79;
    int unitWidth = 0;
    if (dest == 'f' || dest == 'b' || (dest == 'u' && unit != 0)) {
        qvwide(unit, unitWidth, errtxt);
        if (failedWithTrace(errtxt, "QVTOG")) return;
        if (unitWidth < 1) {
            failHere(errtxt, "E Output width not positive integer", "QVTOG", true);
            return;
        }
    }
    const std::array<std::string_view, 3> pieces{fmt1, fmt2, fmt3};
    const std::array<std::string_view, 3> strings{str1, str2, str3};
    auto pass = [&](char passDest, char mode, std::size_t width) {
        FormatterPass p(passDest, unit, mode, width, strings, int1, int2, real1, real2, errtxt);
        try {
            p.run(pieces);
            return true;
        } catch (const PassEnded&) {
            return false;
        }
    };
    switch (dest) {
        case 'b':
            if (pass('t', 'x', kTerminalWidth)) pass('f', 'a', static_cast<std::size_t>(unitWidth));
            break;
        case 'f':
            pass('f', 'a', static_cast<std::size_t>(unitWidth));
            break;
        case 'u':
            if (unit != 0)
                pass('u', 'a', static_cast<std::size_t>(unitWidth));
            else
                pass('u', 'x', kTerminalWidth);
            break;
        default:  // "t", and letters that the line writer refuses
            pass(dest, 'x', kTerminalWidth);
            break;
    }
}

void qvto(std::string_view fmt, CharField errtxt) {
    qvtog('t', 0, fmt, R"(\x)", R"(\x)", " ", " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    failedWithTrace(errtxt, "QVTO");
}

void qvto1(std::string_view fmt, std::string_view str, int int1, CharField errtxt) {
    qvtog('t', 0, fmt, R"(\x)", R"(\x)", str, " ", " ", int1, 0, 0.0f, 0.0f, errtxt);
    failedWithTrace(errtxt, "QVTO1");
}

void qvto2(std::string_view fmt1, std::string_view fmt2, std::string_view str1,
           std::string_view str2, int int1, int int2, CharField errtxt) {
    qvtog('t', 0, fmt1, fmt2, R"(\x)", str1, str2, " ", int1, int2, 0.0f, 0.0f, errtxt);
    failedWithTrace(errtxt, "QVTO2");
}

}  // namespace services
