// Finding and listing the header records of a Header Array file.
#include "headerarray/header_search.h"

#include <algorithm>
#include <string>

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

// Reads the first FIRST.size() characters of each record, from the current
// position to the end of the file and then, after a rewind, over the whole
// file once more, until MATCH accepts one. Not found, the file is rewound.
template <class Match>
SearchResult searchTwoPasses(int unit, std::span<char> first, Match&& match, CharField errtxt) {
    SearchResult result;
    for (int pass = 1; pass <= 2; ++pass) {
        for (;;) {
            const int status = platform::readRecord(unit, first);
            if (status == 0) {
                if (match()) {
                    result.found = true;
                    return result;
                }
                continue;
            }
            if (!detail::isEndOfFile(status)) {
                result.status = status;
                return result;
            }
            break;
        }
        services::qvrew(unit, errtxt);
        if (isError(errtxt)) {
            result.rewindFailed = true;
            return result;
        }
    }
    return result;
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
    const SearchResult r = searchTwoPasses(
        unit, record,
        [&] { return services::equalIgnoringCase(header, std::string_view(record, 4)); }, errtxt);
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
    const SearchResult r = searchTwoPasses(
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
