// Pages of a display: the page check, the template-line writer and the
// pause between pages on the terminal.
#include "textdata/display_pages.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "services/error_return.h"
#include "services/number_text.h"
#include "services/prompted_input.h"
#include "services/strings.h"
#include "textdata/display_tables.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;

namespace {

constexpr std::string_view kCheckTrace = "CHKNPG";

// The two column-heading lines of a table: TOTALS the totals form (else
// the full or remainder form, which differ only in their number of
// columns) with the columns FIRST to LAST shown as their numbers.
std::pair<std::string, std::string> columnHeading(const HeadingForms& f, bool totals, int first, int last,
                                                  bool secondEmpty) {
    const auto a = static_cast<std::size_t>(std::max(f.A, 0));
    const auto b = static_cast<std::size_t>(std::max(f.B, 0));
    const std::size_t field = a + 4 + b;
    std::string one, two;
    if (totals && f.REM == 0) {
        one.assign(kRowLabelLength + a, ' ').append("ROW");
        two.assign("  ROW").append(12 + a, ' ').append("TOTALS");
        return {one, two};
    }
    // The line is made in place: each column's number right-justified in
    // 4 characters (asterisks when it needs more) between its blanks.
    const std::size_t columns = last >= first ? static_cast<std::size_t>(last - first) + 1 : 0;
    one.reserve(17 + columns * field + a + 3);
    one.assign(17 + columns * field, ' ');
    one.replace(0, 8, "  COLUMN");
    char* at = one.data() + 17 + a;
    for (int c = first; c <= last; ++c, at += field) services::putIntegerField(at, 4, c);
    if (!totals) return {one, secondEmpty ? std::string() : std::string("  ROW")};
    one.append(a, ' ').append("ROW");
    two.assign("  ROW").append(12 + static_cast<std::size_t>(f.REM) * field + a, ' ').append("TOTALS");
    return {one, two};
}

// wrparl writing the lines of a file through LINES, the lines of UNIT.
void writeTemplateLines(const services::FileLines& lines, int unit, const LineGroup& group, int first, int last,
                        std::span<const std::string> strings, int nStrings, std::span<const int> lengths,
                        int pageWidth, CharField errtxt);

// Writes the lines FIRST to LAST of GROUP with the page's substitution
// strings, through LINES.
bool writeGroup(const services::FileLines& lines, const PageState& page, const LineGroup& group, int first,
                int last, const std::array<std::string, 5>& strings, CharField errtxt) {
    if (last < first) return true;
    std::array<int, 5> lengths{};
    for (std::size_t k = 0; k < strings.size(); ++k) lengths[k] = static_cast<int>(strings[k].size());
    writeTemplateLines(lines, page.display.unit, group, first, last, strings, 5, lengths,
                       page.display.dsppag.PAGWID, errtxt);
    return !failedWithTrace(errtxt, kCheckTrace);
}

bool writeLine(const services::FileLines& lines, int unit, std::string_view line, CharField errtxt) {
    writeDisplayLineWith(lines, unit, line, errtxt);
    return !failedWithTrace(errtxt, kCheckTrace);
}

// Closes the open page: blank lines to its end on a file (one on the
// terminal), then the foot lines.
bool closePage(const services::FileLines& lines, const PageState& page, const std::array<std::string, 5>& strings,
               CharField errtxt) {
    const Display& d = page.display;
    if (!page.pageOpen || d.dspfot.count < 1) return true;
    const int blanks = d.unit != 0 ? std::max(page.PL - page.L + 1, 0) + 1 : 1;
    for (int k = 0; k < blanks; ++k)
        if (!writeLine(lines, d.unit, "", errtxt)) return false;
    return writeGroup(lines, page, d.dspfot, 1, d.dspfot.count, strings, errtxt);
}

}  // namespace

void chknpg(PageState& page, const TableState& table, CharField errtxt) {
    Display& d = page.display;
    d.pauseAnswer = 'c';
    const int h0 = d.firstTitle ? 0 : d.titleRepeat;
    // Whether the table has a line of names: looked at only for the rows
    // that may take a heading, not for every row.
    const auto named = [&table] { return services::trimmedLength(table.names) > 0 ? 1 : 0; };
    const int titles = d.dsptit.count;

    // Most rows need neither a new page nor a heading.
    if (pageGoesOn(page, table)) return;
    if (page.request == 0) {
        if (table.row != table.firstRow) {
            page.request = 1;
        } else if (page.L + titles + named() - h0 + 3 > page.PL - page.MINROW + 1) {
            page.request = 1;
        }
    }
    const bool newPage = page.request == 1;
    // The lines of the display's unit, for the lines written from here on.
    const services::FileLines lines(d.unit);
    std::array<std::string, 5> strings{std::to_string(page.pageNo), std::to_string(table.row + table.rowOffset), "",
                                       std::to_string(table.firstCol + table.colOffset),
                                       std::to_string(table.lastCol + table.colOffset)};
    if (page.request != 0) {
        if (!closePage(lines, page, strings, errtxt)) return;
        if (page.request == 2) {
            page.L = page.PL;
            page.request = 0;
            return;
        }
        ++page.pageNo;
        strings[0] = std::to_string(page.pageNo);
        if (d.unit == 0) {
            if (d.pause) {
                char answer = ' ';
                qvpaus(answer, errtxt);
                if (failedWithTrace(errtxt, kCheckTrace)) return;
                if (answer == 'f' || answer == 'F') {
                    d.pauseAnswer = 'f';
                    return;
                }
                if (answer == 'n' || answer == 'N') {
                    d.pauseAnswer = 'n';
                    d.pause = false;
                    d.dspfot.count = 0;
                }
            } else if (!writeLine(lines, 0, "", errtxt)) {
                return;
            }
        } else if (!writeLine(lines, d.unit, std::string_view(&page.formFeed, 1), errtxt)) {
            return;
        }
        page.pageOpen = true;
        if (!writeGroup(lines, page, d.dsphed, 1, d.dsphed.count, strings, errtxt)) return;
        page.L = d.dsphed.count;
    }

    if (!newPage && table.row != table.firstRow) return;
    if (titles > h0) {
        if (!writeLine(lines, d.unit, "", errtxt)) return;
        if (!writeGroup(lines, page, d.dsptit, h0 + 1, titles, strings, errtxt)) return;
        page.L += titles - h0 + 1;
        d.firstTitle = false;
    }
    if (!writeLine(lines, d.unit, "", errtxt)) return;
    page.L += 1;

    const bool byTotals = table.mode == 1 || table.mode == 5;
    bool totalsForm = table.totalsOnly;
    if (table.holdsTotals && !table.totalsOnly) {
        if (table.mode == 3) {
            failHere(errtxt, "E-Invalid format mix with last column", kCheckTrace, true);
            return;
        }
        totalsForm = byTotals;
    } else if (table.mode == 3 && !table.totalsOnly) {
        failHere(errtxt, "E-Invalid format mix", kCheckTrace, true);
        return;
    }
    const int columns = table.lastCol - table.firstCol + 1;
    const bool shortTable = !totalsForm && !byTotals && columns < table.forms.NC;
    int last = table.lastCol + table.colOffset;
    if (table.totalsOnly) last = table.firstCol + table.colOffset - 1;
    const auto [one, two] =
        columnHeading(table.forms, totalsForm, table.firstCol + table.colOffset, last, shortTable);
    if (!writeLine(lines, d.unit, one, errtxt) || !writeLine(lines, d.unit, two, errtxt)) return;
    page.L += 2;
    if (named() == 1) {
        if (!writeLine(lines, d.unit, table.names, errtxt)) return;
        page.L += 1;
    }
}

namespace {

// Builds template lines: substitutions and placed brackets.
class TemplateBuilder {
public:
    TemplateBuilder(std::span<const std::string> strings, int nStrings, std::span<const int> lengths)
        : strings_(strings), lengths_(lengths),
          n_(std::min({nStrings, static_cast<int>(strings.size()), static_cast<int>(lengths.size())})) {}

    // Puts after the end of OUT the line of TEXT with ROOM characters of
    // room to centre in and its right end at RIGHT, inside LEVEL brackets;
    // places count from the end OUT had.
    void build(std::string_view text, int room, int right, int level, std::string& out) const {
        const std::size_t base = out.size();
        // Most lines open no bracket: only their "%" are looked for.
        const bool brackets = level < kDeepest && opensBracket(text);
        std::size_t i = 0;
        while (i < text.size()) {
            const std::string_view rest = text.substr(i);
            std::size_t pos = std::string_view::npos;
            char kind = 0;
            if (brackets) {
                for (const char k : {'L', 'C', 'R'}) {
                    pos = rest.find(opening(k));
                    if (pos != std::string_view::npos) {
                        kind = k;
                        break;
                    }
                }
            }
            if (kind == 0) {
                pos = rest.find('%');
                if (pos == std::string_view::npos) {
                    out += rest;
                    break;
                }
            }
            out += rest.substr(0, pos);
            i += pos;
            if (kind == 0) {
                i = substitute(text, i, out);
                continue;
            }
            const std::size_t close = matchingClose(text, i, kind);
            if (close == std::string_view::npos) {
                out += text.substr(i, 3);
                i += 3;
                continue;
            }
            const int cur = static_cast<int>(out.size() - base);
            const std::size_t innerAt = out.size();
            build(text.substr(i + 3, close - i - 3), room - cur, right - cur, level + 1, out);
            i = close + 3;
            const int len = static_cast<int>(out.size() - innerAt);
            if (len == 0) continue;
            int start = cur;
            if (kind == 'C') start = std::max(cur, (room - len) / 2);
            if (kind == 'R') start = std::max(cur, right - len);
            out.insert(innerAt, static_cast<std::size_t>(start - cur), ' ');
        }
    }

private:
    static constexpr int kDeepest = 3;

    static std::string_view opening(char kind) {
        return kind == 'L' ? std::string_view("%L(") : kind == 'C' ? std::string_view("%C(") : std::string_view("%R(");
    }
    // Whether TEXT holds the opening of a bracket.
    static bool opensBracket(std::string_view text) {
        for (std::size_t j = text.find('%'); j != std::string_view::npos && j + 3 <= text.size();
             j = text.find('%', j + 1)) {
            const char kind = text[j + 1];
            if ((kind == 'L' || kind == 'C' || kind == 'R') && text[j + 2] == '(') return true;
        }
        return false;
    }
    static std::string_view closing(char kind) {
        return kind == 'L' ? std::string_view("%L)") : kind == 'C' ? std::string_view("%C)") : std::string_view("%R)");
    }

    // The position of the close of the bracket of KIND opened at OPEN, same
    // brackets nested inside it counted; npos when it is missing.
    static std::size_t matchingClose(std::string_view text, std::size_t open, char kind) {
        const std::string_view opens = opening(kind);
        const std::string_view closes = closing(kind);
        int depth = 1;
        for (std::size_t j = open + 3; j + 3 <= text.size(); ++j) {
            if (text.compare(j, 3, opens) == 0) {
                ++depth;
                j += 2;
            } else if (text.compare(j, 3, closes) == 0) {
                if (--depth == 0) return j;
                j += 2;
            }
        }
        return std::string_view::npos;
    }

    // The "%" at AT: "%n " puts string n in OUT and goes on at the blank;
    // anything else copies the "%". Gives the position to go on from.
    std::size_t substitute(std::string_view text, std::size_t at, std::string& out) const {
        constexpr std::size_t kMostDigits = 9;
        std::size_t j = at + 1;
        // Nine figures at most make a number; a tenth, read only to refuse
        // it, still fits 64 bits.
        std::int64_t n = 0;
        while (j < text.size() && j - at - 1 < kMostDigits + 1 && text[j] >= '0' && text[j] <= '9') {
            n = n * 10 + (text[j] - '0');
            ++j;
        }
        const std::size_t digits = j - at - 1;
        if (digits >= 1 && digits <= kMostDigits && j < text.size() && text[j] == ' ') {
            if (n >= 1 && n <= n_) {
                const std::size_t k = static_cast<std::size_t>(n - 1);
                const std::size_t len = static_cast<std::size_t>(std::clamp(lengths_[k], 0, 
                                                                           static_cast<int>(strings_[k].size())));
                out.append(strings_[k], 0, len);
                return j;
            }
        }
        out += '%';
        return at + 1;
    }

    std::span<const std::string> strings_;
    std::span<const int> lengths_;
    int n_;
};

}  // namespace

namespace {

void writeTemplateLines(const services::FileLines& lines, int unit, const LineGroup& group, int first, int last,
                        std::span<const std::string> strings, int nStrings, std::span<const int> lengths,
                        int pageWidth, CharField errtxt) {
    const TemplateBuilder builder(strings, nStrings, lengths);
    const int from = std::max(first, 1);
    const int to = std::min(last, group.maximum);
    const auto cut = static_cast<std::size_t>(std::max(pageWidth - 1, 0));
    // The line built, its storage kept from line to line.
    std::string line;
    for (int n = from; n <= to; ++n) {
        const std::string_view text = group.line(n);
        // A line without "%" has nothing to substitute or place: it is
        // written as it stands.
        if (text.find('%') == std::string_view::npos) {
            writeDisplayLineWith(lines, unit, text.substr(0, cut), errtxt);
        } else {
            // The blanks that end the line are left out but one (the end of a
            // substitution "%n "): they only lengthen the line with blanks,
            // which the line writer drops. A text placed right ends at the
            // last character written.
            const std::size_t used = std::min(text.size(), services::trimmedLength(text) + 1);
            line.clear();
            builder.build(text.substr(0, used), pageWidth, pageWidth - 1, 0, line);
            line.resize(std::min(line.size(), cut));
            writeDisplayLineWith(lines, unit, line, errtxt);
        }
        if (failedWithTrace(errtxt, "WRPARL")) return;
    }
}

}  // namespace

void wrparl(int unit, int /*maxLines*/, const LineGroup& lines, int first, int last,
            std::span<const std::string> strings, int nStrings, std::span<const int> lengths, int pageWidth,
            CharField errtxt) {
    writeTemplateLines(services::FileLines(unit), unit, lines, first, last, strings, nStrings, lengths, pageWidth,
                       errtxt);
}

void qvpaus(char& answer, CharField errtxt) {
    services::FixedString line(1);
    services::qvincs(line, errtxt);
    if (failedWithTrace(errtxt, "QVPAUS")) return;
    answer = line[0];
}

}  // namespace textdata
