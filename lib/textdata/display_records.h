// The settings records and line groups of a display on the Display file:
// page, table and value-format settings, the heading, foot and title line
// groups, and the state that a series of tables of one display shares.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "services/fixed_text.h"

namespace textdata {

// Length of a line of the heading, foot and title line groups.
inline constexpr std::size_t kDisplayLineLength = 200;
// Most lines of the heading, foot and title groups.
inline constexpr int kMostHeadingLines = 5;
inline constexpr int kMostFootLines = 4;
inline constexpr int kMostTitleLines = 8;

// Page settings of a display: length and width, the current page and its
// lines used, the page action of this matrix (bit value 1 new page before
// it, 2 close the page after it), the lines that must remain for rows when
// a table starts.
struct DisplayPage {
    int PAGLEN = 58;
    int PAGWID = 80;
    int PAGNO = 0;
    int PAGACT = 0;
    int LINUSE = 0;
    int MINROW = 9;
};

// Table settings: the totals mode (1 both totals, 2 none, 3 row totals
// only with the matrix total, 4 column totals only, 5 row totals only),
// the numbers shown for the first row and column, and a reserved entry.
struct DisplayTable {
    int TABMOD = 1;
    int ROWNO1 = 1;
    int COLNO1 = 1;
    int reserved = 1;
};

// Value-format settings: least value width, figures after the point, a
// reserved entry, the least run of identical rows replaced by a message
// (0 shows every row), a reserved entry.
struct DisplayFormat {
    int MINWID = 9;
    int DECML = 6;
    int reserved3 = 1;
    int IDNMIN = 1;
    int reserved5 = 1;
};

// A group of template lines of 200 characters with its maximum and the
// number of lines in use; lines are numbered from 1.
class LineGroup {
public:
    explicit LineGroup(int maximum)
        : maximum(maximum), text_(static_cast<std::size_t>(maximum) * kDisplayLineLength, ' ') {}
    services::CharField line(int n) {
        return services::CharField(text_.data() + static_cast<std::size_t>(n - 1) * kDisplayLineLength,
                                   kDisplayLineLength);
    }
    std::string_view line(int n) const {
        return std::string_view(text_).substr(static_cast<std::size_t>(n - 1) * kDisplayLineLength,
                                              kDisplayLineLength);
    }
    // Puts TEXT (cut at the line length) into the next line; false when the
    // group is full.
    bool add(std::string_view text) {
        if (count >= maximum) return false;
        line(++count).assign(text);
        return true;
    }

    const int maximum;
    int count = 0;

private:
    std::string text_;
};

// Everything a series of tables of one display shares: the unit (0 the
// terminal), the settings records, the line groups, the second error text
// the table writer fills, the pause switch and answer (terminal only), the
// first-title flag and the number of title lines written only before the
// first table.
struct Display {
    int unit = 0;
    DisplayPage dsppag;
    DisplayTable dsptab;
    DisplayFormat dspfmt;
    LineGroup dsphed{kMostHeadingLines};
    LineGroup dspfot{kMostFootLines};
    LineGroup dsptit{kMostTitleLines};
    services::FixedString secondError{services::kErrorTextLength};
    bool pause = false;
    char pauseAnswer = 'c';
    bool firstTitle = true;
    int titleRepeat = 0;
};

}  // namespace textdata
