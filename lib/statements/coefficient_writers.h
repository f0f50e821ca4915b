// Writing the values of whole coefficients and variables: one object to a
// Header Array file, a text file, the terminal or the Display file, and the
// coefficient value files (SLC, CVL, UDC, the temporary UDC file and the
// head of the AVC file) that hold every coefficient with the description
// of the model's sets, subsets, reads and coefficients.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "components/component_names.h"
#include "services/fixed_text.h"
#include "textdata/small_writers.h"

namespace statements {

// The set tables of the run (rvinc5 and the element names of rvinc3) as
// the text and display writers read them.
using closure::runSetTables;

// What the writers know of one coefficient or variable: its name and label,
// its arguments' sets and sizes (1 beyond the arguments) and the number of
// its values.
struct WrittenObject {
    bool variable = false;
    int number = 0;
    std::string name;
    std::string label;
    int narg = 0;
    std::array<int, 7> sets{};
    std::array<int, 7> dims{1, 1, 1, 1, 1, 1, 1};
    std::int64_t values = 1;
    bool integer = false;
};

// Describes coefficient ("cs") or variable ("vc") NUMBER from the model
// and set tables; a number, argument count or argument set out of range is
// an internal error traced TRACE. False after a failure.
bool describeObject(std::string_view kind, int number, WrittenObject& object, std::string_view trace,
                    services::CharField errmes);

// Writes VALUES, all the values of OBJECT, to the Header Array file on
// UNIT at HEADER as a real array labelled with its arguments' sets and
// elements, under LONGNAME, in records of at most MMRLR values.
void putLabelledReals(const WrittenObject& object, int unit, std::string_view header, std::string_view longName,
                      int mmrlr, std::span<const float> values, services::CharField errmes);

// Writes all the values of coefficient ("cs") or variable ("vc") NUMBER to
// WRITETO: "har" the Header Array file on UNIT at HEADER, "txt" the text
// file on UNIT, "ter" the terminal, "dsp" the Display file on UNIT.
// CALLER "zg" copies a coefficient's values out of the model first; "rv"
// finds them in the value stores from the coefficient's work position.
// LONGNAME blank: the object's own name (a variable's with its label);
// "%none%": a blank long name. COMMENTS: the comment lines go in front of
// real values written as text. ASREAL writes an integer coefficient as
// real numbers. Variables are written only on post-simulation passes 2
// and 3, from the simulation results.
void zgwcvv(std::string_view caller, std::string_view kind, int number, std::string_view writeTo, int unit,
            std::string_view header, std::string_view longName, bool comments, bool asReal,
            services::CharField errmes);

// What the main program hands to zgwacv besides the shared tables.
struct ValueFileRequest {
    // The caller code ("zg" or "rv"), handed on to zgwcvv.
    std::string_view caller = "zg";
    // The description headers: "all", "notstss", "juststss" or "none".
    std::string_view word = "all";
    // The file: "slc", "udc", "udctmp", "avc" or "top".
    std::string_view kind = "slc";
    // The UDC file's unit (for "udc" and "top") and name (for "udctmp").
    int udcUnit = 0;
    std::string_view udcName;
    // The AVC file's unit (for "avc").
    int avcUnit = 0;
    // The solution number.
    int solution = 1;
    // The last coefficient written, unless EVERYCOEFFICIENT.
    int last = 0;
    // The progress lines of the pass are wanted.
    bool report = false;
    // This is the first pass of the first solution.
    bool firstOfSolution1 = false;
    // The number of complementarities.
    int complementarities = 0;
    // The CVL file is wanted.
    bool cvlWanted = false;
    // Every coefficient is written (LAST becomes their number).
    bool everyCoefficient = false;
};

// Writes the coefficient value file REQUEST asks for from the model, set,
// subset, read and action tables, and closes it when it is complete (an
// SLC or CVL file then marks zgslc1 written).
void zgwacv(const ValueFileRequest& request, services::CharField errmes);

}  // namespace statements
