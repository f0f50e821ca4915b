// Failures put down to what a file holds.
#include "services/file_contents.h"

#include <algorithm>

#include "platform/files.h"
#include "services/error_return.h"
#include "services/io_reports.h"
#include "services/line_writer.h"

namespace services {

namespace {

// A text set by a failed check from its label: "E--TYPE: ..." or "E- TYPE:...".
bool checkLabelText(std::string_view text) { return text.starts_with("E--TYPE:") || text.starts_with("E- TYPE:"); }

}  // namespace

std::string shortFileName(int unit) {
    // Unit 0 counts as no file, so it gives "unit 0" without asking the platform.
    if (unit == 0 || !platform::unitConnected(unit)) return "unit " + std::to_string(unit);
    const std::string name = platform::unitFileName(unit);
    const std::size_t slash = name.find_last_of('/');
    return slash == std::string::npos ? name : name.substr(slash + 1);
}

// Padding is dropped before the closing parenthesis. Unlike peretm, no width limit applies here.
void showErrorText(std::string_view errtxt) {
    std::string line = "  (";
    line.append(trimRight(errtxt));
    line.push_back(')');
    toTerminal(line);
}

void reportFileContents(int unit, std::string_view where, CharField errtxt) {
    // Lets callers call this without testing for an error first.
    if (!isError(errtxt)) return;
    const std::string name = unit != 0 && platform::unitConnected(unit) ? platform::unitFileName(unit)
                                                                          : "on unit " + std::to_string(unit);
    const std::string_view place = trimRight(where);
    // The check's label, which the text that replaces it no longer shows.
    const bool checked = checkLabelText(errtxt.view());
    // Has to come before the assignment below, which overwrites the label. A text that is not a
    // label is kept and shown once, at the end.
    if (checked) showErrorText(errtxt.view());
    toTerminal("");
    toTerminal(" %% The contents of the file '" + name + "'");
    toTerminal(place.empty() ? std::string("  are not as expected.")
                             : "  are not as expected (" + std::string(place) + ").");
    // The new text still begins with "E", so callers further up go on seeing a failure. The short
    // name helps it fit the field, which cuts what is too long.
    if (checked) errtxt.assign("E-Unexpected contents of " + shortFileName(unit));
    showErrorText(errtxt.view());
}

void reportFilesDisagree(int unit1, int unit2, std::string_view where, std::string_view trace, CharField errtxt) {
    if (unit2 == 0 || !platform::unitConnected(unit2)) {
        // Set first because reportFileContents does nothing without an error. This text is not a
        // check label, so it passes through unchanged.
        errtxt.assign("E-Unexpected contents of " + shortFileName(unit1));
        reportFileContents(unit1, where, errtxt);
        // peret, not peretm: the error text has just been shown.
        if (!trace.empty()) peret(trace);
        return;
    }
    toTerminal("");
    toTerminal(" %% The contents of the files '" + platform::unitFileName(unit1) + "'");
    toTerminal("  and '" + platform::unitFileName(unit2) + "'");
    const std::string_view place = trimRight(where);
    toTerminal(place.empty() ? std::string("  do not agree.") : "  do not agree (" + std::string(place) + ").");
    errtxt.assign("E-" + shortFileName(unit1) + " and " + shortFileName(unit2) + " disagree");
    // With an empty TRACE the text is only stored in ERRTXT, not written here.
    if (!trace.empty()) peretm(trace, errtxt.view());
}

bool modelName(std::string_view name, bool letterFirst) {
    // Only trailing blanks are dropped, so "AB C" is refused for its inner blank, and an all-blank
    // name fails the next test.
    const std::string_view n = trimRight(name);
    if (n.empty()) return false;
    const auto letter = [](unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); };
    const auto digit = [](unsigned char c) { return c >= '0' && c <= '9'; };
    // "1A" and "_X" pass only when LETTERFIRST is false.
    if (letterFirst && !letter(static_cast<unsigned char>(n[0]))) return false;
    return std::all_of(n.begin(), n.end(), [&](char ch) {
        const auto c = static_cast<unsigned char>(ch);
        return letter(c) || digit(c) || c == '_' || c == '@';
    });
}

std::string printable(std::string_view text) {
    std::string shown(trimRight(text));
    for (char& c : shown) {
        const auto code = static_cast<unsigned char>(c);
        if (code < 32 || code > 126) c = '?';
    }
    return shown;
}

bool checkNameRead(std::string_view kind, std::string_view name, bool letterFirst, std::string_view trace,
                   CharField errtxt) {
    if (modelName(name, letterFirst)) return true;
    const std::string what = std::string(kind) + " name";
    // A blank name gets its own message, as quoting it would show nothing between the quotes.
    if (trimRight(name).empty()) {
        toTerminal(" %% The " + what + " is blank.");
    } else {
        toTerminal(" %% The " + what + " '" + printable(name) + "' is not allowed:");
        toTerminal(letterFirst ? "  names begin with a letter and hold only letters, digits, \"_\" and \"@\"."
                               : "  names hold only letters, digits, \"_\" and \"@\".");
    }
    // No internal-error advice, since the fault lies in the name read. For the kind "set" the text
    // becomes "E-Illegal set name".
    failHere(errtxt, "E-Illegal " + what, trace, false);
    return false;
}

// Runs on every return from the reader, after any trace lines written before that return. The
// error field is a view of the caller's storage, which must outlive this object.
FileBeingRead::~FileBeingRead() { report(); }

void FileBeingRead::report() {
    // A reader writes messages to the LOG as it goes; a failed write of one
    // (a full disk, a file-size limit) says nothing of the file being read.
    if (unit_ == 0 || !isError(err_) || isWriteError(err_.view())) return;
    reportFileContents(unit_, where_, err_);
    // Keeps the destructor from reporting again after an explicit call; a later reading() with a
    // nonzero unit makes a new report possible.
    unit_ = 0;
}

}  // namespace services
