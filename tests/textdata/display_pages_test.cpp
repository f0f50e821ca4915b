// Display pages: template lines, the page-break decision, closing pages
// on a file and on the terminal, the pause answers, and identical rows
// held back when a page breaks.
#include "textdata/display_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "textdata/display_tables.h"
#include "tests/textdata/display_fixture.h"

namespace {

using display_testing::Lines;
using services::FixedString;

// The two public methods pass on to the fixture's own ones, because openDisplay is protected and a
// helper such as HeldAcrossABreak, which is handed the test by reference, could not call it.
class DisplayPagesTest : public display_testing::DisplayTest {
public:
    int openFile(const std::string& name) { return openDisplay(name); }
    void close(int unit) { closeFile(unit); }

protected:
    // The lines TEMPLATES become on the terminal with page width WIDTH and
    // the strings "12", "", "abc".
    Lines templates(const std::vector<std::string>& lines, int width = 80) {
        textdata::LineGroup group(8);
        for (const std::string& l : lines) group.add(l);
        // A template's %1 stands for "12", %2 for the empty string and %3 for "abc". The lengths
        // are given apart from the strings and must be kept in step with them.
        const std::array<std::string, 3> strings{"12", "", "abc"};
        const std::array<int, 3> lengths{2, 0, 3};
        // Drops what earlier calls left on the captured terminal, so that the lines returned are
        // those of this call alone.
        cap.clear();
        textdata::wrparl(0, 8, group, 1, group.count, strings, 3, lengths, width, err);
        return terminalLines();
    }
};

// A string number counts when a blank or the end of the line follows it: "%1x" and the "%1" right
// before "%L)" are copied as they stand. The blank itself is kept, so "a%2 b" with an empty second
// string becomes "a b". A number without a string, such as %4, is copied too.
TEST_F(DisplayPagesTest, TemplateLines) {
    // Positions are reckoned in 79 columns, the page width of 80 less one. "mid" is centred behind
    // (79 - 3) / 2 = 38 blanks and "right" ends in column 79 behind 74. In the line with "ab" and
    // a centred "c", the 2 letters and 37 blanks again make the (79 - 1) / 2 = 39 columns before
    // "c". Groups nest three deep; a fourth level stays as text, and so does a group that is not
    // closed.
    const struct Case {
        std::string line;
        std::string want;
    } cases[] = {
        {"Page %1 of this Display file", "Page 12 of this Display file"},
        {"a%2 b", "a b"},
        {"100% sure", "100% sure"},
        {"%4 out of range", "%4 out of range"},
        {"%1x is no number", "%1x is no number"},
        {"%%1 then", "%12 then"},
        {"x%L(left %3 %L)y", "xleft abc y"},
        {"%C(mid%C)", std::string(38, ' ') + "mid"},
        {"%R(right%R)", std::string(74, ' ') + "right"},
        {"%L(ab%C(c%C)%L)", "ab" + std::string(37, ' ') + "c"},
        {"%C(x%R(y%R)%C)", "x" + std::string(77, ' ') + "y"},
        {"ab%R(cd%C(e%C)%R)", "ab%R(cd" + std::string(32, ' ') + "e%R)"},
        {"%L(a%L(b%L(c%L(d%L)%L)%L)%L)", "abc%L(d%L)"},
        {"%L(no close", "%L(no close"},
        {"x%C(%C)y", "xy"},
        {"%L(Page %1%L) end", "Page %1 end"},
        {"Page %1", "Page 12"},
        {"%R(p %1 %R)%L(q%L)", "%R(p %1 %R)q"},
        // Nine figures at most make a number; more are copied as they stand.
        {"%000000003 nine figures", "abc nine figures"},
        {"%999999999 no such string", "%999999999 no such string"},
        {"%0000000003 ten figures", "%0000000003 ten figures"},
        {"%6666666666666 many figures", "%6666666666666 many figures"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        err.clear();
        const Lines got = templates({c.line});
        EXPECT_EQ(err.trimmed(), "");
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0], c.want);
    }
}

// With width 70 a line keeps 69 characters, and text set to the right ends in that same column: 66
// blanks and the 3 letters of "end". An empty template still gives its own empty line.
TEST_F(DisplayPagesTest, TemplateLinesAreCutAtThePageWidthLessOne) {
    const Lines got = templates({std::string(150, 'x'), "", "%R(end%R)"}, 70);
    ASSERT_EQ(got.size(), 3u);
    EXPECT_EQ(got[0], std::string(69, 'x'));
    EXPECT_EQ(got[1], "");
    EXPECT_EQ(got[2], std::string(66, ' ') + "end");
}

// A page state on UNIT: usable length PL, MINROW 9, page 3 open, with two
// heading and two foot lines.
struct Pages {
    textdata::Display d;
    // Built on d, which must therefore be declared first. The constructor's body fills d only
    // afterwards, and chknpg, which is given just the page and the table, still finds the unit,
    // heading and foot lines there.
    textdata::PageState page{d};
    textdata::TableState table;
    explicit Pages(int unit, int pl) {
        display_testing::plainDisplay(d, unit);
        d.dsphed.add("Page %1 of this Display file");
        d.dsphed.add("----");
        d.dspfot.add("foot one");
        d.dspfot.add("foot two of page %1");
        // The state is set by hand to the middle of page 3, so no opening lines of that page are
        // written and a test sees just what chknpg adds.
        page.PL = pl;
        page.MINROW = 9;
        page.pageNo = 3;
        page.pageOpen = true;
        table.firstRow = 1;
        table.forms = textdata::HeadingForms{3, 3, 6, 0};
    }
};

TEST_F(DisplayPagesTest, ANewPageWhenTheRestOfTheTableWouldSpillOverTooFewRows) {
    // Five lines are left on the page, 52 - 47. With 8 more rows about three would spill over,
    // fewer than MINROW 9, so the page breaks at once. With 30 about 25 spill over, which is
    // enough for a page, and with 3 or none the table ends on this page.
    const struct Case {
        int left;
        bool breaks;
    } cases[] = {{8, true}, {30, false}, {3, false}, {0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.left);
        const int unit = openDisplay("p" + std::to_string(c.left) + ".dis");
        Pages p(unit, 52);
        p.page.L = 47;
        p.table.row = 10;
        p.table.lastRow = 10 + c.left;
        textdata::chknpg(p.page, p.table, err);
        ASSERT_EQ(err.trimmed(), "");
        // After a break the request reads 1 and the page number has moved on by one; otherwise
        // both stay as they were.
        EXPECT_EQ(p.page.request, c.breaks ? 1 : 0);
        EXPECT_EQ(p.page.pageNo, c.breaks ? 4 : 3);
        closeFile(unit);
        const Lines got = fileLines("p" + std::to_string(c.left) + ".dis");
        if (!c.breaks) {
            EXPECT_TRUE(got.empty());
            continue;
        }
        // Seven empty lines close page 3, then its foot lines, the form
        // feed, page 4's heading and the column heading.
        Lines want(7, "");
        want.insert(want.end(), {"foot one", "foot two of page 3", "\f", "Page 4 of this Display file", "----", "",
                                 "  COLUMN               1", "  ROW"});
        EXPECT_EQ(got, want);
        // The five lines of page 4 after the form feed: two heading lines, an empty one and two of
        // column heading. The form feed itself is not counted.
        EXPECT_EQ(p.page.L, 5);
    }
}

TEST_F(DisplayPagesTest, ClosingAPage) {
    const int unit = openDisplay("close.dis");
    Pages file(unit, 52);
    file.page.L = 48;
    // Request 2 closes the page without opening another: the foot lines are written, L is set to
    // the full length PL, and the page number stays 3.
    file.page.request = 2;
    textdata::chknpg(file.page, file.table, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(file.page.L, 52);
    EXPECT_EQ(file.page.pageNo, 3);
    closeFile(unit);
    // The filling is PL - L + 2 empty lines, here 52 - 48 + 2 = 6; the test above has 52 - 47 + 2
    // = 7.
    Lines want(6, "");
    want.insert(want.end(), {"foot one", "foot two of page 3"});
    EXPECT_EQ(fileLines("close.dis"), want);

    Pages terminal(0, 52);
    // On the terminal the page is not filled up. Although 42 lines are left, one empty line comes
    // before the foot lines.
    terminal.page.L = 10;
    terminal.page.request = 2;
    textdata::chknpg(terminal.page, terminal.table, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_EQ(terminalLines(), (Lines{"", "foot one", "foot two of page 3"}));
}

// The line of row R holding V, with no decimals.
std::string rowOf(int r, int v) {
    std::string label = std::to_string(r);
    std::string value = std::to_string(v) + ".";
    return std::string(10 - label.size(), ' ') + label + std::string(7 + 9 - value.size(), ' ') + value;
}

// A matrix of ROWS distinct rows of one column on the terminal, pages of
// 20 lines with one heading and one foot line, the pause switch on.
struct PausedDisplay {
    std::vector<float> values;
    textdata::Display d;
    explicit PausedDisplay(int rows) {
        // Distinct values keep the compression of identical rows out of these tests, so each row
        // takes a line and the pages fill up.
        for (int r = 1; r <= rows; ++r) values.push_back(static_cast<float>(r));
        display_testing::plainDisplay(d, 0);
        d.dsppag.PAGLEN = 20;
        d.dsppag.MINROW = 2;
        d.dsppag.PAGACT = 3;
        // Mode 2 leaves out the totals which mode 1 writes after the rows.
        d.dsptab.TABMOD = 2;
        d.dspfmt.DECML = 0;
        d.dsphed.add("Page %1");
        d.dspfot.add("end of page %1");
        d.pause = true;
    }
    void run(services::CharField err) {
        textdata::MatrixSlice m;
        m.reals = values;
        m.realDim1 = static_cast<int>(values.size());
        m.rows = static_cast<int>(values.size());
        m.cols = 1;
        textdata::wr2dmt(m, {}, d, err);
    }
};

// The terminal lines that hold DISPLAY text (the answers read are echoed
// between them).
bool shows(const Lines& lines, const std::string& text) {
    // Compares whole lines, so looking for "Page 2" is not satisfied by "end of page 2".
    return std::find(lines.begin(), lines.end(), text) != lines.end();
}

TEST_F(DisplayPagesTest, PauseAnswers) {
    {
        // "f" ends the display at the first new page, without an error.
        PausedDisplay p(40);
        cap.setInput("f\n");
        p.run(err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_EQ(p.d.pauseAnswer, 'f');
        // The page number has already moved to 2 when the answer is read, although nothing of page
        // 2 is written.
        EXPECT_EQ(p.d.dsppag.PAGNO, 2);
        EXPECT_FALSE(shows(terminalLines(), "Page 2"));
    }
    {
        // "F" as well, after page 2 has been filled and closed.
        PausedDisplay p(40);
        cap.clear();
        // The first answer lets page 2 begin, the second is read when page 3 is due and ends the
        // display there.
        cap.setInput("c\nF\n");
        p.run(err);
        ASSERT_EQ(err.trimmed(), "");
        const Lines got = terminalLines();
        EXPECT_EQ(p.d.dsppag.PAGNO, 3);
        EXPECT_TRUE(shows(got, "Page 2"));
        EXPECT_TRUE(shows(got, "end of page 2"));
        EXPECT_FALSE(shows(got, "Page 3"));
        EXPECT_FALSE(shows(got, rowOf(13, 13)));
    }
    {
        // "n": no more pauses and no more foot lines in this display.
        PausedDisplay p(60);
        cap.clear();
        // A single answer is supplied for a display of several pages, so a further pause would
        // find no input left.
        cap.setInput("N\n");
        p.run(err);
        ASSERT_EQ(err.trimmed(), "");
        EXPECT_FALSE(p.d.pause);
        EXPECT_EQ(p.d.dspfot.count, 0);
        const Lines got = terminalLines();
        int pages = 0;
        for (const std::string& l : got) {
            EXPECT_EQ(l.find("end of page"), std::string::npos) << l;
            if (l.starts_with("Page ")) ++pages;
        }
        // The display starts at page number 1 but its first heading is "Page 2", so the headings
        // written are one fewer than the last page number. Sixty rows need at least three pages of
        // 20 lines.
        EXPECT_EQ(pages, p.d.dsppag.PAGNO - 1);
        EXPECT_GE(pages, 3);
    }
}

// Twenty rows of one column: rows 1 to 12 distinct, 13 to 20 equal to
// row 12, on pages of 20 lines with one heading line, continuing page 1.
struct HeldAcrossABreak {
    std::vector<float> values;
    textdata::Display d;
    explicit HeldAcrossABreak(int idnmin) {
        // For r from 12 on the value stays 12, which makes rows 13 to 20 repeats of row 12.
        for (int r = 1; r <= 20; ++r) values.push_back(static_cast<float>(std::min(r, 12)));
        display_testing::plainDisplay(d, 0);
        d.dsppag.PAGLEN = 20;
        d.dsppag.MINROW = 2;
        d.dsptab.TABMOD = 2;
        d.dspfmt.DECML = 0;
        d.dspfmt.IDNMIN = idnmin;
        d.dsphed.add("Page %1");
    }
    // Writes the matrix on the file NAME of the test T; the file's lines.
    Lines run(DisplayPagesTest& t, const std::string& name, services::CharField err) {
        d.unit = t.openFile(name);
        textdata::MatrixSlice m;
        m.reals = values;
        m.realDim1 = 20;
        m.rows = 20;
        m.cols = 1;
        textdata::wr2dmt(m, {}, d, err);
        t.close(d.unit);
        return display_testing::DisplayTest::fileLines(name);
    }
};

TEST_F(DisplayPagesTest, RowsHeldBackWhenAPageBreaksAreReportedOnTheNewPage) {
    // With a least run of 1 even a short run is compressed. The break falls while rows 13 to 16
    // are held back, so the new page first reports those 4. Row 17 is then printed in full, as the
    // row that the remaining 3 are compared with on this page.
    HeldAcrossABreak h(1);
    const Lines got = h.run(*this, "held.dis", err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_EQ(got.size(), 15u + 8u);
    EXPECT_EQ(got[14], rowOf(12, 12));
    const Lines page2(got.begin() + 15, got.end());
    const Lines want{"\f",
                     "Page 2",
                     "",
                     "  COLUMN               1",
                     "  ROW",
                     "                      NEXT 4 ROWS ARE IDENTICAL WITH ROW 12.",
                     rowOf(17, 12),
                     "                      NEXT 3 ROWS ARE IDENTICAL WITH ROW 17."};
    EXPECT_EQ(page2, want);
    EXPECT_EQ(h.d.dsppag.PAGNO, 2);
    // Eight lines less the form feed.
    EXPECT_EQ(h.d.dsppag.LINUSE, 7);
}

TEST_F(DisplayPagesTest, RowsHeldBackFewerThanTheLeastRunArePrintedInFullOnTheNewPage) {
    // The 4 rows held at the break are fewer than 5, and so are the 3 after row 17, so no message
    // appears and rows 13 to 20 are all printed.
    HeldAcrossABreak h(5);
    const Lines got = h.run(*this, "full.dis", err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_EQ(got.size(), 15u + 13u);
    Lines want{"\f", "Page 2", "", "  COLUMN               1", "  ROW"};
    for (int r = 13; r <= 20; ++r) want.push_back(rowOf(r, 12));
    EXPECT_EQ(Lines(got.begin() + 15, got.end()), want);
    EXPECT_EQ(h.d.dsppag.LINUSE, 12);
}

TEST_F(DisplayPagesTest, ADisplayContinuingTheCallersPageStartsItsTableOnANewPage) {
    const int unit = openDisplay("cont.dis");
    textdata::Display d;
    display_testing::plainDisplay(d, unit);
    d.dsphed.add("Page %1 of this Display file");
    d.dsphed.add("-----");
    d.dsptit.add("a title");
    d.dsppag.PAGLEN = 56;
    // Six lines are left of 56, too few for the title, the column heading, two rows and the
    // totals. As no foot lines are set, page 3 is left without filling lines.
    d.dsppag.LINUSE = 50;
    d.dsppag.PAGNO = 3;
    d.dspfmt.DECML = 2;
    const std::vector<float> values{1.0f, 2.0f};
    textdata::MatrixSlice m;
    m.reals = values;
    m.realDim1 = 2;
    m.rows = 2;
    m.cols = 1;
    textdata::wr2dmt(m, {}, d, err);
    ASSERT_EQ(err.trimmed(), "");
    closeFile(unit);
    const Lines want{"\f",
                     "Page 4 of this Display file",
                     "-----",
                     "",
                     "a title",
                     "",
                     "  COLUMN               1",
                     "  ROW",
                     rowOf(1, 1).substr(0, 20) + "  1.00",
                     rowOf(2, 2).substr(0, 20) + "  2.00",
                     "",
                     "   COLUMN",
                     "   TOTALS             3.00"};
    EXPECT_EQ(fileLines("cont.dis"), want);
    EXPECT_EQ(d.dsppag.PAGNO, 4);
    // The form feed is the one line of the file that does not count as used: 13 lines give 12.
    EXPECT_EQ(d.dsppag.LINUSE, static_cast<int>(want.size()) - 1);
}

}  // namespace
