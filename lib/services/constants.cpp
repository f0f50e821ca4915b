// Built-in constants: two lookup tables searched in order, first match wins.

#include "services/constants.h"

#include <array>

#include "services/error_return.h"
#include "services/formatter.h"

namespace services {

namespace {

struct IntConstant {
    std::string_view key;
    int value;
};

// Integer constants; keys are exact, lower case, with their inner blanks.
constexpr std::array<IntConstant, 16> kIntConstants{{
    {"ff", 12},                         // form feed
    {"mmrli", 8000},                    // integers per Header Array data record
    {"mmrlr", 8000},                    // reals per Header Array data record
    {"mmrlch", 30000},                  // characters per Header Array data record
    {"mmrdr", 200},                     // count limit of the model-table record routines
    {"tab", 9},                         // tab
    {"page width", 80},                 // Display file page width
    {"page length", 58},                // Display file page length
    {"chprl", 4},                       // bytes in one real
    {"chpi", 4},                        // bytes in one integer
    {"machf", 6},                       // significant figures of a real
    {"mxrecl", 32000},                  // longest record in bytes
    {"max read length", 512},           // characters read from one text line
    {"case-sensitive file names", 0},   // file names are not case-sensitive
    {"ctrlz", 26},                      // Control-Z
    {"dirsep", 92},                     // directory separator, the backslash
}};

// The non-printing marker: the one character with code 1.
constexpr char kNonPrinting[] = {'\x01'};

struct TextConstant {
    std::string_view key;
    std::string_view text;
};

constexpr std::array<TextConstant, 5> kTextConstants{{
    {"npch", std::string_view(kNonPrinting, 1)},
    {"max real", "3.39E38"},
    {"min real", "-3.39E38"},
    {"max int", "2147483647"},
    {"min int", "-2147483647"},
}};

}  // namespace

// Gives the integer constant named KEY; an unknown key is a program fault.
void qvbnf1(std::string_view key, int& value, CharField err) {
    for (const IntConstant& c : kIntConstants) {
        if (equalPadded(key, c.key)) {
            value = c.value;
            return;
        }
    }
    failHere(err, "E-Unexpected key", "QVBNF1", true);
}

// Gives the text constant named KEY and its length; an unknown key is reported.
void qvbnfc(std::string_view key, CharField text, int& len, CharField err) {
    for (const TextConstant& c : kTextConstants) {
        if (equalPadded(key, c.key)) {
            text.assign(c.text);
            len = static_cast<int>(c.text.size());
            return;
        }
    }
    qvto1(R"(\n Unexpected KEY '%t'.)", key, 0, err);
    if (failedWithTrace(err, "QVBNFC")) return;
    failHere(err, "E-Unexpected key", "QVBNFC", false);
}

}  // namespace services
