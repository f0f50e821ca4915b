// Writing the arrays of Solution-type files (the Solution, BCV and
// Environment files) in either write type, shared by the writers of the
// model, set and variable headers.
//
// Write type "ha": every array is an array of a Header Array file under its
// own header: texts of type "1C", integers as an N x 1 matrix of type "2I",
// storage "FULL", with a long name. Write type "4b": an array is a block of
// records (4 blanks, records left, total, count, values) within the record
// limits "mmrlch" and "mmrli", after a record that holds the 4-character
// header name alone; several blocks may follow one header-name record.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace closure {

// The two write types, and any other text given as one.
enum class WriteType { ha, blocked, other };

// The write type named by STYLE ("ha" or "4b", trailing blanks ignored).
WriteType writeTypeOf(std::string_view style);

// The refusal of a write type other than "ha" and "4b": the internal-error
// advice, ERRTXT := "E-Unexpected WriteType:" followed by STYLE, and the
// trace of TRACE.
void refuseWriteType(std::string_view style, std::string_view trace, services::CharField errtxt);

// A failure found by the routine TRACE: the internal-error advice, ERRTXT :=
// TEXT and the trace with the text. Always false, for "return failInternal(...)".
bool failInternal(std::string_view text, std::string_view trace, services::CharField errtxt);

// The arrays one writer puts on the file on UNIT in one write type; every
// call answers false after a failure, with the trace of TRACE written.
class SolutionArrays {
public:
    // Arrays in the write type STYLE.
    SolutionArrays(int unit, std::string_view style, std::string_view trace, services::CharField errtxt)
        : unit_(unit), style_(style), type_(writeTypeOf(style)), trace_(trace), err_(errtxt) {}

    bool ha() const { return type_ == WriteType::ha; }
    // Refuses a write type other than "ha" and "4b" (refuseWriteType), and
    // fetches the record limits of "4b"; false when nothing can be written.
    bool start();
    // The record limit of blocks of texts ("mmrlch"), once fetched.
    int charLimit() const { return charLimit_; }
    // Writes the record that holds HEADER alone ("4b" only).
    bool headerName(std::string_view header) { return dataRecord(header); }
    // Writes one record of BYTES ("4b" only).
    bool dataRecord(std::span<const char> bytes);
    // Writes the first N texts of TEXTS: in "ha" under HAHEADER with
    // LONGNAME, each cut to HALENGTH characters; in "4b" as a block of texts
    // at their declared length, after the header-name record RECORD unless
    // RECORD is empty.
    bool texts(std::string_view haHeader, std::string_view record, services::CharArrayView texts, std::int64_t n,
               int haLength, std::string_view longName);
    // The same for the first N integers of VALUES, in "ha" as N x 1.
    bool integers(std::string_view haHeader, std::string_view record, std::span<const int> values, std::int64_t n,
                  std::string_view longName);

private:
    int unit_;
    std::string_view style_;
    WriteType type_;
    std::string_view trace_;
    services::CharField err_;
    int charLimit_ = 0;
    int intLimit_ = 0;
    std::string spareText_;
};

// Temporary copies of tables made within one call of a writer, taken
// through the platform's zeroed allocation: a failure is "E-Insufficient
// memory" with the trace of TRACE.
bool allocateCopies(tables::ArrayGroup group, std::string_view trace, services::CharField errtxt);
// Frees them again; a failure is "E-Deallocation error" with the trace.
bool releaseCopies(tables::ArrayGroup group, std::string_view trace, services::CharField errtxt);

// The texts of a temporary copy of N texts of LENGTH characters, held in
// CHARS (allocated with N * LENGTH characters).
inline services::CharArrayView textsIn(const tables::NumberArray<char>& chars, std::size_t length) {
    return {chars.data(), length, length == 0 ? 0 : chars.size() / length};
}
// The same, writable.
inline services::CharField textIn(const tables::NumberArray<char>& chars, std::size_t length, std::size_t index) {
    return {chars.data() + index * length, length};
}

}  // namespace closure
