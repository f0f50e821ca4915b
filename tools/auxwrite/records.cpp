// The record and array lists of the Auxiliary-file writer and their writers.
#include "tools/auxwrite/records.h"

#include <algorithm>
#include <span>
#include <utility>

#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/matrices.h"
#include "platform/files.h"
#include "services/error_return.h"
#include "services/run_control.h"
#include "services/unit_pool.h"

namespace auxwrite {

using services::CharField;
using services::FixedString;
using services::isError;

// The length 4 given to integers and logicals is not what recordBytes goes by: it appends the
// bytes of the 32-bit value itself.
Field integer(std::int32_t value) { return {Field::Kind::Integer, value, {}, 4}; }
Field logical(bool value) { return {Field::Kind::Logical, value ? 1 : 0, {}, 4}; }
// Keeps the whole text, even beyond LENGTH; cutting and padding wait until recordBytes, so a list
// can still be edited before it is written.
Field text(std::string_view value, std::size_t length) {
    return {Field::Kind::Text, 0, std::string(value), length};
}

// Joins the fields in order with nothing between them: text("ab", 4) then integer(1) gives "ab",
// two blanks and the four bytes of the 1, 8 bytes in all.
std::string recordBytes(const Record& record) {
    std::string bytes;
    for (const Field& f : record) {
        if (f.kind == Field::Kind::Text) {
            // The substr cuts a text that is too long and the resize pads one that is too short,
            // so exactly LENGTH characters go out and the next field keeps its offset.
            std::string t = f.text.substr(0, f.length);
            t.resize(f.length, ' ');
            bytes += t;
        } else {
            const std::span<const char> b = platform::itemBytes(f.value);
            bytes.append(b.data(), b.size());
        }
    }
    return bytes;
}

namespace {

// Connects PATH, emptied, to a unit of the pool, lets WRITE fill it, then
// closes it and gives the unit back.
template <class Write>
void onNewFile(const std::string& path, std::string_view trace, CharField errtxt, Write&& write) {
    int unit = 0;
    services::qvunit("new", unit, errtxt);
    // Without a unit there is nothing to close or give back, so this is the one early exit.
    if (services::failedWithTrace(errtxt, trace)) return;
    int status = platform::openFile(unit, path, platform::FileKind::Unformatted, platform::OpenStatus::Replace);
    if (status != 0) {
        services::failHere(errtxt, "E-Unable to open the file to write", trace, false);
    } else {
        // WRITE reports failure through ERRTXT only, so the file is closed afterwards whether or
        // not it succeeded.
        write(unit);
        status = platform::closeUnit(unit);
        // A failed close is reported only when no error is set yet, so the first cause is kept.
        if (status != 0 && !isError(errtxt)) services::failHere(errtxt, "E-WRITE ERROR", trace, false);
    }
    // The unit is given back on every path that got one, even after a failed open, with an error
    // text of its own so that ERRTXT keeps what it holds.
    FixedString ending = services::newErrorText();
    services::qvunit("end", unit, ending);
}

}  // namespace

void writeStatementFile(const RecordList& records, const std::string& path, CharField errtxt) {
    constexpr std::string_view kTrace = "AXSWRT";
    onNewFile(path, kTrace, errtxt, [&](int unit) {
        // The bytes of every record are kept until the batch has been sent.
        std::vector<std::string> bytes;
        // The batch holds spans into these strings. Growing the vector would move them, and a
        // short string's characters move with it, so room for all is reserved first.
        bytes.reserve(records.size());
        platform::RecordBatch batch(unit);
        for (const Record& r : records) {
            bytes.push_back(recordBytes(r));
            if (batch.add({std::span<const char>(bytes.back())}) != 0) {
                services::failHere(errtxt, "E-WRITE ERROR", kTrace, false);
                // Leaves only the lambda; onNewFile still closes the file and returns the unit.
                return;
            }
        }
        // Sending has to happen here, while the strings in bytes still exist.
        if (batch.send() != 0) services::failHere(errtxt, "E-WRITE ERROR", kTrace, false);
    });
}

TableArray strings(std::string_view header, std::string_view longName, std::size_t length,
                   std::vector<std::string> values) {
    TableArray a;
    a.header = header;
    a.type = "1C";
    a.longName = longName;
    a.length = length;
    a.strings = std::move(values);
    return a;
}

// VALUES should hold ROWS times COLUMNS numbers; the sizes are not compared here.
TableArray integers(std::string_view header, std::string_view longName, std::int32_t rows, std::int32_t columns,
                    std::vector<std::int32_t> values) {
    TableArray a;
    a.header = header;
    a.type = "2I";
    a.longName = longName;
    a.rows = rows;
    a.columns = columns;
    a.values = std::move(values);
    return a;
}

// With duplicate headers the first array is found. The pointer refers into ARRAYS, so adding or
// dropping arrays can invalidate it.
TableArray* findArray(ArrayList& arrays, std::string_view header) {
    const auto it = std::find_if(arrays.begin(), arrays.end(), [&](const TableArray& a) { return a.header == header; });
    return it == arrays.end() ? nullptr : &*it;
}

void dropArray(ArrayList& arrays, std::string_view header) {
    std::erase_if(arrays, [&](const TableArray& a) { return a.header == header; });
}

void writeTableFile(const ArrayList& arrays, const std::string& path, CharField errtxt) {
    constexpr std::string_view kTrace = "AXTWRT";
    FixedString echo(5);
    // The current echo setting is read before it is switched off, so that it can be put back at
    // the end.
    services::qveha(echo, errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    services::qvseha("off", errtxt);
    if (services::failedWithTrace(errtxt, kTrace)) return;
    onNewFile(path, kTrace, errtxt, [&](int unit) {
        FixedString style(2, "ha");
        headerarray::qvflwt("wr", unit, style, errtxt);
        if (services::failedWithTrace(errtxt, kTrace)) return;
        for (const TableArray& a : arrays) {
            const int length = static_cast<int>(a.length);
            if (a.type == "1C") {
                // putcv takes the strings as one block of equal slots: with length 12, string k
                // (from 0) starts at character 12 k.
                std::string all;
                for (const std::string& s : a.strings) {
                    std::string padded = s.substr(0, a.length);
                    padded.resize(a.length, ' ');
                    all += padded;
                }
                // An empty list still needs storage to point at, so one blank string stands in,
                // while the count n passed on stays 0.
                if (all.empty()) all.assign(a.length, ' ');
                const int n = static_cast<int>(a.strings.size());
                headerarray::putcv(unit, a.header, {all.data(), a.length, std::max<std::size_t>(a.strings.size(), 1)},
                                   std::max(n, 1), 1, n, length, a.longName, errtxt);
            } else {
                std::vector<int> values(a.values.begin(), a.values.end());
                // Counted before the filler below is added: a 2 x 3 matrix gives 6, an empty one
                // 0, which the call raises to 1 to match the single filler value.
                const int dv = static_cast<int>(values.size());
                if (values.empty()) values.push_back(0);
                headerarray::putiv(unit, a.header, values, std::max(dv, 1), 1, a.rows, a.columns, a.longName,
                                   errtxt);
            }
            if (services::failedWithTrace(errtxt, kTrace)) return;
        }
    });
    if (isError(errtxt)) return;
    services::qvseha(echo.view(), errtxt);
    services::failedWithTrace(errtxt, kTrace);
}

}  // namespace auxwrite
