// The statement store's helpers: words of a blank-separated text and pieces
// of a stored statement.
#include "command/statement_store.h"

#include <algorithm>
#include <cstdlib>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "stores/group_allocation.h"

namespace command {

using services::CharField;

// Sets up the statement store and reads text back out of it. qvalcm has to size the arrays before
// anything is read. statementText checks a statement's number and bounds and returns a view into
// cmch, statementPiece moves the start of that view to character K and adds the trace, and cmrfpc
// copies the result into a caller's field. The views own nothing, so they must not be kept across
// a reallocation of the store. cmsubw stands apart and works on any text.
void qvalcm(std::string_view action, int mmcm, int mmcmch, CharField errtxt) {
    constexpr std::string_view name = "QVALCM";
    StatementStore& s = qvcm;
    const tables::ArrayGroup group = {{s.cmst, {mmcm}}, {s.cmen, {mmcm}}, {s.cmch, {mmcmch}}};
    if (!tables::startAllocation(action, "dp", mmcm, group, name, errtxt)) return;
    // The capacities change only once startAllocation has returned true, and before the arrays are
    // allocated. ncm is not touched here.
    s.MMCM = mmcm;
    s.MMCMCH = mmcmch;
    tables::allocateOrReport(group, name, errtxt);
}

namespace detail {

std::string_view statementText(int nstat, int mmcmch, std::span<const char> cmch, int mmcm,
                               std::span<const std::int32_t> cmst,
                               std::span<const std::int32_t> cmen, CharField errtxt) {
    // The arrays must be as large as their capacities say, the statement
    // must be one of them, and its positions must lie in cmch in order:
    // anything else would read outside the store.
    const auto tableSize = static_cast<std::int64_t>(std::min(cmst.size(), cmen.size()));
    // This check and the next two must come before cmst and cmen are indexed below. The smaller
    // table counts, since both are read at the same index.
    services::tstleiWide(mmcm, tableSize, "E 1 110", errtxt);
    if (services::isError(errtxt)) return {};
    services::tstlei(1, nstat, "E 1 120", errtxt);
    if (services::isError(errtxt)) return {};
    services::tstlei(nstat, mmcm, "E 1 130", errtxt);
    if (services::isError(errtxt)) return {};
    // The sign is only the used mark, so used and unused statements give the same text.
    const std::int64_t first = std::llabs(static_cast<std::int64_t>(cmst[services::zeroBased(nstat)]));
    const std::int64_t last = cmen[services::zeroBased(nstat)];
    services::tstleiWide(1, first, "E 1 140", errtxt);
    if (services::isError(errtxt)) return {};
    // An end of 0 is stopped here, as first is at least 1 by now; the length computed below is
    // therefore never less than 1.
    services::tstleiWide(first, last, "E 1 150", errtxt);
    if (services::isError(errtxt)) return {};
    const std::int64_t capacity = std::min<std::int64_t>(mmcmch, static_cast<std::int64_t>(cmch.size()));
    services::tstleiWide(last, capacity, "E 1 160", errtxt);
    if (services::isError(errtxt)) return {};
    // Both ends are included: first = 11 and last = 18 give offset 10 and 8 characters.
    return {cmch.data() + services::zeroBased(first), static_cast<std::size_t>(last - first + 1)};
}

}  // namespace detail

// Scans once from the left, passing over n - 1 words. Quotes have no meaning here, so a quoted
// name with a blank inside counts as two words, unlike in cmgnwc.
void cmsubw(std::string_view text, int n, int& found, int& first, int& last, CharField errtxt) {
    found = 0;
    services::tstlei(1, n, "E 1 110", errtxt);
    if (services::failedWithTrace(errtxt, "CMSUBW")) return;
    const std::size_t size = text.size();
    std::size_t k = 0;
    for (int word = 1; word <= n; ++word) {
        while (k < size && text[k] == ' ') ++k;
        // Empty text, or only blanks left, ends here with found at 0 and first and last unchanged.
        if (k == size) return;
        const std::size_t start = k;
        while (k < size && text[k] != ' ') ++k;
        if (word == n) {
            found = 1;
            first = static_cast<int>(services::oneBased(start));
            // k is the zero-based index just past the word, which equals the one-based position of
            // its last character. For "ab cde" and n = 2, start is 3 and k is 6, giving 4 and 6.
            last = static_cast<int>(k);
            return;
        }
    }
}

namespace detail {

std::string_view statementPiece(int nstat, int k, int mmcmch, std::span<const char> cmch, int mmcm,
                                std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen,
                                CharField errtxt) {
    const std::string_view text = statementText(nstat, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    if (services::failedWithTrace(errtxt, "CMRFPC")) return {};
    // A K before the statement would read the one before it.
    services::tstlei(1, k, "E 1 170", errtxt);
    if (services::failedWithTrace(errtxt, "CMRFPC")) return {};
    const auto from = static_cast<std::size_t>(k - 1);
    // substr throws for a start beyond the end, so such a K gives an empty view instead.
    return from < text.size() ? text.substr(from) : std::string_view();
}

}  // namespace detail

void cmrfpc(int nstat, int k, CharField target, int mmcmch, std::span<const char> cmch, int mmcm,
            std::span<const std::int32_t> cmst, std::span<const std::int32_t> cmen,
            CharField errtxt) {
    // Blanking comes first so that a failed check leaves no old text in target.
    target.fill(' ');
    const std::string_view piece = detail::statementPiece(nstat, k, mmcmch, cmch, mmcm, cmst, cmen, errtxt);
    // statementPiece has already written the CMRFPC trace; tracing again here would repeat it.
    if (services::isError(errtxt)) return;
    target.assign(piece);
}

}  // namespace command
