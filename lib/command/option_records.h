// The shared records that the Command file's option statements own or set:
// the initialisation of new coefficient arrays, the Newton switches and
// their error reports, the BR48 switches, the acceptance of shock
// statements for a variable with no exogenous component, and the
// assertion settings with the assert-fail file.
//
// Members are numbered as the records number them (from 1); each member's
// comment begins with its number. Every member is zero, false or blank when
// the program is loaded; setOptionRecordStartValues gives them the values a
// run starts with.
#pragma once

#include <cstddef>
#include <cstdint>

#include "services/fixed_text.h"

namespace command {

// zgincf: how newly allocated coefficient arrays are initialised.
struct CoefficientInitialisation {
    // 1: initialise each newly allocated coefficient array.
    bool Initialise = false;
    // 2: the value to initialise with.
    float Value = 0.0f;
};
inline CoefficientInitialisation zgincf;

// newtl: the Newton switches.
struct NewtonSwitches {
    // 1: a Newton correction is added to the shock values (the Newton
    // questions are asked).
    bool CorrectionAdded = false;
    // 2: Newton's method chosen at the options menu.
    bool ChosenAtMenu = false;
    // 3: Newton's method chosen in the Command file ("NWT = yes ;").
    bool ChosenInCommandFile = false;
    // 4: the method is Newton's.
    bool MethodIsNewton = false;
};
inline NewtonSwitches newtl;

// newtc: the answer of the Newton-shock statement: 'c' a Newton correction
// is added to the shock values for each Euler step, 'u' the usual shock
// values.
inline char newtc = ' ';

// newti: the Newton step counts (both at least 0).
struct NewtonSteps {
    // 1: Newton steps per Euler step.
    std::int32_t StepsPerEuler = 0;
    // 2: extra Newton steps at the end.
    std::int32_t ExtraStepsAtEnd = 0;
};
inline NewtonSteps newti;

// newtr: only equations whose Newton error exceeds it are reported.
inline float newtr = 0.0f;

// newtrptlog: when Newton errors are reported.
struct NewtonReports {
    // 1: at the start (also switched on by every other reporting choice).
    bool AtStart = false;
    // 2: after each subinterval.
    bool AfterEachSubinterval = false;
    // 3: after the simulation.
    bool AfterSimulation = false;
    // 4: at all stages.
    bool AtAllStages = false;
    // 5: the main program's own mark, read with member 3.
    bool MainProgramMark = false;
};
inline NewtonReports newtrptlog;

// zg48or: "br48 use_original = yes ;", use the original version of the
// BR48 routines.
inline bool zg48or = false;
// zgmkow: select Markowitz pivots in BR48.
inline bool zgmkow = false;

// sh0x: shock statements.
struct ShockStatementSwitches {
    // 1: "shock <x> = select from ..." is accepted for a variable <x> with
    // no exogenous component.
    bool NoneExogenousOk = false;
};
inline ShockStatementSwitches sh0x;

// The length of the assert-fail file's name.
inline constexpr std::size_t kAssertFailNameLength = 512;

// zgbas1: the assertion setting, the counts of assertion failures and the
// assert-fail file, a Header Array file that receives the values involved
// in assertion failures.
struct AssertionSettings {
    // The assert-fail file is open.
    bool Open = false;
    // The number of arrays written to it; the file is kept at the end only
    // when it is positive.
    std::int32_t ArraysWritten = 0;
    // Its name.
    services::FixedString Name{kAssertFailNameLength};
    // The "assertions" setting: 'y' failures are fatal, 'w' they are only
    // warned about, 'n' they are ignored.
    char Assertions = ' ';
    // The number of assertion failures reported one by one.
    std::int32_t ReportedOneByOne = 0;
    // The count of assertion failures.
    std::int32_t FailureCount = 0;
    // Its unit ("ASFLUN").
    std::int32_t Unit = 0;
};
inline AssertionSettings zgbas1;

// Gives every record above the value a run starts with: zgincf
// (true, 0.0), newtc 'c', newti 2 and 4, newtrptlog (true, false, false,
// false, false), and zero, false or blank everywhere else.
void setOptionRecordStartValues();

}  // namespace command
