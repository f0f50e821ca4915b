// The extra-action dispatcher and the subset KIND record.
#include "statements/extra_actions.h"

#include <string_view>

#include "platform/interrupts.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "statements/header_transfers.h"
#include "statements/set_executor.h"
#include "tables/set_records.h"
#include "tables/set_support.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace statements {

using services::CharField;
using services::failedWithTrace;
using services::failHere;

namespace {

// The KIND record's length: 4 blanks, SSNO, the set type, the set number
// and the kind letter.
constexpr std::size_t kKindRecordLength = 14;

// The subset action: the KIND record, then the subset record read by the
// reader of its kind (always as "rv": the EXS file's records carry no
// tags). SSNO is checked against the subset tables before the readers
// index them with it.
void subsetAction(ExtraActionContext& c, CharField errmes) {
    constexpr std::string_view kTrace = "ZGDEAC";
    std::int32_t ssno = 0, setnum = 0;
    char settp = ' ', kind = ' ';
    zgrssi(c.unit, false, ssno, settp, setnum, kind, errmes);
    if (failedWithTrace(errmes, kTrace)) return;
    c.objno = ssno;
    tables::RunTables& r = tables::rvinc5;
    tables::SubsetMappings& s = tables::rvinc6;
    if (!tables::detail::within(ssno, 1, r.MMNSS, "E 3 110", "E 3 120", kTrace, errmes)) return;
    ReadWriteContext& x = c.readWrite;
    if (kind == 'C') {
        tables::zgssc("rv", c.unit, c.fstpas, r.MMNSS, ssno, r.ssmpst, setnum, 0, 0, r.MMNST, r.ssz, s.DSSMP, "DSSMP",
                      s.ssmp, errmes);
    } else if (settp == 'n') {
        const tables::ElementNames& e = tables::rvinc3;
        tables::zgniss("rv", c.unit, ssno, s.DSSMP, s.ssmp, r.MMNST, r.stnm, r.ssz, r.szub, r.elad, e.MMEL, e.stel,
                       r.MMNFL, r.afn, r.afs, x.readFile, x.readColumn, x.readUnit, c.fstpas, r.MMNSS, r.ssmpst, errmes);
    } else if (settp == 'i') {
        const tables::ElementNames& e = tables::rvinc3;
        tables::zgiss("rv", c.unit, ssno, r.MMNSS, r.ssios, r.MMNST, r.ssz, r.stist, r.elad, e.MMEL, e.stel, c.fstpas,
                      errmes);
    } else {
        failHere(errmes, "E-Unexpected SETTP", kTrace, true);
        return;
    }
    failedWithTrace(errmes, kTrace);
}

// The set action of the interpreter.
void setAction(ExtraActionContext& c, CharField errmes) {
    tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& m = tables::rvinc1;
    tables::SubsetMappings& s = tables::rvinc6;
    ReadWriteContext& x = c.readWrite;
    int setno = 0;
    zgst(c.caller, c.unit, setno, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm, r.stelst, r.sttp, r.MMNFL,
         r.afn, r.afs, x.readFile, x.readColumn, x.readUnit, c.fstpas, m.MMNCS, m.cswkst, m.cspostsim, m.MMNVC,
         m.vcwkst, s.DSSMP, s.ssmp, r.MMNSS, r.ssmpst, c.sertab, errmes);
    c.objno = setno;
}

// The transfer action, with the caller code "rv" (no tag).
void transferAction(ExtraActionContext& c, CharField errmes) {
    ReadWriteContext& x = c.readWrite;
    x.recordUnit = c.unit;
    TransferContext t;
    // The units, open files and columns are the read/write context's; the
    // transfer hands back the files it opened.
    static_cast<DataFileContext&>(t) = x;
    t.caller = "rv";
    t.doWrites = c.doWrites;
    t.doUpdates = c.doUpdates;
    t.firstPass = c.fstpas;
    t.echo = c.echo;
    // Taken back also when a signal ends the transfer, so that the error
    // end closes the files it opened.
    const platform::interrupts::TakeBack takeBack([&] { static_cast<DataFileContext&>(x) = t; });
    zgtrhd(t, errmes);
}

}  // namespace

void zgrssi(int unit, bool peek, std::int32_t& ssno, char& settp, std::int32_t& setnum, char& kind,
            CharField errmes) {
    constexpr std::string_view kTrace = "ZGRSSI";
    tables::detail::RecordFields record;
    if (!record.read(unit, kKindRecordLength, kTrace, errmes)) return;
    ssno = record.integer();
    settp = record.text(1)[0];
    setnum = record.integer();
    kind = record.text(1)[0];
    if (!peek) return;
    services::qvbsp(unit, 1, errmes);
    failedWithTrace(errmes, kTrace);
}

void zgdeac(ExtraActionContext& c, CharField errmes) {
    constexpr std::string_view kTrace = "ZGDEAC";
    const std::string_view caller = std::string_view(c.caller).substr(0, 2);
    const std::string_view actp = c.actp;
    if (caller == "zg" && actp != "ss" && actp != "tr") {
        failHere(errmes, "E-CALLER=zg. Unexpected ACTP:" + c.actp, kTrace, true);
        return;
    }
    if (c.lowmem) {
        failHere(errmes, "E-Cannot work when LOWMEM is true", kTrace, true);
        return;
    }
    c.lastac = c.actp;
    if (actp == "3t") {
        ReadWriteContext& x = c.readWrite;
        x.caller = c.caller;
        x.actions = 1;
        x.recordUnit = c.unit;
        zgscrs(x, errmes);
        if (failedWithTrace(errmes, kTrace)) return;
        c.lastac = x.isWrite ? "wr" : "??";
        if (x.isWrite) c.objno = x.writeAction;
        return;
    }
    if (actp == "st") {
        setAction(c, errmes);
        failedWithTrace(errmes, kTrace);
        return;
    }
    if (actp == "ss") {
        subsetAction(c, errmes);
        return;
    }
    if (actp == "tr") {
        transferAction(c, errmes);
        failedWithTrace(errmes, kTrace);
        return;
    }
    failHere(errmes, "E-Unexpected ACTP", kTrace, true);
}

}  // namespace statements
