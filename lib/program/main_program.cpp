// The main program's state machine, its way to the error end, and the
// error end itself.
#include "program/main_program.h"

#include <limits>

#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "program/identity.h"
#include "program/main_records.h"
#include "program/normal_end.h"
#include "program/passes.h"
#include "program/run_settings.h"
#include "program/start_up.h"
#include "program/tables_phase.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/io_reports.h"
#include "services/run_end.h"

namespace program {

namespace {

// Thrown by a block to leave for the error end at ENTRY.
struct LeaveForErrorEnd {
    Next entry;
};

}  // namespace

void checkCall() {
    platform::interrupts::check();
    if (services::isError(errorText())) throw LeaveForErrorEnd{Next::ErrorReturned};
}

void say(std::string_view fmt) {
    services::qvto(fmt, errorText());
    checkCall();
}

void say1(std::string_view fmt, std::string_view text, int n) {
    services::qvto1(fmt, text, n, errorText());
    checkCall();
}

void say2(std::string_view f1, std::string_view f2, std::string_view s1, std::string_view s2, int i1, int i2) {
    services::qvto2(f1, f2, s1, s2, i1, i2, errorText());
    checkCall();
}

void say(std::string_view f1, std::string_view f2, std::string_view f3, std::string_view s1, std::string_view s2,
         std::string_view s3, int i1, int i2, float r1) {
    services::qvtog('t', 0, f1, f2, f3, s1, s2, s3, i1, i2, r1, 0.0f, errorText());
    checkCall();
}

void ownError(std::string_view text) {
    errorText().assign(text);
    throw LeaveForErrorEnd{Next::OwnError};
}

void internalError(std::string_view text) {
    errorText().assign(text);
    throw LeaveForErrorEnd{Next::InternalError};
}

// Each report sets its own error text.
void endOfFileError(int unit) {
    services::qveofe(unit, errorText());
    throw LeaveForErrorEnd{Next::OwnError};
}

void readError(int unit, int status) {
    services::qvrerr(unit, status, errorText());
    throw LeaveForErrorEnd{Next::OwnError};
}

void writeError(int unit, int status) {
    services::qvwerr(unit, status, errorText());
    throw LeaveForErrorEnd{Next::OwnError};
}

void allocationError(int status) {
    services::qvaerr(status, errorText());
    throw LeaveForErrorEnd{Next::OwnError};
}

int allocatable(std::int64_t n) {
    if (n > std::numeric_limits<std::int32_t>::max()) allocationError(platform::kStatusAllocFailed);
    return static_cast<int>(n);
}

void deallocationError(int status) {
    services::qvderr(status, errorText());
    throw LeaveForErrorEnd{Next::OwnError};
}

namespace {

// A signal acted on inside a block: the run goes to the error end as with
// an error the main program found itself, with the signal's name in the
// error text.
Next interrupted(const platform::interrupts::Interrupted& signal) {
    errorText().assign("E-Run interrupted by signal " + platform::interrupts::signalName(signal.signal));
    return Next::OwnError;
}

}  // namespace

Next runBlock(Block block, Next next) {
    try {
        const platform::interrupts::Armed armed;
        block();
    } catch (const LeaveForErrorEnd& leave) {
        return leave.entry;
    } catch (const platform::interrupts::Interrupted& signal) {
        return interrupted(signal);
    }
    return next;
}

Next runBranch(Branch branch) {
    try {
        const platform::interrupts::Armed armed;
        return branch();
    } catch (const LeaveForErrorEnd& leave) {
        return leave.entry;
    } catch (const platform::interrupts::Interrupted& signal) {
        return interrupted(signal);
    }
}

void errorEnd(Next entry) {
    const services::CharField err = errorText();
    // The report file names the LOG file unless the command line named it
    // or the start-up LOG has ended.
    if (!zgmain.switches.LOGNOTED) services::qvlfrp(err);
    if (entry == Next::ErrorReturned) {
        services::peret(kProgramKind);
    } else {
        if (entry == Next::InternalError) services::qvpger(0);
        services::peretm(kProgramKind, err);
    }
    // With the error text set, the closing routines close what they can and
    // leave the text as it is; the scratch files the run made are deleted,
    // as at a normal end.
    deleteElementScratchFile();
    if (zgmain.switches.TABLESDONE) closeDataFiles();
    closeMainFiles();
}

Next step(Next state) {
    switch (state) {
        case Next::StartUp:
            return runBlock(startUp, Next::ModelTables);
        case Next::ModelTables:
            return runBlock(modelTables, Next::RunSettings);
        case Next::RunSettings:
            return runBlock(runSettings, Next::Solutions);
        case Next::Solutions:
            return runBlock(setUpSolutions, Next::Solution);
        case Next::Solution:
            return runBranch(beginSolution);
        case Next::PassLoop:
            return runBranch([] {
                beginPassLoop();
                return makePass();
            });
        case Next::ExtraPass:
            return runBranch(makePass);
        case Next::Preparation:
            return runBlock(prepareAfterPreliminaryPass, Next::LoopTests);
        case Next::LoopTests:
            return runBranch(testLoops);
        case Next::NormalEnd:
            return runBlock(normalEnd, Next::Stop);
        case Next::ErrorReturned:
        case Next::InternalError:
        case Next::OwnError:
            errorEnd(state);
            return Next::Stop;
        case Next::Stop:
            break;
    }
    return Next::Stop;
}

void runUntilStop(Next state) {
    while (state != Next::Stop) state = step(state);
}

void zgprog() {
    platform::interrupts::installHandlers();
    runUntilStop(Next::StartUp);
    services::qvstop(errorText());
}

}  // namespace program
