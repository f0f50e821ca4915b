// The model identification on Solution-type files.
#include "solution_headers/model_identification.h"

#include <array>
#include <cstddef>

#include "headerarray/char_array_ref.h"
#include "headerarray/char_arrays.h"
#include "headerarray/file_style.h"
#include "platform/files.h"
#include "services/close_files.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/text_numbers.h"

namespace closure {

using services::CharField;
using services::failedWithTrace;
using services::FixedString;

namespace {

// Reads a model's name, version number and identifier from a file in one of two layouts. rmodel
// settles the write type, from its argument or from the file, and passes control to readStrings
// for "ha" or readRecord for "4b". Failures come back in the error text, which the caller must
// test before using the results.
constexpr std::string_view kModelTrace = "RMODEL";

// The "ha" form: three strings at MODL.
void readStrings(int unit, CharField model, int& version, CharField ident, CharField errtxt) {
    constexpr int kStrings = 3;
    std::array<char, kStrings * kModelStringLength> strings{};
    // Blanks, not zero bytes, are the filler that the trimming below removes.
    strings.fill(' ');
    const headerarray::CharArrayRef array{strings.data(), kModelStringLength, kStrings};
    FixedString longName(70);
    headerarray::getcvc(unit, "MODL", array, kStrings, 1, kStrings, kModelStringLength, longName, errtxt);
    if (failedWithTrace(errtxt, kModelTrace)) return;

    // Blanks are taken off both ends before conversion, so "  12  " becomes "12".
    std::string_view digits = services::trimRight(array.element(1).view());
    while (!digits.empty() && digits.front() == ' ') digits.remove_prefix(1);
    bool valid = false;
    int value = 0;
    services::qvctai(digits, valid, value, errtxt);
    if (failedWithTrace(errtxt, kModelTrace)) return;
    // A blank version string is refused whatever the conversion reports.
    if (!valid || digits.empty()) {
        services::failHere(errtxt, "E-Problem getting model version number", kModelTrace, true);
        return;
    }
    // The results are set together only now, so a failure above leaves all three unchanged.
    model.assign(array.element(0).view());
    version = value;
    ident.assign(array.element(2).view());
}

// The "4b" form: the record after the record MODL.
void readRecord(int unit, CharField model, int& version, CharField ident, CharField errtxt) {
    FixedString work(4);
    services::posfil(unit, "MODL", work, errtxt);
    if (failedWithTrace(errtxt, kModelTrace)) return;
    // Takes the four characters ahead of the name; they are read to reach it and then dropped.
    std::array<char, 4> lead{};
    std::int32_t value = 0;
    // The parts must stand in the record's order. Name and identifier go straight into the
    // caller's fields, whose sizes fix how many bytes are taken.
    const int status = platform::readRecordParts(
        unit, {std::span<char>(lead), std::span<char>(model.data(), model.size()), platform::itemBytes(value),
               std::span<char>(ident.data(), ident.size())});
    if (status != 0) {
        services::reportReadFailure(unit, status, errtxt);
        services::peretm(kModelTrace, errtxt);
        return;
    }
    // Reached only after a good read, so a failed one leaves VERSION unchanged.
    version = value;
}

}  // namespace

void rmodel(int unit, bool styleKnown, std::string_view style, CharField model, int& version, CharField ident,
            CharField errtxt) {
    FixedString type(2, styleKnown ? style : std::string_view());
    if (!styleKnown) {
        headerarray::qvflwt("rd", unit, type, errtxt);
        if (failedWithTrace(errtxt, kModelTrace)) return;
    }
    if (services::equalPadded(type.view(), "4b")) {
        readRecord(unit, model, version, ident, errtxt);
    } else if (services::equalPadded(type.view(), "ha")) {
        readStrings(unit, model, version, ident, errtxt);
    }
}

}  // namespace closure
