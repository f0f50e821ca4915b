// The transfer executor. The record's file numbers are checked before any
// table is indexed with them, and a blank header is never looked for (a
// search for blanks would stop at the first data record). The headers of
// the source file are listed once per "all" transfer; a header is copied
// unless a READ, a set or subset's element names, a WRITE or another
// TRANSFER of the run accounts for it, compared without regard to case.
#include "statements/header_transfers.h"

#include <algorithm>
#include <cstdint>
#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "headerarray/char_array_ref.h"
#include "headerarray/duplicate_headers.h"
#include "headerarray/header_search.h"
#include "headerarray/header_transfer.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/open_files.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "logical_files/logical_files.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::isError;

namespace {

constexpr std::string_view kTransferTrace = "ZGTRHD";
// Characters counted ahead of the header in the record length: 4 here, 4 of header and two 4-byte
// file numbers make the 16 that readRecords asks for.
constexpr std::size_t kTransferLead = 4;
constexpr std::size_t kHeaderLength = 4;
// The two "all" codes stand in the record's header field, so each has exactly four characters,
// blanks included; they are compared as they are, with no change of case.
constexpr std::string_view kAllUnread = " % r";
constexpr std::string_view kAllUnwritten = " % w";
// The column of the actual-file-name table naming a file's updated version.
constexpr int kUpdatedColumn = 2;

bool blankText(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The rows of a table that COUNT says are in use and the table holds.
template <class Array>
int heldRows(std::int64_t count, const Array& a) {
    // A negative count gives 0, so loops that start at 1 do not run; a count above the table's
    // extent is cut to that extent, so no row past the end is read.
    return static_cast<int>(std::clamp<std::int64_t>(count, 0, a.extent(1)));
}

// One call of zgtrhd.
class Transfer {
public:
    Transfer(TransferContext& c, CharField err) : c_(c), err_(err) {}
    // The destructor hands back updatedUnit_, so a copied object would hand the same unit back
    // twice.
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;
    ~Transfer();

    void run();

private:
    bool ok() { return !failedWithTrace(err_, kTransferTrace); }
    // Returns false in every case, so a check can set the error text and leave in one return
    // statement.
    bool inconsistent(std::string_view text) {
        failHere(err_, text, kTransferTrace, true);
        return false;
    }
    bool readRecords();
    bool checkRecords();
    bool due() const;
    bool checkFiles();
    bool report();
    bool openSource();
    bool openNewFile();
    bool openUpdatedFile();
    bool copy(std::string_view header);
    bool copyAll();
    bool accountedFor(std::string_view header);
    bool same(std::string_view a, std::string_view b);
    bool close();

    TransferContext& c_;
    CharField err_;
    const tables::RunTables& r_ = tables::rvinc5;
    std::string head_;
    int fln1_ = 0, fln2_ = 0;
    // Set by checkRecords from the sign of fln2_; the later steps choose between the updated file
    // and a new file by it.
    bool toUpdated_ = false;
    int out_ = 0;
    // Above 0 only while this call holds a unit of its own; close sets it back to 0, which tells
    // the destructor that nothing is left to release.
    int updatedUnit_ = 0;
};

// The unit of the updated file goes back to the pool on every exit.
Transfer::~Transfer() {
    if (updatedUnit_ <= 0) return;
    // The clean-up works on error texts of its own, so the message in err_ that ended the transfer
    // is not overwritten.
    FixedString quiet = services::newErrorText();
    quiet.assign("E");
    // openUpdatedFile can fail after the unit was obtained but before a file was opened on it, so
    // the connection is tested before closing.
    if (platform::unitConnected(updatedUnit_)) services::clfile(updatedUnit_, "keep", quiet);
    FixedString own = services::newErrorText();
    services::qvunit("end", updatedUnit_, own);
}

bool Transfer::readRecords() {
    // Only the caller "zg" has a tag record in front; for "rv" the first record read is already
    // the TRANSFER record.
    if (c_.caller.substr(0, 2) == "zg" &&
        !tables::detail::readTag(c_.recordUnit, "tr", "E-Expected TR", kTransferTrace, err_))
        return false;
    tables::detail::RecordFields f;
    if (!f.read(c_.recordUnit, kTransferLead + kHeaderLength + 4 + 4, kTransferTrace, err_)) return false;
    // The fields are taken in record order, header first and then the two file numbers, so these
    // three lines must not change places.
    head_ = std::string(f.text(kHeaderLength));
    fln1_ = f.integer();
    fln2_ = f.integer();
    return true;
}

bool Transfer::checkRecords() {
    if (fln1_ < 1) return inconsistent("E-FLN1 problem");
    // A second file number of 0 or less means the updated version of the source and must be the
    // first one negated: 3 and -3 pass, 3 and -4 fail, and so does 3 and 0. With 3 and 5 the
    // target is the new file 5.
    toUpdated_ = fln2_ <= 0;
    if (toUpdated_ && fln2_ != -fln1_) return inconsistent("E-FLN2 problem");
    // The file numbers index the logical-file tables.
    const std::int64_t files = std::min<std::int64_t>(
        {c_.files, r_.MMNFL, r_.afn.extent(1), r_.afs.extent(1), r_.fllnam.extent(1), r_.flfm.extent(1),
         r_.fltyp.extent(1), r_.flntru.extent(1)});
    // The limit is the smallest of the file counts and the table extents, so one test covers every
    // table indexed later. A negative count becomes 0, and then no file number passes.
    const int held = static_cast<int>(std::max<std::int64_t>(files, 0));
    services::tstlei(fln1_, held, "E 3 110", err_);
    // A negative fln2_ needs no test here: it is fln1_ negated, and the tables are then indexed
    // with fln1_ only.
    if (!isError(err_) && fln2_ > 0) services::tstlei(fln2_, held, "E 3 120", err_);
    if (!isError(err_)) return true;
    services::peretm(kTransferTrace, err_);
    return false;
}

// Asked only after the record has been read and checked, so a transfer that is not due still moves
// the unit past its record, and run then ends without an error.
bool Transfer::due() const {
    if (!c_.firstPass || !(toUpdated_ ? c_.doUpdates : c_.doWrites)) return false;
    return !program::cplog1.ApproximateRun || program::cplog7;
}

bool Transfer::checkFiles() {
    if (r_.flfm(fln1_).view() != "h") return inconsistent("E-FLFM(FLN1) problem");
    if (!toUpdated_) {
        if (r_.flfm(fln2_).view() != "h") return inconsistent("E-FLFM(FLN2) problem");
        if (r_.fltyp(fln2_).view() != "new") return inconsistent("E-FLTYP(FLN2) problem");
    }
    if (r_.fltyp(fln1_).view() != "old") return inconsistent("E-FLTYP(FLN1) problem");
    return true;
}

bool Transfer::report() {
    const bool unread = head_ == kAllUnread;
    const bool unwritten = head_ == kAllUnwritten;
    // This check is made even when nothing is echoed, so report has to be called on every due
    // transfer and before any file is opened.
    if (blankText(head_)) return inconsistent("E-TRHEAD is blank");
    if (!c_.echo) return true;
    const std::string_view from = r_.fllnam(fln1_).view();
    std::string_view line;
    // The texts fill the %t places in order. An "all" transfer names source then target; a single
    // header moves both file names one place along, giving header, source, target.
    std::string_view s1 = from, s2 = " ", s3 = " ";
    if (toUpdated_) {
        if (unread) {
            line = "Transferring unread from file '%t' to updated file";
        } else {
            line = R"(Transferring "%t" from file '%t' to updated file)";
            s1 = head_;
            s2 = from;
        }
    } else {
        const std::string_view to = r_.fllnam(fln2_).view();
        s2 = to;
        if (unread) {
            line = "Transferring unread from file '%t' to file '%t'";
        } else if (unwritten) {
            line = "Transferring unwritten from file '%t' to file '%t'";
        } else {
            line = R"(Transferring "%t" from file '%t' to file '%t')";
            s1 = head_;
            s2 = from;
            s3 = to;
        }
    }
    services::qvtog('t', 0, line, R"(\x)", R"(\x)", s1, s2, s3, 0, 0, 0.0f, 0.0f, err_);
    return ok();
}

bool Transfer::openSource() {
    // The source may still be open on the read unit from an earlier action, in which case it is
    // used as it stands.
    if (fln1_ == c_.readFile) return true;
    zgcfn(r_.MMNFL, r_.afn, fln1_, c_.readColumn, err_);
    if (!ok()) return false;
    zgcofl(r_.afn(fln1_, c_.readColumn).view(), c_.readUnit, c_.readFile, " ", "r", r_.flfm(fln1_).view(), fln1_,
           c_.readColumn, r_.MMNFL, r_.afs, 0, err_);
    return ok();
}

// The new file FLN2 on the write unit, open for appending.
bool Transfer::openNewFile() {
    zgcfn(r_.MMNFL, r_.afn, fln2_, c_.writeColumn, err_);
    if (!ok()) return false;
    const std::string form(r_.flfm(fln2_).view());
    zgcofl(r_.afn(fln2_, c_.writeColumn).view(), c_.writeUnit, c_.writeFile, std::string(1, c_.writeKind), "w",
           form, fln2_, c_.writeColumn, r_.MMNFL, r_.afs, 0, err_);
    if (!ok()) return false;
    // The old kind is handed to zgcofl together with the file being replaced, so the new kind is
    // stored only once the opening has succeeded.
    c_.writeKind = form[0];
    return true;
}

bool Transfer::openUpdatedFile() {
    services::qvunit("new", updatedUnit_, err_);
    if (!ok()) return false;
    bool opened = false;
    services::opflpn(updatedUnit_, r_.afn(fln1_, kUpdatedColumn).trimmed(), "WRO", "HEADER", opened, err_);
    if (!ok()) return false;
    bool atEnd = false;
    // When the file was not opened, atEnd stays false, so that case also ends in the ENDSEQ error
    // below even if no error text was set.
    if (opened) services::endseq(updatedUnit_, "header", atEnd, err_);
    if (!ok()) return false;
    if (atEnd) return true;
    failHere(err_, "E-ENDSEQ failed", kTransferTrace, false);
    return false;
}

// Needs the source on the read unit and out_ set by run. The count in flntru goes up only after
// the header was copied without error.
bool Transfer::copy(std::string_view header) {
    headerarray::qvtrhd(header, c_.readUnit, out_, err_);
    if (!ok()) return false;
    if (toUpdated_) r_.flntru(fln1_) += 1;
    return true;
}

bool Transfer::same(std::string_view a, std::string_view b) {
    bool equal = false;
    // A failed comparison leaves its error in err_ and may look like "not equal", so the caller
    // has to test err_ before acting on the answer.
    services::iccheq(a, b, equal, err_);
    return equal;
}

// The tables searched depend on the transfer. "Unread" looks at READs and at set and subset
// element names from the source; a new file as target adds the WRITEs to it; TRANSFERs to the same
// target are searched in every case. So "unread" into a new file passes through all of them.
bool Transfer::accountedFor(std::string_view header) {
    if (toUpdated_ || head_ == kAllUnread) {
        const tables::ModelTables& t = tables::rvinc1;
        for (int i = 1, n = std::min(heldRows(t.NUMRD, t.rdfln), heldRows(t.NUMRD, t.rdhd)); i <= n; ++i)
            if (t.rdfln(i) == fln1_ && same(t.rdhd(i).view(), header)) return true;
        for (int s = 1, n = std::min(heldRows(r_.NUMST, r_.stelhd), heldRows(r_.NUMST, r_.stelfn)); s <= n; ++s)
            if (!blankText(r_.stelhd(s).view()) && r_.stelfn(s) == fln1_ && same(r_.stelhd(s).view(), header))
                return true;
        for (int s = 1, n = std::min(heldRows(r_.NUMSS, r_.ssenhd), heldRows(r_.NUMSS, r_.ssenfn)); s <= n; ++s)
            if (!blankText(r_.ssenhd(s).view()) && r_.ssenfn(s) == fln1_ && same(r_.ssenhd(s).view(), header))
                return true;
    }
    if (!toUpdated_) {
        for (int w = 1, n = std::min(heldRows(r_.NUMWR, r_.wrfln), heldRows(r_.NUMWR, r_.wrhd)); w <= n; ++w)
            if (r_.wrfln(w) == fln2_ && same(r_.wrhd(w).view(), header)) return true;
    }
    // For an updated file fln2_ is negative, so with source 3 this finds the other transfers
    // recorded with -3, those to the same updated version.
    for (int k = 1, n = std::min(heldRows(r_.NUMTR, r_.trfln2), heldRows(r_.NUMTR, r_.trhd)); k <= n; ++k)
        if (r_.trfln2(k) == fln2_ && same(r_.trhd(k).view(), header)) return true;
    return false;
}

bool Transfer::copyAll() {
    // Counted first, then listed.
    char one[kHeaderLength];
    int count = 0;
    // The first call only counts and gets a one-element array; the second fills a list of that
    // size. At least one element is reserved, so a source with no headers still gives a valid
    // array.
    headerarray::lsthd2(c_.readUnit, true, 1, "MMHEAD", {one, kHeaderLength, 1}, count, err_);
    if (!ok()) return false;
    const auto room = static_cast<std::size_t>(std::max(count, 1));
    std::vector<char> list;
    try {
        list.assign(room * kHeaderLength, ' ');
    } catch (const std::bad_alloc&) {
        services::qvaerr(platform::kStatusAllocFailed, err_);
        services::peretm(kTransferTrace, err_);
        return false;
    }
    const headerarray::CharArrayRef headers{list.data(), kHeaderLength, room};
    headerarray::lsthd2(c_.readUnit, false, static_cast<int>(room), "MMHEAD", headers, count, err_);
    if (!ok()) return false;
    for (int h = 1; h <= count; ++h) {
        const std::string header(headers.element(static_cast<std::size_t>(h - 1)).view());
        // The upper-case copy serves the XX test alone, so "xxab" is passed over like "XXAB";
        // comparison and copying use the header as it was listed.
        FixedString upper(kHeaderLength, header);
        services::zmtrcs(upper, "UPPER", err_);
        if (!ok()) return false;
        if (upper.view().substr(0, 2) == "XX") continue;
        const bool skip = accountedFor(header);
        // Tested before skip is used, since a comparison that failed could otherwise let a header
        // be copied that another action accounts for.
        if (!ok()) return false;
        if (!skip && !copy(header)) return false;
    }
    return true;
}

bool Transfer::close() {
    if (toUpdated_) {
        headerarray::clnwhf(updatedUnit_, "keep", err_);
        if (!ok()) return false;
        services::qvunit("end", updatedUnit_, err_);
        // Cleared even if handing back the unit failed, so the destructor does not try again. If
        // clnwhf fails above, the number is kept and the destructor releases the unit.
        updatedUnit_ = 0;
        return ok();
    }
    headerarray::clnwhf(c_.writeUnit, "keep", err_);
    if (!ok()) return false;
    // File numbers start at 1, so 0 matches none and records that the write unit holds no file
    // while it is being reopened.
    c_.writeFile = 0;
    return openNewFile();
}

void Transfer::run() {
    // The order matters: each step relies on what the earlier ones checked, and the first to
    // return false ends the call, with err_ telling an error from a transfer that is not due.
    if (!readRecords() || !checkRecords() || !due() || !checkFiles() || !report() || !openSource()) return;
    if (toUpdated_) {
        if (!openUpdatedFile()) return;
        out_ = updatedUnit_;
    } else {
        // A new file already on the write unit is used as it is, because close leaves it open for
        // appending after each transfer.
        if (fln2_ != c_.writeFile && !openNewFile()) return;
        out_ = c_.writeUnit;
    }
    // With an updated file only " % r" asks for a list of headers; with a new file " % w" does
    // too. Any other text is copied as one named header.
    const bool one = toUpdated_ ? head_ != kAllUnread : head_ != kAllUnread && head_ != kAllUnwritten;
    if (one ? !copy(head_) : !copyAll()) return;
    close();
}

}  // namespace

// The temporary object is destroyed at the end of this statement, so a unit still held is released
// before the caller goes on.
void zgtrhd(TransferContext& context, CharField errmes) { Transfer(context, errmes).run(); }

}  // namespace statements
