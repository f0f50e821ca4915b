// Display of a part of an array as a series of two-dimensional tables.
#include "textdata/display_submatrices.h"

#include <algorithm>
#include <string>
#include <vector>

#include "headerarray/real_sections.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "textdata/display_tables.h"

namespace textdata {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;

namespace {

constexpr std::string_view kSubmatrixTrace = "WR7DMT";
constexpr std::size_t kDescriptionLength = 512;

// The heading, foot and title counts and the page action of a display as
// they were at entry, put back when the display's part is done.
class CountsRestore {
public:
    // Only the three counts and the page action are saved: the text of title lines written
    // meanwhile stays in the group, and ROWNO1, COLNO1 and firstTitle keep what the tables left in
    // them.
    explicit CountsRestore(Display& d)
        : d_(d), heads_(d.dsphed.count), feet_(d.dspfot.count), titles_(d.dsptit.count),
          action_(d.dsppag.PAGACT) {}
    // Runs on every way out of the scope, so the early returns of wr7dmt need no restoring of
    // their own.
    ~CountsRestore() {
        d_.dsphed.count = heads_;
        d_.dspfot.count = feet_;
        d_.dsptit.count = titles_;
        d_.dsppag.PAGACT = action_;
    }
    CountsRestore(const CountsRestore&) = delete;
    CountsRestore& operator=(const CountsRestore&) = delete;

private:
    Display& d_;
    int heads_, feet_, titles_, action_;
};

// Checks the part against the stores; false with the error text set.
bool partFits(const ArrayStores& s, std::span<const int, 7> sizes, std::span<const int, 7> starts,
              CharField errtxt) {
    if (s.dataType != 'r' && s.dataType != 'i') {
        failHere(errtxt, "E-Unexpected DTYPE", kSubmatrixTrace, true);
        return false;
    }
    const bool real = s.dataType == 'r';
    const std::array<int, 7>& dims = real ? s.realDims : s.intDims;
    bool fits = true;
    // The end is added up in 64 bits, so a large start and size cannot overflow. With a dimension
    // of 10, start 8 and size 3 end at 10 and pass, while size 4 ends at 11 and fails. A size of 0
    // passes here and is dealt with by the caller. The real dimensions must be at least 1 for
    // integer data too.
    for (std::size_t k = 0; k < 7; ++k)
        fits = fits && s.realDims[k] >= 1 && dims[k] >= 1 && sizes[k] >= 0 && starts[k] >= 1 &&
               static_cast<std::int64_t>(starts[k]) + sizes[k] - 1 <= dims[k];
    const std::size_t available = real ? s.reals.size() : s.ints.size();
    // The loop's result is tested first, so the element count is formed only from dimensions of at
    // least 1.
    if (!fits || headerarray::detail::elementCount(dims) > static_cast<std::int64_t>(available)) {
        failHere(errtxt, "E-Check failure on inputs", kSubmatrixTrace, false);
        return false;
    }
    return true;
}

}  // namespace

// Arguments of size 2 or more are given roles in order: rows, columns, then outer ones. Each
// combination of outer positions becomes one MatrixSlice, gathered into the work store or viewed
// in place, and goes to wr2dmt under its own title lines. Checks come first, so a part that does
// not fit writes nothing.
void wr7dmt(const ArrayStores& stores, std::span<const int, 7> sizes, std::span<const int, 7> starts, int ndim,
            WorkStores& work, Display& display, const DisplayLabels& labels, bool oneDimAsRow, CharField errtxt) {
    // Made before the first check, because the title count and page action are changed further
    // down and any later return must put them back.
    CountsRestore restore(display);
    if (!partFits(stores, sizes, starts, errtxt)) return;
    // An empty part is not an error: a message is written in place of the tables, and the error
    // text stays as it was unless that write fails.
    if (std::any_of(sizes.begin(), sizes.end(), [](int n) { return n == 0; })) {
        services::qvtog('u', display.unit, R"(\n\n %s%s\n)", R"(\x)", R"(\x)",
                        "This array has a zero dimension and hence", " contains no data.", " ", 0, 0, 0.0f, 0.0f,
                        errtxt);
        failedWithTrace(errtxt, kSubmatrixTrace);
        return;
    }
    // Sizes 3,1,1 with starts 1,1,4 give 3, since the third argument is away from its first
    // position. If all sizes and starts are 1, the result is 0 and no heading lines are made.
    if (ndim < 1) {
        ndim = 0;
        for (int k = 1; k <= 7; ++k)
            if (sizes[services::zeroBased(k)] > 1 || starts[services::zeroBased(k)] > 1) ndim = k;
    }
    ndim = std::min(ndim, 7);

    // The ordered dimensions (0-based arguments of size 2 or more): rows,
    // columns, then the outer ones.
    std::vector<std::size_t> ordered;
    // Sizes 1,4,1,3,2,1,1 give the entries 1, 3 and 4: four rows, three columns and one outer
    // argument of size 2, hence two tables.
    for (std::size_t k = 0; k < 7; ++k)
        if (sizes[k] >= 2) ordered.push_back(k);
    // A role that no argument fills counts as size 1 from start 1, so a vector becomes a single
    // column and a single value a table of one by one.
    auto sizeOfRole = [&](std::size_t role) { return role < ordered.size() ? sizes[ordered[role]] : 1; };
    auto startOfRole = [&](std::size_t role) { return role < ordered.size() ? starts[ordered[role]] : 1; };
    const int rows = sizeOfRole(0);
    const int cols = sizeOfRole(1);

    LineGroup& titles = display.dsptit;
    const int entryTitles = titles.count;
    const int headingLines = ndim >= 1 ? (labels.labels ? 2 : 1) : 0;
    // Tested before the count is raised, because line(n) does not check n and would reach past the
    // group's text.
    if (entryTitles + headingLines > titles.maximum) {
        failHere(errtxt, "E-Too many matrix headers already defined", kSubmatrixTrace, false);
        return;
    }
    titles.count = entryTitles + headingLines;

    services::FixedString text(kDescriptionLength);
    int len = 0;
    std::string partDescription;
    if (labels.labels && ndim >= 1) {
        // This description does not depend on the outer positions, so it is made once here and
        // repeated in the second heading line of every table.
        const std::array<int, 7> none{};
        qvsesz(ndim, none, labels.sets, labels.tables, text, len, errtxt);
        if (failedWithTrace(errtxt, kSubmatrixTrace)) return;
        partDescription = std::string(text.view().substr(0, static_cast<std::size_t>(len)));
    }

    const bool real = stores.dataType == 'r';
    const std::array<int, 7>& dims = real ? stores.realDims : stores.intDims;
    // The distance in the store between neighbours along each dimension.
    std::array<std::int64_t, 7> stride{};
    // Dimensions 5,4,3 give strides 1, 5 and 20: a step along the third argument passes over a
    // whole 5 by 4 block.
    stride[0] = 1;
    for (std::size_t k = 1; k < 7; ++k) stride[k] = stride[k - 1] * dims[k - 1];
    const std::int64_t slice = static_cast<std::int64_t>(rows) * cols;
    if (work.use) {
        const std::size_t held = real ? work.reals.size() : work.ints.size();
        // The smaller of the stated size and the span's real length counts, so that a stated size
        // above the span does not pass for room.
        const int size = std::min(real ? work.realSize : work.intSize, services::clampToInt(static_cast<std::int64_t>(held)));
        services::incpar(services::clampToInt(slice), size, real ? work.realName : work.intName, errtxt);
        if (failedWithTrace(errtxt, kSubmatrixTrace)) return;
    } else {
        // Without a work store the tables are read in place, with rows and columns as the declared
        // dimensions. That holds only for the whole array: in a smaller part, unselected values
        // would lie between the selected ones.
        for (std::size_t k = 0; k < 7; ++k) {
            if (sizes[k] != dims[k] || starts[k] != 1) {
                failHere(errtxt, "E-USEWK problem", kSubmatrixTrace, true);
                return;
            }
        }
    }

    const std::string name(services::trimRight(labels.name));
    // Kept apart because PAGACT is overwritten for each table below.
    const int callerAction = display.dsppag.PAGACT;
    std::int64_t tables = 1;
    for (std::size_t role = 2; role < ordered.size(); ++role) tables *= sizes[ordered[role]];

    // The current positions: every argument at its start, the outer ones
    // stepped with the first outer dimension fastest.
    std::array<int, 7> current{};
    std::copy(starts.begin(), starts.end(), current.begin());
    const bool asRow = oneDimAsRow && ordered.size() == 1;
    // The matrices share their labels: their row labels and names lines
    // are made once.
    TableTexts texts;
    for (std::int64_t table = 1; table <= tables; ++table) {
        if (table > 1) {
            // Steps like a counter: the first outer argument moves on, and only when it passes its
            // end does it go back to its start and carry to the next. Outer sizes 2 and 3 from 1
            // run (1,1), (2,1), (1,2), (2,2), (1,3), (2,3).
            for (std::size_t role = 2; role < ordered.size(); ++role) {
                const std::size_t k = ordered[role];
                if (++current[k] <= starts[k] + sizes[k] - 1) break;
                current[k] = starts[k];
            }
        }
        std::array<int, 7> corner = current;
        if (!ordered.empty()) corner[ordered[0]] = startOfRole(0);
        if (ordered.size() > 1) corner[ordered[1]] = startOfRole(1);

        MatrixSlice m;
        m.dataType = stores.dataType;
        m.rows = rows;
        m.cols = cols;
        if (work.use) {
            // The corner's place, then steps along the row and column arguments.
            const std::int64_t base = headerarray::detail::storageIndex(dims, corner);
            const std::int64_t rowStep = ordered.empty() ? 0 : stride[ordered[0]];
            const std::int64_t colStep = ordered.size() > 1 ? stride[ordered[1]] : 0;
            // Column by column: a column of neighbours in the store is one
            // block.
            auto gather = [&](auto store, auto into) {
                for (int j = 0; j < cols; ++j) {
                    const auto from = store.subspan(static_cast<std::size_t>(base + j * colStep));
                    const auto to = into.subspan(static_cast<std::size_t>(j) * static_cast<std::size_t>(rows),
                                                 static_cast<std::size_t>(rows));
                    if (rowStep == 1) {
                        std::copy_n(from.begin(), rows, to.begin());
                        continue;
                    }
                    // Used when the rows run along an argument whose neighbours are not adjacent
                    // in the store. If no argument has size 2 or more the step is 0, but then
                    // there is just one value to copy.
                    for (std::size_t i = 0; i < to.size(); ++i)
                        to[i] = from[static_cast<std::size_t>(static_cast<std::int64_t>(i) * rowStep)];
                }
            };
            if (real)
                gather(stores.reals, std::span<float>(work.reals));
            else
                gather(stores.ints, std::span<std::int32_t>(work.ints));
            m.reals = work.reals;
            m.ints = work.ints;
        } else {
            // The part is the whole array here, so each table is one unbroken block. With
            // dimensions 5,4,3 the second table starts at place 20.
            const std::size_t from = static_cast<std::size_t>(headerarray::detail::storageIndex(dims, corner));
            if (real)
                m.reals = stores.reals.subspan(from);
            else
                m.ints = stores.ints.subspan(from);
        }
        if (real) {
            // The slice is packed without gaps on both paths, so its declared dimensions equal its
            // size.
            m.realDim1 = rows;
            m.realDim2 = cols;
        } else {
            m.intDim1 = rows;
            m.intDim2 = cols;
        }

        if (ndim >= 1) {
            // The search starts at the third ordered argument; the minimum keeps that starting
            // point inside the list when there are fewer than two.
            auto outer = [&](std::size_t k) {
                return std::find(ordered.begin() + std::min<std::ptrdiff_t>(2, ordered.size()), ordered.end(), k) !=
                       ordered.end();
            };
            std::array<int, 7> values{}, counts{}, codes{};
            for (std::size_t k = 0; k < 7; ++k) {
                const bool rowOrCol = (!ordered.empty() && ordered[0] == k) || (ordered.size() > 1 && ordered[1] == k);
                values[k] = outer(k) ? current[k] : starts[k];
                counts[k] = rowOrCol ? sizes[k] : 1;
                // A fixed element replaces the position in the store, so the heading gives the
                // element's own number with a count of 1, even where the store holds it at
                // position 1.
                if (labels.labels && labels.fixed[k] != 0) {
                    values[k] = labels.fixed[k];
                    counts[k] = 1;
                }
                // Outer arguments are described by the element of this table, the others by their
                // fixed element or, with 0, by the whole set.
                codes[k] = outer(k) ? current[k] : labels.fixed[k];
            }
            qvcpsz(ndim, values, counts, text, len, errtxt);
            if (failedWithTrace(errtxt, kSubmatrixTrace)) return;
            // Copied out because the call of qvsesz below reuses the same text buffer.
            const std::string positions(text.view().substr(0, static_cast<std::size_t>(len)));
            if (labels.labels) {
                qvsesz(ndim, codes, labels.sets, labels.tables, text, len, errtxt);
                if (failedWithTrace(errtxt, kSubmatrixTrace)) return;
                const std::string described(text.view().substr(0, static_cast<std::size_t>(len)));
                const std::string first = " Next submatrix contains numbers from " + name + described + " part, which are";
                const std::string second = "  positions " + positions + " of " + name + partDescription + ".";
                // The lines follow the caller's own titles and are overwritten for each table.
                titles.line(entryTitles + 1).assign(first);
                titles.line(entryTitles + 2).assign(second);
            } else {
                const std::string only = "Next submatrix contains numbers from " + positions;
                titles.line(entryTitles + 1).assign(only);
            }
        }

        // The new page before belongs to the first table and the closing of the page to the last.
        // A caller's action of 3 over three tables becomes 1, 0 and 2; a single table gets 3.
        int action = 0;
        if (table == 1) action |= callerAction & 1;
        if (table == tables) action |= callerAction & 2;
        display.dsppag.PAGACT = action;
        display.dsptab.ROWNO1 = startOfRole(0);
        display.dsptab.COLNO1 = startOfRole(1);

        TableLabels tl;
        tl.labels = labels.labels;
        tl.sets = labels.tables;
        if (!ordered.empty()) {
            tl.rowSet = labels.sets[ordered[0]];
            tl.rowFixed = labels.fixed[ordered[0]];
        }
        if (ordered.size() > 1) {
            tl.colSet = labels.sets[ordered[1]];
            tl.colFixed = labels.fixed[ordered[1]];
        }
        // One column and one row hold the same values in the same order, so only the dimensions
        // and labels change places and no value is moved. The column labels must be taken over
        // before the row labels are cleared.
        if (asRow) {
            std::swap(m.rows, m.cols);
            if (real)
                std::swap(m.realDim1, m.realDim2);
            else
                std::swap(m.intDim1, m.intDim2);
            tl.colSet = tl.rowSet;
            tl.colFixed = tl.rowFixed;
            tl.rowSet = 0;
            tl.rowFixed = 0;
        }
        wr2dmt(m, tl, display, texts, errtxt);
        if (failedWithTrace(errtxt, kSubmatrixTrace)) return;
        // The second error text ends the series as well, even when the first one is blank.
        if (display.secondError.trimmed().size() > 0) return;
        display.firstTitle = false;
        // A matrix ended by the answer "f" leaves no error text, so the series has to look at the
        // answer itself to stop before the next table.
        if (display.pause && display.pauseAnswer == 'f') return;
    }
}

}  // namespace textdata
