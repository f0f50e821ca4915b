// Chains of records that hold one vector of strings, integers or reals:
// the one-dimensional record blocks of Header Array files and the records
// of the run's work files. For use inside this library only.
//
// Every record of a chain holds, after the leading blanks of a record
// block (work-file records have none): the records-left counter (the
// number of records still to come, this one included), the total number
// of values of the chain, the number of values in this record, and those
// values. Every record but the last holds the same number of values.
//
// Positions are 1-based; the caller's vector holds D values, of which the
// chain's values take elements S to S + total - 1.
#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray::detail {

// HELD values of WIDTH bytes each, one after another from DATA: the
// caller's vector as the writers take it.
struct ValuesOut {
    const char* data;
    std::size_t width;
    std::size_t held;
};

// The same for the readers, which store into it.
struct ValuesIn {
    char* data;
    std::size_t width;
    std::size_t held;
};

// A vector of integers or reals, and a vector of strings, as the writers
// and the readers take them.
template <class T>
ValuesOut valuesOut(std::span<const T> vector) {
    return {reinterpret_cast<const char*>(vector.data()), sizeof(T), vector.size()};
}
template <class T>
ValuesIn valuesIn(std::span<T> vector) {
    return {reinterpret_cast<char*>(vector.data()), sizeof(T), vector.size()};
}
inline ValuesOut valuesOut(services::CharArrayView vector) {
    return {vector.data, vector.length, vector.count};
}
inline ValuesIn valuesIn(CharArrayRef vector) { return {vector.data, vector.length, vector.count}; }

// Reports a read of a record of a chain on UNIT that failed with STATUS:
// the end of the file, or a read error; then the trace of NAME.
void reportChainReadFailure(int unit, int status, std::string_view name,
                            services::CharField errtxt);

// Values per record: LIMIT less the RESERVED items before the values for
// integers and reals; (LIMIT - RESERVED) / WIDTH for strings of WIDTH
// characters. 0 when no value fits (the writer's check then fails).
int valuesPerRecord(int limit, int reserved, bool strings, std::size_t width);

// Writes elements S to S + N - 1 of VALUES (a vector of D values) as a
// chain of records of at most PERRECORD values, each record beginning with
// BLANKS when there are blanks. Failures carry the trace of NAME.
void writeValueChain(int unit, int d, ValuesOut values, int s, int n, int perRecord,
                     std::optional<std::string_view> blanks, std::string_view name,
                     services::CharField errtxt);

// Reads one chain at the current position into VALUES (a vector of D
// values) from element S; NREAD := the chain's total. Record blocks give
// BLANKS (read into BUFFER, a field of the same length); work-file records
// give neither. The room for the total is checked after the first record:
// with DIMNAME through the parameter check that names it, else as the
// check "E 3 240". Every record is checked before any of its values is
// stored, and no value is stored beyond element D: once the position
// passes D the rest of the chain is only counted. Failures carry the trace
// of NAME.
void readValueChain(int unit, int d, std::optional<std::string_view> dimName, ValuesIn values,
                    int s, int& nRead, std::optional<std::string_view> blanks,
                    services::CharField* buffer, std::string_view name,
                    services::CharField errtxt);

}  // namespace headerarray::detail
