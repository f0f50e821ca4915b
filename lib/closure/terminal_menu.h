// Choosing components at the terminal: the menu of ways of choosing (all,
// none, the macro variables, one, a few or some variables, lists of
// commands, which are available) and the routines that carry out its
// answers.
//
// Every prompt and report is worded from the availability adjective AVADJ
// (the kind of variable offered, such as "endogenous") and the status
// description DESC (the status being given). Answers come from the
// terminal or the Stored-input file; in recovery mode a wrong answer is
// asked for again, otherwise it ends the run. Variables, components and
// positions are 1-based; every routine takes the error text last.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "closure/argument_references.h"
#include "closure/component_choice.h"
#include "services/fixed_text.h"

namespace closure {

// What a terminal chooser works on: the NV variables (names, NCOMP); the
// list capacity MMLIST and its name; the available choice (AVCNT, AVLEN,
// AVLIST); the width LLINEW of a line of output; the availability and
// choice arrays (work space of NTOT characters each); for the dialogue,
// the argument, set and subset tables with the switches saying whether set
// and subset information is there, and a bound on NV (0: none); and, when
// RECORD is on, the order list DVORD (capacity its size, DVLEN entries) of
// the variables chosen.
struct TerminalChooser {
    std::string_view avadj;
    std::string_view desc;
    int nv = 0;
    services::CharArrayView names{};
    std::span<const std::int32_t> ncomp;
    int mmlist = 0;
    std::string_view listName;
    std::span<const std::int32_t> avcnt;
    int avlen = 0;
    std::span<const std::int32_t> avlist;
    int llinew = 79;
    services::CharField avstat{nullptr, 0};
    services::CharField stat{nullptr, 0};
    bool setInfo = false;
    bool subsetInfo = false;
    ArgumentReferenceTables tables{};
    int nvBound = 0;
    bool record = false;
    std::span<std::int32_t> dvord;
    int* dvlen = nullptr;
};

// The chosen choice: the counts CNT(NV), the list (capacity MMLIST) with
// its length LEN, and the TOTAL number of components chosen.
struct ChosenComponents {
    std::span<std::int32_t> cnt;
    int len = 0;
    std::span<std::int32_t> list;
    int total = 0;
};

// chss: shows the menu of the letters CHOICES (from "amn1fsLw"), reads one
// answer, carries it out and repeats until a valid choice is made.
void chss(const TerminalChooser& chooser, std::string_view choices, ChosenComponents& chosen,
          services::CharField errtxt);

// chfew: NUMCHO 1 chooses all components of one variable, NUMCHO 0 of a
// few, typed by name, marked "y" in the choice array with the counts CNT;
// OFF the component offsets. DONE 0 when the user must choose again.
void chfew(const TerminalChooser& chooser, std::span<const std::int32_t> off, std::span<std::int32_t> cnt, int numcho,
           int& done, services::CharField errtxt);

// chsome: asks of every variable with available components whether all,
// some or none of them are chosen.
void chsome(const TerminalChooser& chooser, std::span<const std::int32_t> off, std::span<std::int32_t> cnt, int& done,
            services::CharField errtxt);

// whichc: lists on UNIT (0 the terminal) the available components of every
// variable.
void whichc(int unit, int nv, services::CharArrayView names, std::span<const std::int32_t> ncomp,
            std::span<const std::int32_t> avcnt, std::span<const std::int32_t> avlist, std::string_view avadj,
            int llinew, services::CharField errtxt);

// avlc: the available components of variable IV, whose stretch of the
// available list follows its first POINTER entries.
void avlc(std::string_view avadj, int iv, services::CharArrayView names, std::span<const std::int32_t> ncomp,
          std::span<const std::int32_t> avcnt, std::span<const std::int32_t> avlist, int pointer, int llinew,
          services::CharField errtxt);

// chgcn: asks how many of the AVCOUNT available components of VNAME are to
// be set to DESC and which: NNOM numbers into LIST (capacity MAX, named
// PNAME). DONE 0 when a line of numbers was refused.
void chgcn(std::string_view vname, int avcount, std::string_view desc, std::span<std::int32_t> list, int max,
           std::string_view pname, int llinew, int& nnom, int& done, services::CharField errtxt);

// prcmp: prints LIST(POINTER+1 .. POINTER+COUNT) on UNIT in lines of at
// most LLINEW characters, runs written "M - N".
void prcmp(int unit, std::span<const std::int32_t> list, int count, int pointer, int llinew,
           services::CharField errtxt);

// The one-variable request of a terminal chooser: its variables, texts and
// arrays, availability checked, final letter "y", marker "t"; the caller
// names the variable and the components.
ChoiceRequest terminalRequest(const TerminalChooser& chooser, std::span<const std::int32_t> off,
                              std::span<std::int32_t> cnt);

// The component offsets OFF(v) of the NV variables.
void componentOffsets(int nv, std::span<const std::int32_t> ncomp, std::span<std::int32_t> off);

}  // namespace closure
