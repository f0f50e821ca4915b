// What the readers of sets, subsets and set mappings share.
#include "tables/set_support.h"

#include <algorithm>
#include <span>

#include "headerarray/record_io.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"

namespace tables::detail {

using services::CharField;
using services::failedWithTrace;

namespace {

constexpr std::size_t kLeadLength = 4;

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

bool within(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
            std::string_view highLabel, std::string_view trace, CharField errtxt) {
    services::tstleiWide(low, value, lowLabel, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::tstleiWide(value, high, highLabel, errtxt);
    return !failedWithTrace(errtxt, trace);
}

bool RecordFields::read(int unit, std::size_t length, std::string_view trace, CharField errtxt) {
    bytes_.assign(length, ' ');
    at_ = kLeadLength;
    const int status = platform::readRecord(unit, std::span<char>(bytes_.data(), bytes_.size()));
    if (status == 0) return true;
    headerarray::detail::reportStoppedRead(unit, status, errtxt);
    services::peretm(trace, errtxt);
    return false;
}

std::int32_t RecordFields::integer() {
    std::int32_t v = 0;
    std::copy_n(bytes_.data() + at_, sizeof v, reinterpret_cast<char*>(&v));
    at_ += sizeof v;
    return v;
}

bool RecordFields::logical() { return integer() != 0; }

std::string_view RecordFields::text(std::size_t length) {
    const std::string_view t(bytes_.data() + at_, length);
    at_ += length;
    return t;
}

bool readTag(int unit, std::string_view code, std::string_view missing, std::string_view trace, CharField errtxt) {
    RecordFields tag;
    if (!tag.read(unit, kLeadLength + 2, trace, errtxt)) return false;
    if (tag.text(2) == code) return true;
    services::failHere(errtxt, missing, trace, true);
    return false;
}

bool decidePass(char letter, bool fstpas, bool& processed, std::string_view trace, CharField errtxt) {
    const program::PreliminaryPass& pass = program::zgprei;
    if (letter == 'n') {
        processed = (!pass.SchemeInForce && fstpas) || (pass.SchemeInForce && pass.PreliminaryPass);
        return true;
    }
    if (letter == 'y') {
        processed = program::zgpostsim1.Pass2;
        return true;
    }
    processed = false;
    services::failHere(errtxt, std::string("E-Unexpected STPOSTSIM: ") + letter, trace, true);
    return false;
}

bool reportSubset(std::string_view subset, std::string_view superset, std::string_view trace, CharField errtxt) {
    services::qvto2("'%t' as a subset of '%t'", R"(\x)", subset, superset, 0, 0, errtxt);
    return !failedWithTrace(errtxt, trace);
}

std::string upperKey(std::string_view name) {
    std::string key(services::trimRight(name));
    for (char& c : key) c = upper(c);
    return key;
}

bool NameIndex::build(services::CharArrayView list, int dim, int first, int count, std::string_view trace,
                      CharField errtxt) {
    positions_.clear();
    services::tstlei(1, first, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    const std::int64_t last = static_cast<std::int64_t>(first) + count - 1;
    services::tstleiWide(last, std::min<std::int64_t>(dim, static_cast<std::int64_t>(list.count)), "E 1 120",
                         errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    if (count < 1) return true;
    positions_.reserve(static_cast<std::size_t>(count));
    for (std::int64_t i = first; i <= last; ++i) {
        std::string key = upperKey(list.element(services::zeroBased(i)));
        if (!key.empty()) positions_.emplace(std::move(key), static_cast<int>(i));
    }
    return true;
}

int NameIndex::find(std::string_view name) const {
    const std::string key = upperKey(name);
    if (key.empty()) return 0;
    const auto it = positions_.find(key);
    return it == positions_.end() ? 0 : it->second;
}

bool partWithin(std::int64_t first, std::int64_t count, std::int64_t dim, std::string_view lowLabel,
                std::string_view highLabel, std::string_view trace, CharField errtxt) {
    if (count < 1) return true;
    services::tstleiWide(1, first, lowLabel, errtxt);
    if (failedWithTrace(errtxt, trace)) return false;
    services::tstleiWide(first + count - 1, dim, highLabel, errtxt);
    return !failedWithTrace(errtxt, trace);
}

}  // namespace tables::detail
