// Character arrays on Header Array files.
#include "headerarray/char_arrays.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>

#include "headerarray/amount_of_data.h"
#include "headerarray/header_checks.h"
#include "headerarray/header_search.h"
#include "headerarray/record_io.h"
#include "services/assertions.h"
#include "services/constants.h"
#include "services/error_return.h"
#include "services/numbering.h"
#include "services/strings.h"

namespace headerarray {

using detail::itemBytes;
using detail::Messages;
using detail::textBytes;
using services::CharArrayView;
using services::CharField;
using services::clampToInt;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;

namespace {

// Work area for strings that are not stored one after another in the
// caller's array (kept between calls).
std::string& workArea() {
    // xmpwcb and xmrcbd share this one string. Each resizes it to the current record before use,
    // so what it holds counts only until the next call that takes it.
    static std::string work;
    return work;
}

// Pieces of a long text, and the longest piece.
constexpr int kMostPieces = 10;
// putcsha also uses this as the element length of the list it hands to putcv. With the usual 30000
// limit a record then has room for 29996 / 1024 = 29 elements, so the ten pieces go out in one
// record.
constexpr int kLongestPiece = 1024;

}  // namespace

// Writes a character array.
void putcv(int unit, std::string_view header, CharArrayView array, int d, int s, int ns, int l,
           std::string_view longName, CharField errtxt) {
    // The frame (header, type, counts) goes first, then xmpwcb adds the data records, then the
    // write is echoed. Each step leaves its result in errtxt, and the routine stops at the first
    // one that failed.
    constexpr std::string_view name = "PUTCV";
    int limit = 0;
    services::qvbnf1("mmrlch", limit, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    FixedString longName70(70);
    ckhln(header, longName, longName70, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // L must lie between 1 and the declared element length, since each string is taken from the
    // start of its own element. This is settled before the frame puts L on the file. S, NS and D
    // are tested in xmpwcb.
    services::tstlei(1, l, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(l, clampToInt(static_cast<std::int64_t>(array.length)), "E 1 120", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    if (!detail::writeFrame(unit, header, "1C", longName70, ns, l, errtxt)) {
        services::peretm(name, errtxt);
        return;
    }
    // The limit fetched from "mmrlch" bounds the size of each data record, so it decides how many
    // records the list is cut into.
    xmpwcb(unit, d, array, s, ns, l, limit, detail::kRecordBlanks, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    detail::echoArray(header, "  (%i character strings, each of length %i", " written. Header '%s')",
                      ns, l, errtxt);
    failedWithTrace(errtxt, name);
}

// Writes the data records of a list of strings.
void xmpwcb(int unit, int d, CharArrayView array, int s, int ns, int l, int recordLimit,
            std::string_view blanks, CharField errtxt) {
    constexpr std::string_view name = "XMPWCB";
    const int e = clampToInt(static_cast<std::int64_t>(array.length));
    services::tstlei(1, s, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(s, d, "E 1 120", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(0, ns, "E 1 130", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The last element needed is s + ns - 1, summed in 64 bits because two large ints could
    // overflow. For an empty list the sum is s - 1, which passes.
    services::tstleiWide(static_cast<std::int64_t>(s) + ns - 1, d, "E 1 140", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(1, l, "E 1 142", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(l, e, "E 1 145", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The division cannot meet a zero, since the tests above hold 1 <= l <= e. The declared length
    // e is used, not l, so the same strings held in wider elements are spread over more records.
    // With a limit of 30000 and e = 12 a record takes 29996 / 12 = 2499 strings.
    const int perRecord = (recordLimit - 4) / e;
    services::tstlei(1, perRecord, "E 1 150", errtxt);
    if (failedWithTrace(errtxt, name)) return;

    // Rounds up to whole records: 5000 strings at 2499 a record give 4999 / 2499 + 1 = 3, holding
    // 2499, 2499 and 2 strings. An empty list counts as one record.
    int recordsLeft = ns >= 1 ? (ns - 1) / perRecord + 1 : 1;
    int done = 0;
    // The test stands at the end so that an empty list still writes its one record, with a count
    // of 0. xmrcbd reads at least one record for each list and relies on this.
    do {
        const int count = std::min(perRecord, ns - done);
        // Elements are numbered from 1. With s = 3 and 2499 strings done, the next is element
        // 2502, at index 2501.
        const char* first = array.data + services::zeroBased(static_cast<std::int64_t>(s) + done) * array.length;
        std::span<const char> strings;
        // When strings fill their elements they already lie one after another and are written
        // straight from the caller's array. Otherwise the unused tail of each element must be left
        // out, so the strings are packed first.
        if (l == e) {
            strings = {first, static_cast<std::size_t>(count) * array.length};
        } else {
            std::string& work = workArea();
            work.resize(static_cast<std::size_t>(count) * static_cast<std::size_t>(l));
            // String k moves from offset k * array.length to offset k * l, which closes the gaps
            // between elements.
            for (int k = 0; k < count; ++k)
                std::memcpy(work.data() + static_cast<std::size_t>(k) * static_cast<std::size_t>(l),
                            first + static_cast<std::size_t>(k) * array.length,
                            static_cast<std::size_t>(l));
            strings = {work.data(), work.size()};
        }
        // The counter written includes this record, so three records carry 3, 2, 1. xmrcbd takes
        // the 1 as the end of the list.
        if (!detail::writeChecked(unit,
                                  {textBytes(blanks), itemBytes(recordsLeft), itemBytes(ns),
                                   itemBytes(count), detail::somewhere(strings)},
                                  errtxt)) {
            services::peretm(name, errtxt);
            return;
        }
        done += count;
        --recordsLeft;
    } while (done < ns);
    // Confirms that the number of records worked out beforehand agrees with the number the loop
    // wrote. A change to one calculation without the other stops here.
    services::tsteqi(recordsLeft, 0, "E 4 210", errtxt);
    failedWithTrace(errtxt, name);
}

// Finds a header and reads its list of strings of a known number and length.
void getcvc(int unit, std::string_view header, CharArrayRef array, int d, int s, int ns, int l,
            CharField longName, CharField errtxt) {
    constexpr std::string_view name = "GETCVC";
    constexpr std::string_view unable = R"(\n  ** Unable to read character data with header '%s'.)";
    services::tstlei(0, ns, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(1, l, "E 1 120", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const int e = clampToInt(static_cast<std::int64_t>(array.length));
    // An empty list stores nothing, so the element length matters only when ns is above 0.
    if (ns > 0 && e < l) {
        Messages(name, errtxt)
            .line1(unable, header)
            .line1("  The length of the strings to be read is specified as %i%s", " but", l)
            .line("   you are attempting to read them into memory as ")
            .line1("    substrings of an array of strings of length %i.", " ", e)
            .fail("E-LENGTH ERROR IN SUBROUTINE GETCVC");
        return;
    }
    if (!detail::findHeaderToRead(unit, header, false, name, errtxt)) return;
    FixedString type(2), storage(4);
    int ndim = 0;
    std::array<int, 7> dims{};
    // Takes type, storage, up to 7 dimensions and the long name from the file. They are checked
    // below before any data record is read, so a mismatch leaves the caller's array untouched.
    rdr2ha(unit, type, storage, 7, ndim, dims, longName, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const std::string_view t = type.view();
    if (t != "1C") {
        const char* what = t == "2R" || t == "RL" || t == "RE" ? R"(\n Expected character data, found real data)"
                           : t == "2I" ? R"(\n Expected character data, found integer data)"
                                       : R"(\n Unexpected data type and storage method)";
        Messages(name, errtxt)
            .line(what)
            .line1("  at header '%s'.", header)
            .fail("E-Unexpected data type and storage method");
        return;
    }
    if (storage.view() != "FULL") {
        failHere(errtxt, "E-UNEXPECTED STORAGE METHOD", name, false);
        return;
    }
    // For type "1C" the first dimension is the number of strings and the second their length.
    const int nsFile = dims[0];
    const int lFile = dims[1];
    services::tstlei(0, nsFile, "E 3 340", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(1, lFile, "E 3 350", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The caller must state the number on file exactly; a smaller list is refused just as a larger
    // one is. getcvn serves callers who don't know the sizes.
    if (ns != nsFile) {
        Messages(name, errtxt)
            .line1(unable, header)
            .line(R"(\n  ** Unexpected number of strings.)")
            .line2("  Array on file contains %i strings but", R"(\n   number of strings specified is %i.)",
                   " ", " ", nsFile, ns)
            .fail("E-UNEXPECTED NUMBER OF STRINGS");
        return;
    }
    if (l != lFile) {
        Messages(name, errtxt)
            .line1(unable, header)
            .line2("  The strings on the file have length %i but",
                   R"(\n   the length of the strings was specified as %i.)", " ", " ", lFile, l)
            .fail("E-UNEXPECTED LENGTH OF STRINGS");
        return;
    }
    // Last element the list would fill. With s = 5 and 10 strings this is 14, so d = 12 is refused
    // and the message asks for at least 14. The sum is held in 64 bits and clamped only for
    // printing.
    const std::int64_t needed = static_cast<std::int64_t>(s) + nsFile - 1;
    if (needed > d) {
        Messages(name, errtxt)
            .line1(unable, header)
            .line1(R"(\n Insufficient memory has been allocated to read these\n%s)",
                   "  character strings, because")
            .line1(R"(    (i) there are %i strings on the file but\n%s)",
                   "   (ii) you are attempting to read them into a character", nsFile)
            .line2("        vector of total size %i,", R"(\n        starting in position %i.)", " ",
                   " ", d, s)
            .line(" This can only be remedied by increasing the size of the")
            .line1("  vector in (ii) to at least %i.", " ", clampToInt(needed))
            .line1(R"(   (You may be able to do this by increasing one or more\n%s)",
                   "    parameter values, as declared in the main program.)")
            .fail("E-INSUFFICIENT MEMORY TO READ DATA");
        return;
    }
    // Four characters, to match kRecordBlanks: xmrcbd refuses a work field whose length differs
    // from that of the blanks.
    FixedString buffer(4);
    int nRead = 0;
    xmrcbd(unit, d, " DIMARR in call to subroutine GETCVC", array, s, lFile, nRead,
           detail::kRecordBlanks, buffer, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // The data records carry their own total, which must agree with the dimensions read earlier.
    services::tsteqi(nRead, nsFile, "E 3 510", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    detail::echoArray(header, "  (%i character strings, each of length %i", " read. Header '%s')",
                      nRead, l, errtxt);
    failedWithTrace(errtxt, name);
}

// Finds a header and reads its list of strings, learning their number and length.
void getcvn(int unit, std::string_view header, CharArrayRef array, int d, int s, int& ns, int& l,
            CharField longName, CharField errtxt) {
    FixedString type(2);
    bool found = false;
    // Supplies ns and l from the file. A header that is absent comes back through found, not
    // errtxt, so it is turned into an error below.
    fndarr(unit, header, type, ns, l, longName, found, errtxt);
    if (failedWithTrace(errtxt, "GETCVN")) return;
    if (!found) {
        detail::reportHeaderNotFound(header, "GETCVN", errtxt);
        return;
    }
    // getcvc searches for the header again and compares the sizes just learnt with the file. It
    // also rejects any type but "1C", which is why type is not examined here.
    getcvc(unit, header, array, d, s, ns, l, longName, errtxt);
    failedWithTrace(errtxt, "GETCVN");
}

// Reads the data records of one list of strings.
void xmrcbd(int unit, int d, std::string_view dimName, CharArrayRef array, int s, int lenToRead,
            int& nRead, std::string_view blanks, CharField buffer, CharField errtxt) {
    constexpr std::string_view name = "XMRCBD";
    services::tstlei(1, s, "E 1 110", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tsteqi(static_cast<int>(blanks.size()), static_cast<int>(buffer.size()), "E 1 130",
                     errtxt);
    if (failedWithTrace(errtxt, name)) return;
    services::tstlei(1, lenToRead, "E 1 140", errtxt);
    if (failedWithTrace(errtxt, name)) return;
    const int e = clampToInt(static_cast<std::int64_t>(array.length));
    // With d at 0 or below no string is stored, so the element length need not be tested.
    if (d > 0 && e < lenToRead) {
        Messages(name, errtxt)
            .line(R"(\n  **STOP because of attempt to read)")
            .line1("  more characters from unit %i", " ", unit)
            .line("   than there is room for in the receiving")
            .line("    character variables.")
            .line1("    LENTOREAD = %i", " ", lenToRead)
            .line1("    LEN(ARR(1)) = %i", " ", e)
            .fail("E-ATTEMPT TO READ TOO MANY CHARACTERS");
        return;
    }

    const auto strLength = static_cast<std::size_t>(lenToRead);
    // Kept in 64 bits and moved on by every string counted, stored or not, so it may run past d.
    std::int64_t position = s;  // element that the next string goes to
    std::int64_t sum = 0;       // strings counted so far
    int previous = 0;
    for (bool first = true;; first = false) {
        int counter = 0;
        int total = 0;
        int count = 0;
        // Looks at the leading items only and leaves the record in place, to be read in full or
        // skipped below once its counts have passed the checks.
        int status = detail::peekRecord(unit, {textBytes(buffer), itemBytes(counter),
                                               itemBytes(total), itemBytes(count)});
        if (status != 0) {
            detail::reportStoppedRead(unit, status, errtxt);
            services::peretm(name, errtxt);
            return;
        }
        // The record's counts are checked before any of its strings is stored.
        services::tstlei(0, count, "E 1 210", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tstlei(count, total, "E 1 220", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        services::tsteqc(buffer.view(), blanks, "E 2 225", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // Counters must fall by exactly one, as in 3, 2, 1, so a lost or repeated record is
        // noticed. The first record has nothing to be compared with.
        if (!first) {
            services::tsteqi(counter, previous - 1, "E 2 230", errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
        if (first) {
            nRead = total;
            services::incpar(clampToInt(static_cast<std::int64_t>(s) + total - 1), d, dimName, errtxt);
            if (failedWithTrace(errtxt, name)) return;
        }
        // Each record repeats the total for the whole list, and it must stay the same from record
        // to record.
        services::tsteqi(total, nRead, "E 4 250", errtxt);
        if (failedWithTrace(errtxt, name)) return;
        // More strings than the list holds would run past the list.
        services::tstleiWide(sum + count, nRead, "E 4 260", errtxt);
        if (failedWithTrace(errtxt, name)) return;

        // As many strings as there is room for up to element D; the rest of
        // the record is passed over.
        const std::int64_t room = std::max<std::int64_t>(0, static_cast<std::int64_t>(d) - position + 1);
        const auto stored = static_cast<std::size_t>(std::min<std::int64_t>(count, room));
        if (stored == 0) {
            // The peek did not move past the record. Without this skip the next turn would look at
            // the same record again.
            status = platform::skipRecord(unit);
        } else {
            char* target = array.data + services::zeroBased(position) * array.length;
            // Strings that fill their elements are read straight into place. Shorter ones go
            // through the work area, because on the file they follow each other without gaps.
            if (strLength == array.length) {
                status = platform::readRecordParts(
                    unit, {textBytes(buffer), itemBytes(counter), itemBytes(total),
                           itemBytes(count), std::span<char>(target, stored * strLength)});
            } else {
                std::string& work = workArea();
                work.resize(stored * strLength);
                status = platform::readRecordParts(
                    unit, {textBytes(buffer), itemBytes(counter), itemBytes(total),
                           itemBytes(count), std::span<char>(work.data(), work.size())});
                // Copied only after a good read, so a failed one leaves these elements as they
                // were. Just the first strLength characters of each element change.
                if (status == 0)
                    for (std::size_t k = 0; k < stored; ++k)
                        std::memcpy(target + k * array.length, work.data() + k * strLength, strLength);
            }
        }
        if (status != 0) {
            detail::reportStoppedRead(unit, status, errtxt);
            services::peretm(name, errtxt);
            return;
        }
        position += count;
        sum += count;
        previous = counter;
        if (counter <= 1) break;
    }
    // Too many strings are caught inside the loop; this catches a list whose counter ran out
    // before the promised number arrived.
    services::tsteqiWide(sum, nRead, "E 4 260", errtxt);
    failedWithTrace(errtxt, name);
}

// Writes a long text as a list of pieces.
void putcsha(std::string_view text, int unit, std::string_view header, std::string_view longName,
             int g, CharField errtxt) {
    constexpr std::string_view name = "PUTCSHA";
    int length = 0;
    services::zmsll(text, length, errtxt);
    if (failedWithTrace(errtxt, name)) return;
    // A piece length below 1 cuts nothing: the writer refuses it below.
    const int pieces = g >= 1 ? (length - 1) / g + 1 : 1;
    if (pieces > kMostPieces) {
        failHere(errtxt, "E-LocalMaxNumStrings is too small", name, true);
        return;
    }
    // Refuses a piece that could overrun its element. A g above 1024 with a shorter text gets past
    // this test, but putcv then turns it away because l exceeds the element length.
    if (g > kLongestPiece && length > kLongestPiece) {
        failHere(errtxt, "E-LocalMaxLen is too small", name, true);
        return;
    }
    // Starts out blank, so a short last piece is padded to g characters without further work.
    std::string list(static_cast<std::size_t>(kMostPieces) * kLongestPiece, ' ');
    const std::size_t pieceRoom = static_cast<std::size_t>(std::min(std::max(g, 0), kLongestPiece));
    for (int k = 0; k < pieces && g >= 1; ++k) {
        const std::size_t from = static_cast<std::size_t>(k) * static_cast<std::size_t>(g);
        // Keeps the start of the piece inside the text, as substr needs.
        if (from >= static_cast<std::size_t>(length)) break;
        const std::size_t n = std::min(pieceRoom, static_cast<std::size_t>(length) - from);
        // Piece k starts at k * 1024 whatever g is, matching the element length given to putcv.
        // Replacing n characters by n leaves the size of the list unchanged.
        list.replace(static_cast<std::size_t>(k) * kLongestPiece, n, text.substr(from, n));
    }
    putcv(unit, header, CharArrayView{list.data(), kLongestPiece, kMostPieces}, kMostPieces, 1,
          pieces, g, longName, errtxt);
    failedWithTrace(errtxt, name);
}

}  // namespace headerarray
