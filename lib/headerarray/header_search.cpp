// Finding and listing the header records of a Header Array file.
#include "headerarray/header_search.h"

#include <algorithm>
#include <limits>
#include <string>

#include "headerarray/header_index.h"
#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/line_writer.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace headerarray {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::isError;

namespace {

// The longest header that psfil2 compares.
constexpr std::size_t kLongestSearchHeader = 256;

struct SearchResult {
    bool found = false;
    int status = 0;             // status of a failed read, 0 when none
    bool rewindFailed = false;  // the rewind failed; its report is in the error text
};

// The frame of a search's two passes: PASS(1), then, after a rewind,
// PASS(2), and a rewind after it. PASS(N, RESULT) answers true when the
// search is over: the header found, or a failed read (its status in
// RESULT).
template <class Pass>
SearchResult twoPasses(int unit, Pass&& pass, CharField errtxt) {
    SearchResult result;
    for (int n = 1; n <= 2; ++n) {
        if (pass(n, result)) return result;
        services::qvrew(unit, errtxt);
        if (isError(errtxt)) {
            result.rewindFailed = true;
            return result;
        }
    }
    return result;
}

// Reads the first FIRST.size() characters of the next record: true when a
// record was read; false at the end of the file, or after a failed read,
// whose status RESULT then holds.
bool nextRecord(int unit, std::span<char> first, SearchResult& result) {
    const int status = platform::readRecord(unit, first);
    if (status == 0) return true;
    if (!detail::isEndOfFile(status)) result.status = status;
    return false;
}

// Reads the first FIRST.size() characters of each record, from the current
// position to the end of the file and then, after a rewind, over the whole
// file once more, until MATCH accepts one. Not found, the file is rewound.
template <class Match>
SearchResult searchTwoPasses(int unit, std::span<char> first, Match&& match, CharField errtxt) {
    return twoPasses(
        unit,
        [&](int, SearchResult& result) {
            while (nextRecord(unit, first, result)) {
                if (match()) {
                    result.found = true;
                    return true;
                }
            }
            return result.status != 0;
        },
        errtxt);
}

// The two passes of searchTwoPasses for a header of four bytes KEY (letter
// case ignored when IGNORECASE), which RECORD (four bytes) receives, through
// the index of the file: a header record the index knows is read at once; a
// stretch of the file the index has seen whole, and that holds no match, is
// jumped over; every other record is read as searchTwoPasses reads it, and
// the index learns it. The second pass ends where the first began, since
// the first has seen the rest. An index that no longer holds is forgotten,
// and the search starts again without it.
SearchResult searchByIndex(int unit, std::string_view key, bool ignoreCase, std::span<char> record,
                           CharField errtxt) {
    const std::string_view got(record.data(), record.size());
    auto matches = [&] { return ignoreCase ? services::equalIgnoringCase(got, key) : got == key; };
    platform::UnitFacts facts;
    std::int64_t start = 0;
    if (platform::unitFacts(unit, facts) != 0 || platform::unitPosition(unit, start) != 0)
        return searchTwoPasses(unit, record, matches, errtxt);
    detail::HeaderIndex& index = detail::headerIndex(unit, facts);
    bool forgotten = false;
    const SearchResult r = twoPasses(
        unit,
        [&](int pass, SearchResult& result) {
            auto failed = [&](int status) {
                result.status = status;
                return status != 0;
            };
            std::int64_t at = pass == 1 ? start : 0;
            const std::int64_t stop = pass == 1 ? std::numeric_limits<std::int64_t>::max() : start;
            while (at < stop) {
                std::int64_t end = 0;
                if (!index.covers(at, end)) {
                    if (!nextRecord(unit, record, result)) return result.status != 0;
                    std::int64_t next = 0;
                    if (failed(platform::unitPosition(unit, next))) return true;
                    index.passed(at, next, {record[0], record[1], record[2], record[3]});
                    result.found = matches();
                    if (result.found) return true;
                    at = next;
                    continue;
                }
                end = std::min(end, stop);
                if (const std::optional<std::int64_t> known = index.firstMatch(at, end, key, ignoreCase)) {
                    result.found = platform::positionUnit(unit, *known) == 0 &&
                                   platform::readRecord(unit, record) == 0 && matches();
                    if (!result.found) {
                        index.clear();
                        forgotten = true;
                        failed(platform::positionUnit(unit, start));
                    }
                    return true;
                }
                if (failed(platform::positionUnit(unit, end))) return true;
                at = end;
            }
            return false;
        },
        errtxt);
    if (forgotten && r.status == 0) return searchTwoPasses(unit, record, matches, errtxt);
    return r;
}

}  // namespace

// Searches for a header record, letter case ignored.
void ps4bfs(int unit, std::string_view header, bool& found, CharField errtxt) {
    found = false;
    if (header.size() != 4) {
        failHere(errtxt, "E-HEADER HAS WRONG LENGTH", "PS4BFS", false);
        return;
    }
    if (services::trimmedLength(header) == 0) {
        failHere(errtxt, "E-INVALID HEADER: ALL BLANKS", "PS4BFS", false);
        return;
    }
    char record[4];
    const SearchResult r = searchByIndex(unit, header, true, record, errtxt);
    if (r.rewindFailed) {
        services::peret("PS4BFS");
        return;
    }
    if (r.status != 0) {
        services::qvrerr(unit, r.status, errtxt);
        services::peretm("PS4BFS", errtxt);
        return;
    }
    found = r.found;
}

// Searches for a header record and stands at it.
void ps4bfsbs(int unit, std::string_view header, bool& found, CharField errtxt) {
    ps4bfs(unit, header, found, errtxt);
    if (failedWithTrace(errtxt, "PS4BFSBS")) return;
    if (!found) return;
    services::qvbsp(unit, 1, errtxt);
    failedWithTrace(errtxt, "PS4BFSBS");
}

// Searches for a record that begins exactly with the header.
void psfils(int unit, std::string_view header, CharField buffer, bool& found, CharField errtxt) {
    found = false;
    services::tsteqi(static_cast<int>(header.size()), static_cast<int>(buffer.size()), "E 1 110",
                     errtxt);
    if (failedWithTrace(errtxt, "PSFILS")) return;
    // Four characters, not all blank, can begin only a header record: they
    // are looked for through the file's index. Any other header is compared
    // with the leading bytes of every record.
    const bool headerRecord = header.size() == 4 && services::trimmedLength(header) > 0;
    const SearchResult r =
        headerRecord ? searchByIndex(unit, header, false, detail::textBytes(buffer), errtxt)
                     : searchTwoPasses(
                           unit, detail::textBytes(buffer), [&] { return buffer.view() == header; }, errtxt);
    if (r.rewindFailed) {
        services::peret("PSFILS");
        return;
    }
    if (r.status != 0) {
        services::qvtowe('t', 0, 'x', std::string("Header is: ").append(header));
        services::qvrerr(unit, r.status, errtxt);
        services::peretm("PSFILS", errtxt);
        return;
    }
    found = r.found;
}

// Searches for a record that begins with the header, with optional case folding.
void psfil2(int unit, std::string_view header, CharField buffer, bool upper, bool report,
            bool& found, CharField foundHeader, CharField errtxt) {
    found = false;
    foundHeader.assign(" ");
    if (header.size() != buffer.size()) {
        failHere(errtxt, "E-LENCH problem", "PSFIL2", true);
        return;
    }
    if (header.size() > kLongestSearchHeader) {
        failHere(errtxt, "E-LENCH too large", "PSFIL2", true);
        return;
    }
    const SearchResult r = searchTwoPasses(
        unit, detail::textBytes(buffer),
        [&] {
            return upper ? services::equalIgnoringCase(buffer.view(), header) : buffer.view() == header;
        },
        errtxt);
    if (r.rewindFailed) {
        services::peret("PSFIL2");
        return;
    }
    if (r.status != 0) {
        services::qvrerr(unit, r.status, errtxt);
        services::peretm("PSFIL2", errtxt);
        return;
    }
    if (r.found) {
        found = true;
        foundHeader.assign(buffer.view());
        return;
    }
    if (!report) return;
    services::qvto2(R"(\n \%\% while searching unit number %i,)", R"( unable to find header "%s".\n)",
                    header, " ", unit, 0, errtxt);
    if (failedWithTrace(errtxt, "PSFIL2")) return;
    // The header is cut so that the whole text fits the error text.
    const std::string_view before = "E-header \"";
    const std::string_view after = "\" not found";
    std::size_t room = errtxt.size() > before.size() + after.size()
                           ? errtxt.size() - before.size() - after.size()
                           : 0;
    std::string text(before);
    text.append(header.substr(0, std::min(room, header.size())));
    text.append(after);
    failHere(errtxt, text, "PSFIL2", false);
}

// Lists the header records of the whole file.
void lsthd2(int unit, bool countOnly, int capacity, std::string_view capacityName,
            CharArrayRef headers, int& count, CharField errtxt) {
    if (headers.length != 4) {
        failHere(errtxt, "E-UNEXPECTED HEADER LENGTH", "LSTHD2", true);
        return;
    }
    count = 0;
    services::qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, "LSTHD2")) return;
    char record[4];
    for (;;) {
        const int status = platform::readRecord(unit, record);
        if (detail::isEndOfFile(status)) break;
        if (status != 0) {
            services::qvrerr(unit, status, errtxt);
            services::peretm("LSTHD2", errtxt);
            return;
        }
        if (services::trimmedLength(std::string_view(record, 4)) == 0) continue;
        ++count;
        if (countOnly) continue;
        services::incpar(count, capacity, capacityName, errtxt);
        if (failedWithTrace(errtxt, "LSTHD2")) return;
        headers.element(services::zeroBased(count)).assign(std::string_view(record, 4));
    }
    services::qvrew(unit, errtxt);
    failedWithTrace(errtxt, "LSTHD2");
}

}  // namespace headerarray
