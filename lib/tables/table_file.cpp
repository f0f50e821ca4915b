// The readers of the Auxiliary Table file.
#include "tables/table_file.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "headerarray/char_array_ref.h"
#include "headerarray/char_arrays.h"
#include "headerarray/matrices.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/file_contents.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/store_array.h"
#include "stores/value_stores.h"

namespace tables {

using services::CharField;
using services::clampToInt;
using services::failedWithTrace;
using services::FixedString;

namespace {

constexpr std::size_t kStampLength = 40;

// Reads headers of the Table file into the tables, each array declared with
// the size it was allocated with, and checks what was read; every call
// answers false after a failure, with the trace of the routine written. A
// failure is put down to the file, at the header read last.
class TableReader {
public:
    TableReader(int unit, std::string_view trace, CharField errtxt)
        : unit_(unit), trace_(trace), err_(errtxt), blame_(errtxt) {}

    // N strings of the array's length at HEADER into A from element 1.
    template <std::size_t Length>
    bool texts(std::string_view header, const TextArray<Length>& a, int n) {
        at(header);
        const headerarray::CharArrayRef ref{a.chars().data(), Length, a.size()};
        headerarray::getcvc(unit_, header, ref, clampToInt(static_cast<std::int64_t>(a.size())), 1, n,
                            static_cast<int>(Length), longName_, err_);
        return !failedWithTrace(err_, trace_);
    }
    // The one string at HEADER, of VALUE's length, into VALUE.
    bool single(std::string_view header, FixedString& value) {
        at(header);
        const headerarray::CharArrayRef ref{value.field().data(), value.size(), 1};
        headerarray::getcvc(unit_, header, ref, 1, 1, 1, static_cast<int>(value.size()), longName_, err_);
        return !failedWithTrace(err_, trace_);
    }
    // An R x C matrix at HEADER into the leading part of the D1 x D2
    // matrix VALUES.
    bool matrix(std::string_view header, std::span<std::int32_t> values, std::int64_t d1, std::int64_t d2, int r,
                int c) {
        at(header);
        headerarray::getimc(unit_, header, values, clampToInt(d1), clampToInt(d2), r, c, longName_, err_);
        return !failedWithTrace(err_, trace_);
    }
    // N integers (an N x 1 matrix) at HEADER into A from element 1.
    bool integers(std::string_view header, const NumberArray<std::int32_t>& a, int n) {
        return matrix(header, a.values(), a.extent(1), 1, n, 1);
    }
    // N 4-byte logicals (an N x 1 integer matrix) at HEADER into A.
    bool logicals(std::string_view header, const NumberArray<Logical4>& a, int n) {
        std::vector<std::int32_t> values(a.size());
        if (!matrix(header, values, a.extent(1), 1, n, 1)) return false;
        for (std::size_t i = 0; i < values.size(); ++i) a[i] = values[i] != 0;
        return true;
    }
    // The one value of a 1 x 1 matrix at HEADER.
    bool single(std::string_view header, std::int32_t& value) {
        return matrix(header, std::span<std::int32_t>(&value, 1), 1, 1, 1, 1);
    }

    // Entries 1 to N of A within LOW to HIGH; the labels of the two bounds.
    bool within(const NumberArray<std::int32_t>& a, int n, int low, int high, std::string_view lowLabel,
                std::string_view highLabel) {
        for (int i = 1; i <= n; ++i) {
            if (!notAbove(low, a(i), lowLabel) || !notAbove(a(i), high, highLabel)) return false;
        }
        return true;
    }
    // Entries 1 to N of A are counts (at least 0) whose sum is TOTAL.
    bool counts(const NumberArray<std::int32_t>& a, int n, int total, std::string_view countLabel,
                std::string_view sumLabel) {
        std::int64_t sum = 0;
        for (int i = 1; i <= n; ++i) {
            if (!notAbove(0, a(i), countLabel)) return false;
            sum += a(i);
        }
        services::tsteqiWide(sum, total, sumLabel, err_);
        return !failedWithTrace(err_, trace_);
    }
    // Entries 1 to N of A (read from HEADER) each one of the letters
    // ALLOWED: a letter that the model's tables do not know would otherwise
    // be taken as one of them; otherwise "E-Unexpected " and the header,
    // after the internal-error advice.
    bool letters(std::string_view header, const TextArray<1>& a, int n, std::string_view allowed) {
        for (int i = 1; i <= n; ++i) {
            if (allowed.find(a(i).view()[0]) != std::string_view::npos) continue;
            services::failHere(err_, "E-Unexpected " + std::string(header), trace_, true);
            return false;
        }
        return true;
    }
    // Entries 1 to N of A are KIND names that the model may have.
    bool names(const TextArray<12>& a, int n, std::string_view kind, bool letterFirst) {
        for (int i = 1; i <= n; ++i) {
            if (!services::checkNameRead(kind, a(i).view(), letterFirst, trace_, err_)) return false;
        }
        return true;
    }
    // A <= B, with the check label LABEL.
    bool notAbove(int a, int b, std::string_view label) {
        services::tstlei(a, b, label, err_);
        return !failedWithTrace(err_, trace_);
    }

    // Sets the echo of Header Array reads off, keeping the setting found.
    bool echoOff() {
        services::qveha(echo_, err_);
        if (failedWithTrace(err_, trace_)) return false;
        services::qvseha("off", err_);
        return !failedWithTrace(err_, trace_);
    }
    // Gives the echo of Header Array reads back the setting found.
    void restoreEcho() {
        services::qvseha(echo_.view(), err_);
        failedWithTrace(err_, trace_);
    }

    CharField err() const { return err_; }

    // A failure from now on is put down to the file at HEADER.
    void at(std::string_view header) { blame_.reading(unit_, "header '" + std::string(header) + "'"); }

private:
    int unit_;
    std::string_view trace_;
    CharField err_;
    services::FileBeingRead blame_;
    FixedString longName_{kLongNameLength};
    FixedString echo_{5};
};

// The position in the argument list of each object's first argument:
// POINTERS(1) = 1, POINTERS(i+1) = POINTERS(i) + ARGUMENTS(i).
void firstArguments(const NumberArray<std::int32_t>& arguments, int n, const NumberArray<std::int32_t>& pointers) {
    if (n < 1) return;
    pointers(1) = 1;
    for (int i = 1; i < n; ++i) pointers(i + 1) = pointers(i) + arguments(i);
}

}  // namespace

void zgcaxd(std::string_view caller, std::string_view axsStamp, CharField axtStamp, int unit,
            std::string_view pgStamp, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGCAXD";
    const std::string_view code = services::trimRight(caller);
    TableReader read(unit, kTrace, errtxt);

    FixedString stamp(kStampLength);
    if (!read.single("DTXT", stamp)) return;
    axtStamp.assign(stamp.view());

    if (!services::equalPadded(axsStamp, stamp.view())) {
        if (code == "zg" || code == "rv") {
            services::qvto(R"(\n \%\% Auxiliary files were created at different times.)", errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            services::qvto2(code == "zg" ? R"(\n AXS file was created %t while)" : R"(\n RVS file was created %t while)",
                            code == "zg" ? R"(\n AXT was created %t.)" : R"(\n RVT was created %t.)", axsStamp,
                            stamp.view(), 0, 0, errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
        }
        services::failHere(errtxt, "E-AX date problem", kTrace, false);
        return;
    }
    if (code != "zg") return;
    if (!services::equalPadded(pgStamp, axsStamp)) {
        services::qvtog('t', 0, R"(\n \%\% Program and Auxiliary files were created at )",
                        R"(different times.\n Program was created %t )", R"(while\n AXS,AXT files were created %t.)",
                        pgStamp, axsStamp, " ", 0, 0, 0.0f, 0.0f, errtxt);
        if (failedWithTrace(errtxt, kTrace)) return;
        services::failHere(errtxt, "E-PG date problem", kTrace, false);
        return;
    }

    // The generation of the library the program was made for.
    if (!read.echoOff()) return;
    FixedString letter(1);
    if (!read.single("90CD", letter)) return;
    switch (letter[0]) {
        case 'y':
            read.restoreEcho();
            return;
        case 'n':
            services::qvto(R"(\n \%\% These Auxiliary files were written by an older generation of ZEMLO)", errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            services::qvto(R"(\n   than the QOLVENT library this program is linked with.)", errtxt);
            if (failedWithTrace(errtxt, kTrace)) return;
            services::failHere(errtxt, "E-Mixed generations of ZEMLO and QOLVENT library", kTrace, false);
            return;
        default:
            services::failHere(errtxt, "E-Unexpected CH90CD", kTrace, true);
            return;
    }
}

void zgrxt1(int unit, std::string_view, CharField stamp, int numrig, int numfl, int& nucs, CharField errtxt) {
    constexpr std::string_view kTrace = "ZGRXT1";
    ModelTables& m = rvinc1;
    RunTables& r = rvinc5;
    TableReader read(unit, kTrace, errtxt);
    if (!read.echoOff()) return;

    // The stamp and the action list.
    FixedString fileStamp(kStampLength);
    if (!read.single("DTXT", fileStamp)) return;
    stamp.assign(fileStamp.view());
    const int numig = r.NUMIG;
    if (!read.texts("IGTP", r.igtp, numig) || !read.integers("NCSR", r.ncsrig, numig) ||
        !read.counts(r.ncsrig, numig, numrig, "E 2 110", "E 2 120") || !read.integers("CSRI", r.csrig, numrig) ||
        !read.texts("IGPS", r.igpostsim, numig) || !read.letters("IGPS", r.igpostsim, numig, "yn"))
        return;

    // The coefficients.
    const int numcs = m.NUMCS;
    const int numst = r.NUMST;
    if (numcs > 0) {
        if (!read.texts("CSNM", m.csnam, numcs) || !read.names(m.csnam, numcs, "coefficient", false) ||
            !read.integers("CNIN", m.csnind, numcs) ||
            !read.counts(m.csnind, numcs, m.NCSSTN, "E 2 130", "E 2 140") ||
            !read.integers("CSTN", m.csstn, m.NCSSTN) ||
            !read.within(m.csstn, m.NCSSTN, 1, numst, "E 2 150", "E 2 160"))
            return;
        firstArguments(m.csnind, numcs, m.csstnp);
        // "CSOW" passes through the storage of cstp, filled from "CSTP" below.
        if (!read.texts("CSOW", m.cstp, numcs)) return;
        for (int i = 1; i <= numcs; ++i) {
            const char c = m.cstp(i)[0];
            if (c != 'y' && c != 'n') {
                services::failHere(errtxt, "E-Unexpected CSOW", kTrace, true);
                return;
            }
            m.csow(i) = c == 'y';
        }
        std::int32_t ranges = 0;
        if (!read.texts("CSSM", m.cssmch, numcs) || !read.texts("CSTP", m.cstp, numcs) ||
            !read.letters("CSTP", m.cstp, numcs, "ri") ||
            !read.texts("CSAS", m.csas, numcs) || !read.texts("CSNU", m.csnud, numcs) ||
            !read.integers("CSMD", m.csmpdm, numcs) ||
            !read.within(m.csmpdm, numcs, 0, numst, "E 2 170", "E 2 180") ||
            !read.integers("CSMC", m.csmpcd, numcs) ||
            !read.within(m.csmpcd, numcs, 0, numst, "E 2 190", "E 2 200") || !read.texts("CSIU", m.csiufm, numcs) ||
            !read.integers("CSDI", m.csdif, numcs) || !read.texts("CSLB", m.cslb, numcs) ||
            !read.integers("CSRP", m.csvrp, numcs) || !read.single("TPCR", ranges))
            return;
        m.NumValueRanges = ranges;
        std::int32_t count = 0;
        if (!read.texts("CSRT", m.csvrst, ranges) || !read.single("NUCS", count) ||
            !read.texts("CSPI", m.cspostsim, numcs) || !read.letters("CSPI", m.cspostsim, numcs, "yn"))
            return;
        nucs = count;
    }

    // The sets.
    if (numst > 0) {
        if (!read.texts("STNM", r.stnm, numst) || !read.names(r.stnm, numst, "set", true) ||
            !read.integers("SZUB", r.szub, numst) ||
            !read.integers("ELAD", r.elad, numst) || !read.texts("STLB", r.stlb, numst) ||
            !read.texts("STEH", r.stelhd, numst) || !read.integers("STEF", r.stelfn, numst) ||
            !read.within(r.stelfn, numst, -1, numfl, "E 2 210", "E 2 220") || !read.texts("ELST", r.stelst, numst) ||
            !read.texts("STTP", r.sttp, numst) || !read.integers("STIS", r.stiscn, numst) ||
            !read.integers("STIE", r.stiecn, numst) || !read.integers("STSI", r.stisin, numst) ||
            !read.integers("STEI", r.stiein, numst) || !read.texts("STTM", r.stistm, numst) ||
            !read.texts("STPS", r.stpostsim, numst) || !read.letters("STPS", r.stpostsim, numst, "yn"))
            return;
    }

    // The subsets, whatever their number.
    const int numss = r.NUMSS;
    if (!read.integers("SSLS", r.ssltsn, numss) || !read.within(r.ssltsn, numss, 1, numst, "E 2 230", "E 2 240") ||
        !read.integers("SSBS", r.ssbgsn, numss) || !read.within(r.ssbgsn, numss, 1, numst, "E 2 250", "E 2 260") ||
        !read.integers("SSEF", r.ssenfn, numss) || !read.within(r.ssenfn, numss, -1, numfl, "E 2 270", "E 2 280") ||
        !read.texts("SSEH", r.ssenhd, numss) || !read.texts("SSPS", r.sspostsim, numss) ||
        !read.letters("SSPS", r.sspostsim, numss, "yn"))
        return;

    // The logical files.
    if (numfl > 0) {
        // "FLSM" passes through the storage of flstat, filled from "FLST" below.
        if (!read.texts("FLSM", r.flstat, numfl)) return;
        for (int i = 1; i <= numfl; ++i) r.flsm(i) = r.flstat(i)[0] == 'y';
        if (!read.texts("FLTP", r.fltyp, numfl) || !read.texts("FLST", r.flstat, numfl) ||
            !read.texts("FLFM", r.flfm, numfl) || !read.texts("FLLN", r.fllnam, numfl) ||
            !read.texts("FLAN", r.flanam, numfl) || !read.texts("FLTO", r.fltoo, numfl) ||
            !read.texts("FLSP", r.flspsp, numfl))
            return;
    }
    if (!read.texts("FLUS", r.fludst, clampToInt(std::int64_t{numfl} + 1))) return;

    // The READs, and the coefficient each "rd" action reads into.
    const int numrd = m.NUMRD;
    if (numrd > 0) {
        if (!read.integers("RDFN", m.rdfln, numrd) || !read.within(m.rdfln, numrd, -1, numfl, "E 2 290", "E 2 300") ||
            !read.matrix("RDAG", m.rdarg.values(), m.rdarg.extent(1), m.rdarg.extent(2), numrd, 7) ||
            !read.texts("RDIN", m.rdinit, numrd) || !read.texts("RDHD", m.rdhd, numrd))
            return;
        // The coefficient of each READ, from the references of its action.
        read.at("CSRI");
        int k = 0;
        std::int64_t p = 0;
        for (int i = 1; i <= numig; ++i) {
            if (r.igtp(i).view() == "rd") {
                ++k;
                if (!read.notAbove(k, numrd, "E 2 310") || !read.notAbove(1, r.ncsrig(i), "E 2 320")) return;
                const std::int32_t first = r.csrig(p + 1);
                if (!read.notAbove(1, first, "E 2 330") || !read.notAbove(first, numcs, "E 2 340")) return;
                m.rdcsn(k) = first;
            }
            p += r.ncsrig(i);
        }
    }

    // The TRANSFERs and WRITEs.
    const int numtr = r.NUMTR;
    if (numtr > 0) {
        if (!read.integers("TRF1", r.trfln1, numtr) || !read.within(r.trfln1, numtr, 1, numfl, "E 2 350", "E 2 360") ||
            !read.integers("TRF2", r.trfln2, numtr) ||
            !read.within(r.trfln2, numtr, clampToInt(-std::int64_t{numfl}), numfl, "E 2 370", "E 2 380") || !read.texts("TRHD", r.trhd, numtr))
            return;
    }
    const int numwr = r.NUMWR;
    if (numwr > 0) {
        if (!read.integers("WRFN", r.wrfln, numwr) || !read.within(r.wrfln, numwr, -1, numfl, "E 2 390", "E 2 400") ||
            !read.texts("WRHD", r.wrhd, numwr) || !read.texts("WRVL", r.wrvltp, numwr))
            return;
    }
    read.restoreEcho();
}

void zgrxt2(int unit, std::string_view, bool flag2, bool flag5, int numcmv, CharField errtxt) {
    ModelTables& m = rvinc1;
    TableReader read(unit, "ZGRXT2", errtxt);
    if (!read.echoOff()) return;
    const int numst = rvinc5.NUMST;

    const int numvc = m.NUMVC;
    if (flag2 && numvc > 0) {
        if (!read.texts("VCNM", m.vcnam, numvc) || !read.texts("VCST", m.vcstat, numvc) ||
            !read.integers("VNIN", m.vcnind, numvc) ||
            !read.counts(m.vcnind, numvc, m.NVCSTN, "E 2 510", "E 2 520"))
            return;
        firstArguments(m.vcnind, numvc, m.vcstnp);
        if (!read.integers("VSTN", m.vcstn, m.NVCSTN) ||
            !read.within(m.vcstn, m.NVCSTN, 1, numst, "E 2 530", "E 2 540") || !read.texts("VCPG", m.vcpgch, numvc) ||
            !read.texts("VCLB", m.vclb, numvc) || !read.integers("NCSV", m.ncsmvc, numvc) ||
            !read.integers("CSMV", m.csmvc, numcmv) || !read.logicals("VCLV", m.vclev, numvc) ||
            !read.texts("VCLC", m.vclevc, numvc) || !read.texts("VCTP", m.vctp, numvc))
            return;
        if (flag5 &&
            (!read.texts("CVTP", m.cvctp, m.CondensedCount) || !read.texts("BVTP", m.bvctp, m.NUMBVC)))
            return;
    }

    const int numeq = m.NUMEQ;
    if (flag2 && numeq > 0) {
        if (!read.texts("EQNM", m.eqnam, numeq) || !read.texts("EQLB", m.eqlb, numeq) ||
            !read.texts("EQST", m.eqstat, numeq) || !read.integers("ENIN", m.eqnind, numeq) ||
            !read.counts(m.eqnind, numeq, m.NEQSTN, "E 2 550", "E 2 560"))
            return;
        firstArguments(m.eqnind, numeq, m.eqstnp);
        if (!read.integers("ESTN", m.eqstn, m.NEQSTN) ||
            !read.within(m.eqstn, m.NEQSTN, 1, numst, "E 2 570", "E 2 580") || !read.texts("EQPG", m.eqpgch, numeq))
            return;
    }

    Complementarities& cp = rvcomp;
    if (!read.matrix("CPIN", cp.cpint.values(), 11, cp.cpint.extent(2), 11, cp.NUMCP) ||
        !read.texts("CPCH", cp.cpchar, cp.NUMCP))
        return;
    read.restoreEcho();
}

}  // namespace tables
