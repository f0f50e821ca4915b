// One display action on the Display file.
#include "statements/display_file_pages.h"

#include <algorithm>
#include <string>
#include <vector>

#include "services/constants.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/size_text.h"
#include "textdata/display_pages.h"
#include "textdata/display_tables.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;

namespace {

// Writes one display action, the whole of an array or a part of it, with titles, page headings and
// size lines. zgdsp first settles whether the part is the whole array, since that decides the
// wording, and then fills the line groups for one of two layouts: new pages with heading and
// footer, or a display that continues on the current page. Data goes to wr7dmt, which does the
// paging; a part without values gets its title and a notice written directly. The helpers trace
// each failure, so callers just return.
constexpr std::string_view kDisplayTrace = "ZGDSP";
// Most extra heading lines a display's line groups have room for.
constexpr int kMostExtraLines = 2;

// The argument description of NDIM arguments by CODES over SETS; false
// with the error text set and traced.
bool describeArguments(int ndim, const std::array<int, 7>& codes, const std::array<int, 7>& argSets,
              const textdata::SetTables& tables, std::string& out, CharField errtxt) {
    services::FixedString text(512);
    int len = 0;
    textdata::qvsesz(ndim, codes, argSets, tables, text, len, errtxt);
    if (failedWithTrace(errtxt, kDisplayTrace)) return false;
    out = std::string(text.view().substr(0, static_cast<std::size_t>(len)));
    return true;
}

// Writes the lines of GROUP with the page number PAGE as string 1.
bool writeGroup(int unit, const textdata::LineGroup& group, int page, int pageWidth, CharField errtxt) {
    // String 1 stands in for %1 in the lines, so the page number is put in at writing time; its
    // entry in lengths has to match its digits.
    const std::array<std::string, 5> strings{std::to_string(page), "", "", "", ""};
    const std::array<int, 5> lengths{static_cast<int>(strings[0].size()), 0, 0, 0, 0};
    textdata::wrparl(unit, group.maximum, group, 1, group.count, strings, 5, lengths, pageWidth, errtxt);
    return !failedWithTrace(errtxt, kDisplayTrace);
}

bool writeLine(int unit, std::string_view line, CharField errtxt) {
    textdata::writeDisplayLine(unit, line, errtxt);
    return !failedWithTrace(errtxt, kDisplayTrace);
}

}  // namespace

// Returns at the first failure with ERRTXT set. pageNo and linesUsed are handed back only by a
// continuing display that succeeds, whereas decimals is clamped in place early on, so a caller's
// 14 comes back as 10 even if a later step fails.
void zgdsp(std::string_view caller, int unit, const textdata::ArrayStores& stores, std::string_view name,
           int ndim, const DisplayedPart& part, const textdata::SetTables& sets, int nExtra,
           services::CharArrayView extra, bool newPages, bool showIdentical, bool oneDimAsRow, int& pageNo,
           int& linesUsed, int pageWidth, int pageLength, int& decimals, textdata::WorkStores& work,
           CharField errtxt) {
    // The minimum width also keeps the dash line below at a positive length, at least 70 - 4 = 66.
    if (pageWidth < 70 || pageWidth > 200 || pageLength < 20) {
        failHere(errtxt, "E-DSPWID or DSPLPG not as expected", kDisplayTrace, true);
        return;
    }
    decimals = std::clamp(decimals, 0, 10);
    ndim = std::clamp(ndim, 0, 7);

    textdata::Display d;
    d.unit = unit;
    d.dsppag.PAGLEN = pageLength;
    d.dsppag.PAGWID = pageWidth;
    d.dsppag.PAGNO = newPages ? 0 : pageNo;
    d.dsppag.LINUSE = newPages ? 0 : linesUsed;
    d.dsppag.PAGACT = newPages ? 3 : 0;
    d.dsppag.MINROW = 9;
    d.dsptab = textdata::DisplayTable{1, 1, 1, 1};
    d.dspfmt = textdata::DisplayFormat{9, decimals, 1, showIdentical ? 0 : 1, 1};
    d.pause = false;
    d.firstTitle = true;

    bool whole = true;
    // Whole means that in all seven places the part starts at the beginning, has the full size,
    // fixes nothing and keeps the original set. A different set of equal size therefore still
    // makes it a part.
    for (std::size_t k = 0; k < 7; ++k)
        whole = whole && part.starts[k] <= 1 && part.sizes[k] >= part.fullSizes[k] && part.fixed[k] == 0 &&
                part.partSets[k] == part.wholeSets[k];
    const std::string arrayName(services::trimRight(name));
    std::string wholeDescription, partDescription;
    if (ndim >= 1 && !describeArguments(ndim, {}, part.wholeSets, sets, wholeDescription, errtxt)) return;
    if (!whole && !describeArguments(ndim, part.fixed, part.partSets, sets, partDescription, errtxt)) return;
    std::string size = "1.";
    if (ndim >= 1) {
        services::FixedString text(20);
        int len = 0;
        const auto& n = part.sizes;
        services::qvcxsz(ndim, n[0], n[1], n[2], n[3], n[4], n[5], n[6], text, len, errtxt);
        if (failedWithTrace(errtxt, kDisplayTrace)) return;
        size = std::string(text.view().substr(0, static_cast<std::size_t>(len))) + ".";
    }
    std::string displayLine, sizeLine;
    if (ndim == 0) {
        displayLine = "Display of (all of) '" + arrayName + "'.";
    } else if (whole) {
        displayLine = "Display of (all of) '" + arrayName + wholeDescription + "'.";
    } else {
        // This sentence runs on into sizeLine, which supplies the full array's name, so the two
        // lines must stay together and in this order.
        displayLine = "Display of the " + arrayName + partDescription + " part of";
    }
    if (whole)
        sizeLine = " This coefficient is of size " + size;
    else
        sizeLine = " '" + arrayName + wholeDescription + "'." + " This part is of size " + size;

    // The first two extra lines that are not blank.
    std::vector<std::string_view> extras;
    for (int k = 0; k < std::min(nExtra, static_cast<int>(extra.count)); ++k) {
        const std::string_view line = extra.element(static_cast<std::size_t>(k));
        // Given a blank line, A, another blank, B and C, the extras are A and B.
        if (services::trimmedLength(line) > 0 && extras.size() < kMostExtraLines) extras.push_back(line);
    }
    const std::string dashes(static_cast<std::size_t>(pageWidth - 4), '-');
    if (!newPages) {
        // Only the continuing layout words its heading by the caller, so the code is checked only
        // here.
        const std::string_view code = services::trimRight(caller);
        if (code != "zg" && code != "pv") {
            failHere(errtxt, "E-Unexpected CALLER", kDisplayTrace, true);
            return;
        }
        d.dsphed.add(code == "zg" ? "Page %1 of this Display file" : "Page %1 of this PLOVET output");
        d.dsphed.add(dashes);
        d.dsptit.add(std::string(textdata::kDisplayLineLength, '+'));
        d.dsptit.add(displayLine);
        d.dsptit.add(sizeLine);
        for (const std::string_view line : extras) d.dsptit.add(line);
        d.dsptit.add("");
        d.titleRepeat = d.dsptit.count;
    } else {
        d.dsphed.add("Page %1 of " + displayLine);
        d.dsphed.add(sizeLine);
        for (const std::string_view line : extras) d.dsphed.add(line);
        d.dsphed.add(dashes);
        d.dspfot.add(dashes);
        d.dspfot.add(d.dsphed.line(1));
        d.titleRepeat = 0;
    }

    // All seven sizes count, so unused places must hold at least 1; a single 0 means there are no
    // values and sends control to the notice below.
    if (std::all_of(part.sizes.begin(), part.sizes.end(), [](int n) { return n >= 1; })) {
        textdata::DisplayLabels labels;
        labels.labels = true;
        labels.name = name;
        labels.sets = part.partSets;
        labels.fixed = part.fixed;
        labels.tables = sets;
        textdata::wr7dmt(stores, part.sizes, part.starts, ndim, work, d, labels, oneDimAsRow, errtxt);
        if (failedWithTrace(errtxt, kDisplayTrace)) return;
        // wr7dmt can leave a message here without failing through ERRTXT. It is made an error by
        // replacing its first letter with E, and the caller's page and line counts stay as they
        // were.
        if (d.secondError.trimmed().size() > 0) {
            std::string text(d.secondError.trimmed());
            text[0] = 'E';
            errtxt.assign(text);
            services::peretm(kDisplayTrace, errtxt);
            return;
        }
        if (!newPages) {
            pageNo = d.dsppag.PAGNO;
            linesUsed = d.dsppag.LINUSE;
        }
        return;
    }

    // An empty part: the title or the page heading and a notice.
    int page = pageNo;
    int lines = linesUsed;
    if (newPages) {
        int ff = 0;
        services::qvbnf1("ff", ff, errtxt);
        if (failedWithTrace(errtxt, kDisplayTrace)) return;
        if (!writeLine(unit, std::string(1, static_cast<char>(ff)), errtxt)) return;
        page = 1;
        lines = 0;
        if (!writeGroup(unit, d.dsphed, page, pageWidth, errtxt)) return;
        lines += d.dsphed.count;
    } else {
        for (int k = 0; k < 3; ++k)
            if (!writeLine(unit, "", errtxt)) return;
        if (!writeGroup(unit, d.dsptit, page, pageWidth, errtxt)) return;
        // Counts the title and the three blank lines above it. With a four-line title and 10 lines
        // already used this gives 17, and the notice brings it to 22.
        lines += d.dsptit.count + 3;
    }
    services::qvtog('u', unit, R"(\n\n  (There is no data to show since one of the %s.)\n\n)", R"(\x)", R"(\x)",
                    "sets is empty", " ", " ", 0, 0, 0.0f, 0.0f, errtxt);
    if (failedWithTrace(errtxt, kDisplayTrace)) return;
    lines += 5;
    if (newPages) {
        // Blank lines push the footer towards the page's end: with 60 lines and a four-line
        // heading, lines is 4 + 5 = 9 and fill is 60 - 9 - 3 = 48. Unit 0 gets no filling.
        const int fill = unit != 0 ? pageLength - lines - 3 : 0;
        for (int k = 0; k < fill; ++k)
            if (!writeLine(unit, "", errtxt)) return;
        writeGroup(unit, d.dspfot, page, pageWidth, errtxt);
        return;
    }
    // page still equals the caller's number here, since a continuing empty part starts no new
    // page; only the line count moves on.
    pageNo = page;
    linesUsed = lines;
}

}  // namespace statements
