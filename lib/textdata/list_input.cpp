// List-directed reading of rows of numbers from text data files.
#include "textdata/list_input.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "platform/files.h"
#include "platform/io_status.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/strings.h"
#include "services/text_numbers.h"

namespace textdata {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// True when WORD is KEYWORD, letter case ignored.
bool sameWord(std::string_view word, std::string_view keyword) {
    if (word.size() != keyword.size()) return false;
    for (std::size_t i = 0; i < word.size(); ++i) {
        // Only WORD is put into lower case, so KEYWORD must be given in lower case.
        const char c = word[i] >= 'A' && word[i] <= 'Z' ? static_cast<char>(word[i] - 'A' + 'a') : word[i];
        if (c != keyword[i]) return false;
    }
    return true;
}

// One real value; false when WORD is none.
bool convert(std::string_view word, float& value) {
    // The special words are looked for without their sign. The sign decides between the two
    // infinities and is dropped for a NaN; for an ordinary number qvchtr gets the whole word, sign
    // included.
    std::string_view body = word;
    const bool negative = !body.empty() && body[0] == '-';
    if (!body.empty() && (body[0] == '-' || body[0] == '+')) body.remove_prefix(1);
    if (sameWord(body, "nan")) {
        value = std::numeric_limits<float>::quiet_NaN();
        return true;
    }
    if (sameWord(body, "inf") || sameWord(body, "infinity")) {
        value = negative ? -std::numeric_limits<float>::infinity() : std::numeric_limits<float>::infinity();
        return true;
    }
    // The converter's message stays in this local text: the caller learns only that the word is no
    // number, and readList turns that into Bad.
    services::FixedString err(services::kErrorTextLength);
    bool valid = false;
    services::qvchtr(word, valid, value, err);
    return valid && !services::isError(err.view());
}

// One integer value; false when WORD is none.
bool convert(std::string_view word, int& value) {
    if (!word.empty() && word[0] == '+') word.remove_prefix(1);
    services::FixedString err(services::kErrorTextLength);
    bool valid = false;
    services::qvctai(word, valid, value, err);
    return valid && !services::isError(err.view());
}

// A repeat count: digits only, at least 1.
bool repeatCount(std::string_view word, std::int64_t& count) {
    // At most 12 digits keep the count below 10^12, far from overflowing 64 bits.
    if (word.empty() || word.size() > 12) return false;
    count = 0;
    for (char c : word) {
        if (c < '0' || c > '9') return false;
        count = count * 10 + (c - '0');
    }
    return count >= 1;
}

// Fills VALUES from as many records as needed. FILLED and AFTERVALUE live outside the record loop,
// so a list runs on over record ends. On a failure the values stored so far remain. An empty
// VALUES returns Ok without reading a record.
template <class T>
ListRead readList(int unit, std::span<T> values) {
    const std::size_t n = values.size();
    std::size_t filled = 0;
    bool afterValue = false;  // one comma after a value is its separator
    std::string record;
    while (filled < n) {
        const int status = platform::readWholeLine(unit, record);
        if (status != platform::kStatusOk) return platform::isEndOfFile(status) ? ListRead::EndOfFile : ListRead::Bad;
        std::size_t pos = 0;
        while (filled < n) {
            while (pos < record.size() && isBlank(record[pos])) ++pos;
            if (pos >= record.size()) break;
            if (record[pos] == ',') {
                // In "1,,2" the first comma clears the flag and the second is refused; a comma
                // before the first value is refused too. A comma that opens a record is accepted
                // when the previous record ended with a value.
                if (!afterValue) return ListRead::Bad;  // an empty field
                afterValue = false;
                ++pos;
                continue;
            }
            // A word that runs to the end of the record finds no separator, and the min turns that
            // result into the record's length.
            const std::size_t end = std::min(record.find_first_of(" \t,", pos), record.size());
            const std::string_view word(record.data() + pos, end - pos);
            pos = end;
            std::int64_t repeat = 1;
            std::string_view text = word;
            const std::size_t star = word.find('*');
            // "3*2.5" splits into the count 3 and the text "2.5"; a word without a star is one
            // copy.
            if (star != std::string_view::npos) {
                if (!repeatCount(word.substr(0, star), repeat)) return ListRead::Bad;
                text = word.substr(star + 1);
            }
            T value{};
            if (!convert(text, value)) return ListRead::Bad;
            // A count beyond the places left is cut: "5*0" with three places left stores three
            // zeros, and the other two are not carried into the next read.
            const std::size_t copies = static_cast<std::size_t>(std::min<std::int64_t>(
                repeat, static_cast<std::int64_t>(n - filled)));
            std::fill_n(values.begin() + static_cast<std::ptrdiff_t>(filled), copies, value);
            filled += copies;
            afterValue = true;
        }
    }
    return ListRead::Ok;
}

}  // namespace

ListRead readListReals(int unit, std::span<float> values) { return readList(unit, values); }

ListRead readListIntegers(int unit, std::span<int> values) { return readList(unit, values); }

bool reportListRead(ListRead outcome, services::CharField errtxt) {
    if (outcome == ListRead::Ok) return true;
    services::qvto1(outcome == ListRead::EndOfFile ? R"(\n  End of file reached unexpectedly while reading %s)"
                                                   : R"(\n  There was an error reading %s)",
                    "data from a text file.", 0, errtxt);
    // True here means that the message was written, not that the read went well; callers must
    // still treat the read as failed.
    return !services::isError(errtxt.view());
}

}  // namespace textdata
