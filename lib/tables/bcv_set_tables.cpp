// The set and subset tables from an existing BCV file.
#include "tables/bcv_set_tables.h"

#include <string>

#include "solution_headers/element_headers.h"
#include "headerarray/amount_of_data.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "headerarray/header_search.h"
#include "headerarray/matrices.h"
#include "headerarray/record_blocks.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/run_control.h"

namespace tables {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

// A text array as the readers fill it.
template <std::size_t Length>
headerarray::CharArrayRef textsOf(const TextArray<Length>& a) {
    return {a.chars().data(), Length, a.size()};
}

// Reads the NR x 1 integers at HEADER into A, declared with D rows.
bool integers(int unit, std::string_view header, const NumberArray<std::int32_t>& a, int d, int nr,
              std::string_view trace, CharField err) {
    // The header's long name comes back as well; it is received here in 70 characters and dropped.
    FixedString longName(70);
    headerarray::getimc(unit, header, a.values(), d, 1, nr, 1, longName, err);
    return !failedWithTrace(err, trace);
}

// Reads exactly NS strings of length L at HEADER into A, declared with D.
template <std::size_t Length>
bool strings(int unit, std::string_view header, const TextArray<Length>& a, int d, int ns, int l,
             std::string_view trace, CharField err) {
    FixedString longName(70);
    headerarray::getcvc(unit, header, textsOf(a), d, 1, ns, l, longName, err);
    return !failedWithTrace(err, trace);
}

// The size is taken from the header's description and no data is transferred, so this can be asked
// before the tables are large enough to hold the data.
bool sizeAt(int unit, std::string_view header, int& size, std::string_view trace, CharField err) {
    headerarray::hahmd1(unit, header, size, err);
    return !failedWithTrace(err, trace);
}

// The switch is set explicitly both ways, so with ECHO false the echo stays off after the reads.
void echoAfter(bool echo, std::string_view trace, CharField err) {
    services::qvseha(echo ? "on" : "off", err);
    failedWithTrace(err, trace);
}

// The element status letters at ELST: the string-array reader on a file
// written in style "ha", else the blocked records after the header record.
bool statusLetters(int unit, int mmnst, int numstf, const TextArray<1>& stelst, std::string_view trace,
                   CharField err) {
    // The count on the file is checked against NUMSTF before either way of reading, so a file
    // whose ELST disagrees with its other set tables is refused before STELST is touched.
    int n = 0;
    headerarray::rhmd1h(unit, "ELST", n, err);
    if (failedWithTrace(err, trace)) return false;
    if (n != numstf) {
        services::failHere(err, "E-N1/NUMSTF problem", trace, true);
        return false;
    }
    FixedString style(2);
    headerarray::qvflwt("rd", unit, style, err);
    if (failedWithTrace(err, trace)) return false;
    // In style "ha" the letters are ordinary strings of length 1, so the general string reader
    // serves and the work below is not needed.
    if (services::equalPadded(style.view(), "ha")) return strings(unit, "ELST", stelst, mmnst, numstf, 1, trace, err);

    // The blocked reader takes records from the current position, so the file must first be
    // positioned at ELST.
    bool found = false;
    headerarray::ps4bfs(unit, "ELST", found, err);
    if (failedWithTrace(err, trace)) return false;
    if (!found) {
        services::failHere(err, "E-STELST info not available", trace, true);
        return false;
    }
    constexpr std::string_view kBlanks = "    ";
    FixedString buffer(kBlanks.size());
    // N equals NUMSTF on entry, so the comparison after the read fails only when the reader has
    // changed N, that is, when it met another number of letters.
    headerarray::r1c1bd(unit, mmnst, "?MMNST", textsOf(stelst), 1, n, kBlanks, buffer, err);
    if (failedWithTrace(err, trace)) return false;
    if (n == numstf) return true;
    services::failHere(err, "E-N1/NUMSTF problem", trace, true);
    return false;
}

}  // namespace

void zgntb1(int unit, int numst, int numss, int& numstf, int& numssf, int& nssmpf, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGNTB1";
    // The counts are not stored as such. "SSZ " holds one entry per set, "SSIO" one per subset and
    // "SSMP" one per subset-map entry, so the sizes of these headers are the counts.
    if (!sizeAt(unit, "SSZ ", numstf, kTrace, errtxt) || !sizeAt(unit, "SSMP", nssmpf, kTrace, errtxt) ||
        !sizeAt(unit, "SSIO", numssf, kTrace, errtxt))
        return;
    // More sets or subsets on the file than in the model are accepted. With 10 sets in the model,
    // a file with 12 passes here and the caller gets NUMSTF = 12; a file with 8 is refused below.
    if (numstf >= numst && numssf >= numss) return;
    services::qvto1(R"(\n The BCV file you are reading is not compatible %s.)", "the model Auxiliary files", 0,
                    errtxt);
    // Each message is written only while no error is set, so a failed terminal write is what gets
    // reported. The file's count comes first, then the model's, as the text expects; both messages
    // appear when both counts are short.
    if (!services::isError(errtxt) && numst > numstf)
        services::qvto2(" The BCV file has %i sets but the model has %i.", R"(\x)", " ", " ", numstf, numst, errtxt);
    if (!services::isError(errtxt) && numss > numssf)
        services::qvto2(" The BCV file has %i subsets but the model has %i.", R"(\x)", " ", " ", numssf, numss,
                        errtxt);
    if (!services::isError(errtxt))
        services::qvto1(R"(\n Rerun this, creating the Equations and BCV %s.\n)", "files from scratch", 0, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    services::failHere(errtxt, "E-Incompatible BCV file", kTrace, false);
}

void zgrtb1(int unit, int mmnst, int numstf, RunTables& t, int mmnss, int numss, int dssmp, int nssmp,
            const NumberArray<std::int32_t>& ssmp, bool echo, std::int64_t& known, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGRTB1";
    services::qvseha("off", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;

    FixedString buffer(4);
    bool found = false;
    // A file without "VRNO" leaves RELEASE at 0, so it is refused by the same test as one with
    // another number.
    headerarray::psfils(unit, "VRNO", buffer, found, errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    int release = 0;
    if (found) {
        FixedString longName(70);
        headerarray::getimc(unit, "VRNO", std::span<int>(&release, 1), 1, 1, 1, 1, longName, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
    }
    if (release != 2) {
        services::qvto1(R"(\n \%\% This BCV file cannot be used. It must have been\n%s)",
                        "  written by a different release of QOLVENT.", 0, errtxt);
        if (!services::isError(errtxt))
            services::qvto(R"( Rerun this program and create new Equations/BCV files.\n)", errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::failHere(errtxt, "E-Not current BCV file", kTrace, false);
        return;
    }
    int sets = 0, subsets = 0;
    if (!sizeAt(unit, "SSZ ", sets, kTrace, errtxt) || !sizeAt(unit, "SSIO", subsets, kTrace, errtxt)) return;
    // NUMSTF and NUMSS must be the file's own counts, as zgntb1 returned them, not the model's
    // smaller ones. For a file with 12 sets and a model with 10, passing 10 fails here.
    if (sets != numstf || subsets != numss) {
        services::failHere(errtxt, "E-NMSTF/NUMSSF problem", kTrace, true);
        return;
    }
    // With no sets these five reads are skipped; the subset tables below are read whatever the
    // counts.
    if (numstf > 0) {
        // The upper bounds only pass through elad: zgszub checks them there, and zgrtb2 later
        // hands the same array over for the element addresses. So zgszub must run between the two.
        if (!integers(unit, "SZUB", t.elad, mmnst, numstf, kTrace, errtxt) ||
            !integers(unit, "SSZ ", t.ssz, mmnst, numstf, kTrace, errtxt) ||
            !integers(unit, "SIST", t.stist, mmnst, numstf, kTrace, errtxt) ||
            !strings(unit, "STNM", t.stnm, mmnst, numstf, 12, kTrace, errtxt) ||
            !strings(unit, "STTP", t.sttp, mmnst, numstf, 1, kTrace, errtxt))
            return;
    }
    // "SSMS" has one entry more than there are subsets, so ssmpst needs MMNSS + 1 rows where the
    // other subset tables need MMNSS.
    if (!integers(unit, "SSMP", ssmp, dssmp, nssmp, kTrace, errtxt) ||
        !integers(unit, "SSIO", t.ssios, mmnss, numss, kTrace, errtxt) ||
        !integers(unit, "SSMS", t.ssmpst, mmnss + 1, numss + 1, kTrace, errtxt) ||
        !integers(unit, "SSLS", t.ssltsn, mmnss, numss, kTrace, errtxt) ||
        !integers(unit, "SSBS", t.ssbgsn, mmnss, numss, kTrace, errtxt))
        return;
    if (!statusLetters(unit, mmnst, numstf, t.stelst, kTrace, errtxt)) return;
    // Only sets with the letter "k" count towards the element table. Sizes 3, 5 and 2 with letters
    // k, u and k give KNOWN = 5. The sum is kept in 64 bits so that many large sets cannot
    // overflow it.
    known = 0;
    for (int i = 1; i <= numstf; ++i)
        if (t.stelst(i)[0] == 'k') known += t.ssz(i);
    echoAfter(echo, kTrace, errtxt);
}

void zgszub(std::string_view action, int /*mmnst*/, int& numst, int numstf, RunTables& t, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGSZUB";
    if (numstf < numst) {
        services::failHere(errtxt, "E-NUMST,NUMSTF problem", kTrace, true);
        return;
    }
    // Every set is checked, also those whose szub is left alone under "o". An upper bound below
    // the actual size means the file's tables contradict each other.
    for (int i = 1; i <= numstf; ++i) {
        if (t.elad(i) < t.ssz(i)) {
            services::failHere(errtxt, "E-SZUBF/SSZ problem", kTrace, true);
            return;
        }
    }
    // ACTION may come padded with blanks; letter case does matter.
    const std::string_view letter = services::trimRight(action);
    int first = 1;
    // With NUMST = 10 and NUMSTF = 12, "o" sets szub for sets 11 and 12 and keeps the model's
    // values for 1 to 10. When the two counts are equal, "o" changes no entry.
    if (letter == "o") {
        first = numst + 1;
    } else if (letter != "e") {
        services::failHere(errtxt, "E-Unexpected ACTION " + std::string(action), kTrace, true);
        return;
    }
    // All checks are done by now, so a refused call leaves szub and NUMST as they were. NUMST must
    // be raised last, since FIRST is derived from its old value.
    for (int i = first; i <= numstf; ++i) t.szub(i) = t.ssz(i);
    numst = numstf;
}

void zgrtb2(int unit, int mmnst, int numst, RunTables& t, int mmel, const TextArray<12>& stel, bool echo,
            CharField errtxt) {
    constexpr std::string_view kTrace = "ZGRTB2";
    services::qvseha("off", errtxt);
    if (failedWithTrace(errtxt, kTrace)) return;
    bool eladFound = false, found = false;
    int nelt = 0;
    // The sizes and status letters read by zgrtb1 go in with the call, so zgrtb1 must have filled
    // them, and STEL must already be enlarged to hold the known elements.
    closure::rdste2(unit, false, "  ", mmnst, "MMNST", numst, t.ssz.values(), t.elad.values(), eladFound, found,
                    textsOf(t.stelst), mmel, "MMEL", textsOf(stel), nelt, errtxt);
    if (!found) {
        services::failHere(errtxt, "E-RDSTE2:Elements not on BCV file", kTrace, false);
        return;
    }
    echoAfter(echo, kTrace, errtxt);
}

}  // namespace tables
