// Creation Information of files and time-and-date stamps.
#include "headerarray/creation_info.h"

#include <array>
#include <span>
#include <string>

#include "headerarray/char_array_ref.h"
#include "headerarray/char_arrays.h"
#include "headerarray/header_search.h"
#include "headerarray/record_io.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/dates.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "headerarray/matrices.h"
#include "services/release.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace headerarray {

using detail::textBytes;
using services::CharArrayView;
using services::CharField;
using services::equalPadded;
using services::failedWithTrace;
using services::failHere;
using services::FixedString;
using services::kErrorTextLength;
using services::peretm;
using services::qvrew;
using services::qvtdc;
using services::qvto;
using services::qvto1;
using services::qvtog;
using services::qvwerr;
using services::relinf;
using services::tsteqc;

namespace {

// Stored as the long name of both XXCR and XXCD.
constexpr std::string_view kLongName = "CREATION INFORMATION";
// Size of the line buffer rdtmdt searches with. A header must be shorter than this to be looked
// for in a text file.
constexpr std::size_t kTemplateLineLength = 80;

enum class FileKind { Header, Formatted, Unformatted, Print, Unknown };

// Matches the word without regard to case and gives Unknown for anything else. It reports no error
// itself; the callers refuse the kinds they can't handle, each with its own message.
FileKind kindOf(std::string_view kind) {
    struct Word {
        std::string_view text;
        FileKind kind;
    };
    static constexpr Word kWords[] = {{"header", FileKind::Header},
                                      {"formatted", FileKind::Formatted},
                                      {"unformatted", FileKind::Unformatted},
                                      {"print", FileKind::Print}};
    for (const Word& w : kWords)
        if (services::equalIgnoringCase(kind, w.text)) return w.kind;
    return FileKind::Unknown;
}

// The three texts, one after another in 70-character fields.
struct CreationTexts {
    // Field 1 is the program, field 2 the release line and field 3 the time and date. They lie in
    // one block so that neighbouring fields can be passed as a character array.
    std::array<char, 3 * kCreationTextLength> data;
    // Blank fields mean that a text which was not read prints as blanks.
    CreationTexts() { data.fill(' '); }
    // n counts from 1, so text(2) starts at offset 70 and text(3) at 140.
    CharField text(int n) { return {data.data() + (n - 1) * kCreationTextLength, kCreationTextLength}; }
    std::string_view view(int n) const {
        return {data.data() + (n - 1) * kCreationTextLength, kCreationTextLength};
    }
    // Presents fields n to n + count - 1 as a list without copying, so getcvc fills the texts in
    // place. from(1, 2) covers program and release, from(3, 1) the time. The caller must keep n +
    // count at 4 or less.
    CharArrayRef from(int n, int count) {
        return {data.data() + (n - 1) * kCreationTextLength, kCreationTextLength,
                static_cast<std::size_t>(count)};
    }
};

// Reports a failed read of the Creation Information and sets the error
// text; STATUS is shown when the failure came with one.
void readFailed(std::string_view kind, bool withStatus, int status, CharField errstr) {
    // The messages use an error text of their own, so errstr is set once, by failHere at the end.
    FixedString own(kErrorTextLength);
    qvto(R"(\n **ERROR reading Creation Information from this file.)", own);
    qvto1("    (FILE TYPE IS '%t'.)", kind, 0, own);
    if (withStatus) qvto1(" (IOSTAT value is %i.)", " ", status, own);
    failHere(errstr, "E--ERROR READING CREATION INFORMATION", "RCREPW", false);
}

// Reads XXCR and XXCD of a Header Array file; HAVETIME tells whether XXCD
// was there. False (with the error set) when a read failed.
bool readHeaderArrayTexts(int unit, bool& present, bool& haveTime, CreationTexts& texts,
                          std::string_view kind, CharField errstr) {
    // Errors from the searches and reads collect here and not in errstr. On failure the caller
    // sees the single general error that readFailed sets.
    FixedString own(kErrorTextLength);
    FixedString longName(kCreationTextLength);
    present = false;
    haveTime = false;
    bool found = false;
    // A file without XXCR is not a failure: the function returns true with present false, and
    // rcrepw then says that there is no creation information.
    ps4bfsbs(unit, "XXCR", found, own);
    if (!isError(own) && found) {
        // getcvc insists on exactly two strings of 70 characters, the shape wrcref writes.
        getcvc(unit, "XXCR", texts.from(1, 2), 2, 1, 2,
                            static_cast<int>(kCreationTextLength), longName, own);
        present = !isError(own);
        if (present) {
            // The time is looked for only once XXCR has been read. If XXCD is absent, haveTime
            // stays false and the other two texts still count.
            ps4bfsbs(unit, "XXCD", found, own);
            if (!isError(own) && found) {
                getcvc(unit, "XXCD", texts.from(3, 1), 1, 1, 1,
                                    static_cast<int>(kCreationTextLength), longName, own);
                haveTime = !isError(own);
            }
        }
    }
    if (isError(own)) {
        readFailed(kind, false, 0, errstr);
        return false;
    }
    return true;
}

}  // namespace

// Writes the Creation Information of a new file.
void wrcref(int unit, std::string_view program, std::string_view kind, CharField errtxt) {
    // The kind is settled and all three texts are gathered before anything is written, so an
    // unknown kind or a failed lookup leaves the file as it was.
    const FileKind k = kindOf(kind);
    if (k == FileKind::Unknown) {
        failHere(errtxt, "E-UNEXPECTED FILE TYPE", "WRCREF", false);
        return;
    }
    CreationTexts texts;
    texts.text(1).assign(program);
    relinf(texts.text(2), errtxt);
    if (failedWithTrace(errtxt, "WRCREF")) return;
    qvtdc(texts.text(3), errtxt);
    if (failedWithTrace(errtxt, "WRCREF")) return;

    switch (k) {
        case FileKind::Header: {
            FixedString longName(kCreationTextLength, kLongName);
            // Program and release go out as one list of two strings, the time as a separate list
            // at XXCD. readHeaderArrayTexts reads them back in the same shapes.
            putcv(unit, "XXCR", texts.from(1, 2).view(), 2, 1, 2,
                               static_cast<int>(kCreationTextLength), longName, errtxt);
            if (failedWithTrace(errtxt, "WRCREF")) return;
            putcv(unit, "XXCD", texts.from(3, 1).view(), 1, 1, 1,
                               static_cast<int>(kCreationTextLength), longName, errtxt);
            failedWithTrace(errtxt, "WRCREF");
            return;
        }
        case FileKind::Unformatted: {
            // Two records: the mark "CREI", then four blanks and the three texts. rcrepw depends
            // on this order and on the blanks.
            if (!detail::writeChecked(unit, {textBytes("CREI")}, errtxt) ||
                !detail::writeChecked(unit,
                                      {textBytes(detail::kRecordBlanks), textBytes(texts.view(1)),
                                       textBytes(texts.view(2)), textBytes(texts.view(3))},
                                      errtxt))
                peretm("WRCREF", errtxt);
            return;
        }
        case FileKind::Formatted: {
            // The text form has three lines and leaves out the time, so rcrepw reports such a file
            // with a blank in its place.
            for (std::string_view line : {std::string_view("CREI"), texts.view(1), texts.view(2)}) {
                const int status = platform::writeLine(unit, line);
                if (status != 0) {
                    qvwerr(unit, status, errtxt);
                    peretm("WRCREF", errtxt);
                    return;
                }
            }
            return;
        }
        // Print files get a readable message instead of marked records. rcrepw refuses this kind,
        // so nothing here needs to be read back.
        case FileKind::Print:
            qvtog('f', unit, R"(\n ! This file was created %t by the program)",
                  R"(\n !  %t\n ! which accesses some of the routines in)",
                  R"( the QOLVENT software release\n !  %t\n)", texts.view(3), texts.view(1),
                  texts.view(2), 0, 0, 0.0f, 0.0f, errtxt);
            failedWithTrace(errtxt, "WRCREF");
            return;
        // Unknown was turned away before the switch; this case only completes the list of kinds.
        case FileKind::Unknown:
            return;
    }
}

// Reads and echoes the Creation Information of an existing file.
void rcrepw(int iunit, std::string_view kind, bool report, int dest, CharField errstr) {
    // Not constant, because an unformatted file may turn out to be a Header Array file. The
    // caller's word in kind is kept for messages.
    FileKind k = kindOf(kind);
    if (k == FileKind::Print) {
        failHere(errstr, "E-Print file creation read error", "RCREPW", true);
        return;
    }
    if (k == FileKind::Unknown) {
        failHere(errstr, "E-UNEXPECTED FILE TYPE", "RCREPW", false);
        return;
    }

    CreationTexts texts;
    bool present = false;
    bool haveTime = false;
    // Stays true unless the information is read from a "CREI" file. Such a file is left standing
    // just after the information, ready for the data that follow; other files go back to their
    // start.
    bool rewindAfter = true;
    // Runs at most twice. The one way round again is the change from Unformatted to Header, and
    // the rewind at the top undoes the read that led to it.
    for (;;) {
        qvrew(iunit, errstr);
        if (failedWithTrace(errstr, "RCREPW")) return;

        if (k == FileKind::Header) {
            // Without a report nothing needs to be read, since a Header Array file is left at its
            // start in any case.
            if (!report) return;
            if (!readHeaderArrayTexts(iunit, present, haveTime, texts, kind, errstr)) return;
            break;
        }

        if (k == FileKind::Unformatted) {
            char first[4];
            const int status = platform::readRecord(iunit, first);
            const std::string_view head(first, 4);
            if (status == 0 && head == "XXCR") {
                k = FileKind::Header;  // a Header Array file after all
                continue;
            }
            // A first record that can't be read or is not "CREI" only means that there is no
            // information. The loop ends with present false and the file is rewound.
            if (status != 0 || head != "CREI") break;
            char blanks[4];
            // Four items are the blanks and three texts, as wrcref writes them. Three items are
            // the same record without the time.
            auto readTexts = [&](int items) {
                if (items == 4) {
                    return platform::readRecordParts(iunit, {std::span<char>(blanks),
                                                             textBytes(texts.text(1)),
                                                             textBytes(texts.text(2)),
                                                             textBytes(texts.text(3))});
                }
                return platform::readRecordParts(
                    iunit, {std::span<char>(blanks), textBytes(texts.text(1)), textBytes(texts.text(2))});
            };
            // The longer form is tried first. A record without the time has 4 + 2 * 70 = 144
            // characters against 214, so asking it for all four items fails and leads to the
            // second attempt.
            int readStatus = readTexts(4);
            haveTime = readStatus == 0;
            // End of file means that there is no second record at all, so it is not tried again
            // but reported below.
            if (readStatus != 0 && !platform::isEndOfFile(readStatus)) {
                // A record of three items: read it again as such.
                texts = CreationTexts();
                // The failed read has moved the file, so it goes back to the start and passes over
                // "CREI" again to stand before the texts.
                qvrew(iunit, errstr);
                if (failedWithTrace(errstr, "RCREPW")) return;
                char again[4];
                if (platform::readRecord(iunit, again) != 0 ||
                    std::string_view(again, 4) != "CREI") {
                    failHere(errstr, "E-Expected CREI", "RCREPW", true);
                    return;
                }
                readStatus = readTexts(3);
            }
            if (readStatus != 0) {
                readFailed(kind, true, readStatus, errstr);
                return;
            }
            // The second record must begin with the blanks that wrcref puts there; anything else
            // is an error even though the texts were read.
            tsteqc(std::string_view(blanks, 4), "    ", "E 3 210", errstr);
            if (failedWithTrace(errstr, "RCREPW")) return;
            present = true;
            rewindAfter = false;
            break;
        }

        // A text file: "CREI", then the program and release lines.
        std::array<char, 4> first{};
        bool longer = false;
        if (platform::readLine(iunit, first, longer) != 0 ||
            std::string_view(first.data(), 4) != "CREI") {
            break;
        }
        // Only program and release follow in a text file, so haveTime keeps its first value of
        // false.
        for (int n = 1; n <= 2; ++n) {
            const int status = platform::readLine(iunit, textBytes(texts.text(n)), longer);
            if (status != 0) {
                readFailed(kind, true, status, errstr);
                return;
            }
        }
        present = true;
        rewindAfter = false;
        break;
    }

    // Done before report is looked at, so the position of the file does not depend on whether the
    // caller wants the echo.
    if (rewindAfter) {
        qvrew(iunit, errstr);
        if (failedWithTrace(errstr, "RCREPW")) return;
    }
    if (!report) return;

    if (!present) {
        qvtog('u', dest, R"(\n !  (There is no CREATION information on this file.)\n)", R"(\x)",
              R"(\x)", " ", " ", " ", 0, 0, 0.0f, 0.0f, errstr);
        failedWithTrace(errstr, "RCREPW");
        return;
    }
    // A single blank stands in for the time when the file had none.
    const std::string_view time = haveTime ? texts.view(3) : std::string_view(" ");
    qvtog('u', dest, R"(\n !  This file was created %t by the program\n !    %t)", R"(\x)", R"(\x)",
          time, texts.view(1), " ", 0, 0, 0.0f, 0.0f, errstr);
    if (failedWithTrace(errstr, "RCREPW")) return;
    qvtog('u', dest, R"(\n !  which accesses some of the routines in the )",
          R"(QOLVENT software release\n !    %t\n)", R"(\x)", texts.view(2), " ", " ", 0, 0, 0.0f,
          0.0f, errstr);
    failedWithTrace(errstr, "RCREPW");
}

// Writes the program and release version integers at XXPR.
void qvwpri(int unit, CharField errtxt) {
    FixedString release(services::kReleaseLineLength);
    relinf(release, errtxt);
    if (failedWithTrace(errtxt, "QVWPRI")) return;
    int program = 0;
    services::qvpvi(program);
    // The program version comes first and the release version second. The text fetched by relinf
    // is not written.
    const std::array<int, 2> versions{program, services::runInt(14)};
    putiv(unit, "XXPR", versions, 2, 1, 2, 1, "Program and QOLVENT Release version integers", errtxt);
    failedWithTrace(errtxt, "QVWPRI");
}

// Writes a time-and-date stamp at a header.
void wrtmdt(int unit, std::string_view kind, std::string_view tmdate, std::string_view header,
            std::string_view longName, CharField errtxt) {
    // The length must match exactly, because putcv below is told to take kStampLength characters
    // from tmdate.
    if (tmdate.size() != kStampLength) {
        failHere(errtxt, "E-Unexpected TMDATE length", "WRTMDT", true);
        return;
    }
    const FileKind k = kindOf(kind);
    // The unformatted form is a character array of one string on a Header Array file. The word
    // "header" itself is refused further down.
    if (k == FileKind::Unformatted) {
        putcv(unit, header, CharArrayView{tmdate.data(), kStampLength, 1}, 1, 1, 1,
                           static_cast<int>(kStampLength), longName, errtxt);
        failedWithTrace(errtxt, "WRTMDT");
        return;
    }
    if (k != FileKind::Formatted) {
        failHere(errtxt, "E-Unexpected FILTYP", "WRTMDT", true);
        return;
    }
    // Two lines, header first and stamp second. rdtmdt looks for the first and takes the line
    // after it.
    for (std::string_view line : {header, tmdate}) {
        const int status = platform::writeLine(unit, line);
        if (status != 0) {
            qvwerr(unit, status, errtxt);
            peretm("WRTMDT", errtxt);
            return;
        }
    }
}

// Reads a time-and-date stamp at a header.
void rdtmdt(int unit, std::string_view kind, std::string_view header, bool& found,
            CharField tmdate, CharField longName, CharField errtxt) {
    found = false;
    if (tmdate.size() != kStampLength) {
        failHere(errtxt, "E-Unexpected TMDATE length", "RDTMDT", true);
        return;
    }
    // These marks stay in place when no stamp is found. For a text file longName keeps "?" in any
    // case, as no long name is stored there.
    tmdate.assign("??");
    longName.assign("?");
    const FileKind k = kindOf(kind);
    if (k == FileKind::Unformatted) {
        // A header that is not there is no error: the routine returns with found false and errtxt
        // as it stands.
        ps4bfsbs(unit, header, found, errtxt);
        if (failedWithTrace(errtxt, "RDTMDT") || !found) return;
        getcvc(unit, header, CharArrayRef{tmdate.data(), kStampLength, 1},
                            1, 1, 1, static_cast<int>(kStampLength), longName, errtxt);
        failedWithTrace(errtxt, "RDTMDT");
        return;
    }
    if (k != FileKind::Formatted) {
        failHere(errtxt, "E-Unexpected FILTYP", "RDTMDT", true);
        return;
    }
    // The header must be shorter than the line buffer: 79 characters pass, 80 are refused.
    if (header.size() >= kTemplateLineLength) {
        failHere(errtxt, "E-TEMPLN too short", "RDTMDT", true);
        return;
    }
    // The search starts from the top wherever the file stood, so stamps can be asked for in any
    // order.
    qvrew(unit, errtxt);
    if (failedWithTrace(errtxt, "RDTMDT")) return;
    std::array<char, kTemplateLineLength> line{};
    bool longer = false;
    for (;;) {
        const int status = platform::readLine(unit, line, longer);
        // Reaching the end here means that the header is not in the file; found stays false and no
        // error is set.
        if (platform::isEndOfFile(status)) return;
        if (status != 0) {
            qvrerr(unit, status, errtxt);
            peretm("RDTMDT", errtxt);
            return;
        }
        if (equalPadded(std::string_view(line.data(), line.size()), header)) break;
    }
    // Set before the stamp itself is read, so a failure below returns found true together with an
    // error. End of file counts as a failure at this point, since a header line must be followed
    // by its stamp.
    found = true;
    const int status = platform::readLine(unit, textBytes(tmdate), longer);
    if (status == 0) return;
    services::reportReadFailure(unit, status, errtxt);
    peretm("RDTMDT", errtxt);
}

}  // namespace headerarray
