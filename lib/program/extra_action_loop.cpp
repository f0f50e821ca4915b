// The extra-action loop.
#include "program/extra_action_loop.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <string_view>

#include "command/run_files.h"
#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "program/passes.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "statements/extra_actions.h"
#include "statements/read_write_executor.h"
#include "statements/set_executor.h"
#include "statements/store_growth.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace program {

namespace {

int exsUnit() { return command::runFileUnit(command::unit::kExs); }

// What the read, write and display executor is handed on this pass: the
// run context of the statement groups, with the records read from the EXS
// file and the writes in update mode due as the pass's writes are.
statements::ReadWriteContext readWriteContext() {
    statements::GroupContext run = groupContext();
    run.UpdateWrites = m().switches.WRITETODO;
    return statements::readWriteContext(run, exsUnit());
}

// What the executor changed of the run context, kept for the rest of the
// run (also when a signal ends the action, so that the error end closes
// the files it opened): the files it opened or closed on the data-file
// units, and the Display file's page number and the lines used on that
// page.
void keepRunContext(const statements::ReadWriteContext& x) {
    command::DataFileUnits& u = m().dataUnits;
    u.LFNORD = x.readFile;
    u.LFNOWR = x.writeFile;
    u.LFFOWR.assign(std::string_view(&x.writeKind, 1));
    zgdspi.Member4 = x.displayMember4;
    zgdspi.Member5 = x.displayMember5;
}

// Reads the next code record: its action code.
std::string readCode() {
    std::array<char, 6> record{};
    const int status = platform::readRecord(exsUnit(), record);
    if (platform::isEndOfFile(status)) endOfFileError(exsUnit());
    if (status != 0) readError(exsUnit(), status);
    return std::string(record.data() + 4, 2);
}

// A check of type 3 on a number read from the EXS file, before it indexes
// a table: no internal-error advice.
void checkRecord(int a, int b, std::string_view label) {
    services::tstlei(a, b, label, errorText());
    if (services::isError(errorText())) ownError(std::string(errorText().trimmed()));
}

// The place of a subset of the extra statements in the subset-mapping
// store, reserved on the pass that forms the subset (the preliminary pass,
// or post-simulation pass 2 for a post-simulation subset) and kept after.
void reserveSubsetPlace() {
    std::int32_t ssno = 0, litsn = 0;
    char settp = ' ', kind = ' ';
    statements::zgrssi(exsUnit(), true, ssno, settp, litsn, kind, errorText());
    checkCall();
    tables::RunTables& r = tables::rvinc5;
    checkRecord(1, ssno, "E 3 110");
    checkRecord(ssno, r.NUMSS, "E 3 120");
    checkRecord(1, litsn, "E 3 130");
    checkRecord(litsn, r.NUMST, "E 3 140");
    if (kind != 'C' && settp != 'n') return;
    if (!statements::reserveSubsetPlace(ssno, litsn, errorText())) allocationError(platform::kStatusAllocFailed);
    checkCall();
}

// A subset or transfer action, through the dispatcher.
void dispatch(const std::string& code) {
    if (code == "ss" && (zgprei.PreliminaryPass || zgpostsim1.Pass2)) reserveSubsetPlace();
    const PassState& s = m().passes;
    const RunSwitches& w = m().switches;
    statements::ExtraActionContext c;
    c.caller = "zg";
    c.unit = exsUnit();
    c.actp = code;
    c.lowmem = head().flag(headFlag::kLowMemory);
    c.readWrite = readWriteContext();
    c.fstpas = s.FSTPAS;
    c.doWrites = w.WRITETODO;
    c.doUpdates = w.WRITETODO;
    c.echo = s.ECHORD;
    c.sertab = m().settings.ZemloElementStyle;
    {
        const platform::interrupts::TakeBack takeBack([&c] { keepRunContext(c.readWrite); });
        statements::zgdeac(c, errorText());
    }
    checkCall();
}

// A read, write or display.
void readWriteDisplay() {
    statements::ReadWriteContext x = readWriteContext();
    {
        const platform::interrupts::TakeBack takeBack([&x] { keepRunContext(x); });
        statements::zgscrs(x, errorText());
    }
    checkCall();
}

// A set: the code record is stepped back over, so that the set executor
// reads it as the tag of the set record.
void runSetAction() {
    services::qvbsp(exsUnit(), 1, errorText());
    checkCall();
    tables::RunTables& r = tables::rvinc5;
    const tables::ModelTables& t = tables::rvinc1;
    tables::SubsetMappings& s = tables::rvinc6;
    command::DataFileUnits& u = m().dataUnits;
    int setno = 0;
    statements::zgst("zg", exsUnit(), setno, r.MMNST, r.NUMST, r.ssz, r.szub, r.stist, r.elad, r.stnm, r.stelst,
                     r.sttp, r.MMNFL, r.afn, r.afs, u.LFNORD, m().passes.RDFSNO, u.RDUN, m().passes.FSTPAS, t.MMNCS,
                     t.cswkst, t.cspostsim, t.MMNVC, t.vcwkst, s.DSSMP, s.ssmp, r.MMNSS, r.ssmpst,
                     m().settings.ZemloElementStyle, errorText());
    checkCall();
}

}  // namespace

void extraActionLoop() {
    const RunSwitches& w = m().switches;
    while (w.EXSACTS) {
        const std::string code = readCode();
        tables::rvinc1.ACTP.assign(code);
        if (code == "ss" || code == "tr") {
            dispatch(code);
        } else if (code == "3t") {
            readWriteDisplay();
        } else if (code == "st") {
            runSetAction();
        } else if (code == "dn") {
            break;
        } else {
            internalError("E-Unexpected ACTP on extra (EXS) file");
        }
    }
    if (!w.SIMPOSS || !m().passes.FSTPAS) return;
    if (!w.SZENDN) internalError("E-Expect SZENDN  true");
    if (w.SIMWANT && !w.SHDONE && !zgpf1.DeleteSolutionFile) internalError("E-Expect SHDONE true");
}

}  // namespace program
