// Fuzz target of the Command-file reader and the statement accessors.
//
// Each input is written to a file in a private folder, opened "old",
// "formatted" on a unit of the pool and loaded into the statement store by
// the program's loader (the counting and the storing reading); the extra
// statements are counted. Then, for every stored statement: every word it
// holds (cmgnwc, its words counted first, so no word beyond the last is
// asked for); a word, an integer and a real after its first two words
// (cmpsc, only when the statement it finds holds a word after the value);
// a look-up by its first word (cmgnck); and excerpts at its first, middle
// and last positions (cmsep). After every call that marks statements used,
// their marks are restored, so every statement stays visible to the next
// call. Debug flags 130 (the "path" method) and 81 (the extra-statement
// counts) come from the input's length. Then the extra-statement phase
// (zgpeac) runs on the loaded store with the example's tables (its
// Statement file written at start-up from the model's description); its
// scratch files are named after the input, in the private folder, and
// removed after it; the stand-ins of the statement handlers refuse every
// extra statement with an "E-" text, which passes.
//
// An input passes when every call ends in success or in an "E-" text of
// the system (a "W-" text from the opener included). It fails on a crash,
// a hang, a leak, a sanitizer report, another error text, a stored size
// that differs from the counted one, and on the internal errors that only
// a fault can bring about: the accessors' "E-Word not found" and "E-CMCHPS
// is out of range" (the harness only asks what a statement holds), failed
// checks and capacity checks, and the reader's own internal errors.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "command/statement_accessors.h"
#include "command/statement_store.h"
#include "command/statement_templates.h"
#include "extra/extra_statements.h"
#include "extra/token_stream.h"
#include "fuzz/harness.h"
#include "platform/files.h"
#include "program/records/auxiliary_head.h"
#include "services/basic_settings.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/strings.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "tables/stores/model_tables.h"
#include "tables/stores/run_tables.h"
#include "tests/models/table_setup.h"
#include "tools/auxwrite/description.h"

namespace {

using command::qvcm;
using fuzz_harness::fail;
using fuzz_harness::inputPath;
using fuzz_harness::silence;
using services::FixedString;
using services::isError;

// Error texts that only a fault of the reader or the accessors can give
// while the harness asks only what the statements hold.
constexpr std::array<std::string_view, 9> kInternal = {
    "E-Word not found",
    "E-CMCHPS is out of range",
    "E-Parameter value problem",
    "E-MATCH too short",
    "E-first word of a prototype command not found",
    "E-Word not found in prototype command",
    "E-Word not found in KEYWRD",
    "E-Unexpected LNPOS",
    "E-Unexpected TYPE",
};

// Ends the run unless ERR holds success, an "E-" text that is not an
// internal error, or a "W-" text.
void check(std::string_view what, const FixedString& err) {
    const std::string_view text = err.trimmed();
    if (text.empty() || text.starts_with("W-")) return;
    if (text.starts_with("E--TYPE")) fail(what, text);  // a failed check
    if (std::find(kInternal.begin(), kInternal.end(), text) != kInternal.end()) fail(what, text);
    if (!text.starts_with("E-")) fail(what, text);
}

// The stored size must be the counted one, the statements back to back,
// each ending with its ";".
void checkStore() {
    const int ncm = qvcm.ncm;
    if (qvcm.MMCM != ncm) fail("store", "MMCM differs from the number of statements");
    if (qvcm.MMCMCH != (ncm == 0 ? 0 : qvcm.cmen[static_cast<std::size_t>(ncm - 1)]))
        fail("store", "MMCMCH differs from the characters stored");
    std::int32_t next = 1;
    for (int n = 1; n <= ncm; ++n) {
        const auto i = static_cast<std::size_t>(n - 1);
        if (qvcm.cmst[i] != next || qvcm.cmen[i] < qvcm.cmst[i]) fail("store", "statements not back to back");
        if (qvcm.cmch.data()[qvcm.cmen[i] - 1] != ';') fail("store", "statement without ';'");
        next = qvcm.cmen[i] + 1;
    }
}

// What the harness knows of one statement: its text and its words as
// cmgnwc scans them.
struct Words {
    std::string_view text;
    std::vector<std::string> words;
};

Words wordsOf(int n) {
    Words w;
    const auto i = static_cast<std::size_t>(n - 1);
    const std::int32_t first = std::abs(qvcm.cmst[i]);
    const std::string_view text(qvcm.cmch.data() + first - 1, static_cast<std::size_t>(qvcm.cmen[i] - first + 1));
    w.text = text;
    FixedString err = services::newErrorText();
    for (int pos = 1;;) {
        bool found = false;
        int start = 0, end = 0;
        services::qvgnw3(text, pos, false, " ", true, found, start, end, err);
        check("word count", err);
        if (!found) break;
        w.words.emplace_back(text.substr(static_cast<std::size_t>(start - 1), static_cast<std::size_t>(end - start + 1)));
        pos = end + 1;
    }
    return w;
}

// Calls F, then gives every statement back the used mark it had.
template <class F>
void keepingMarks(F f) {
    const std::vector<std::int32_t> saved(qvcm.cmst.begin(), qvcm.cmst.end());
    f();
    std::copy(saved.begin(), saved.end(), qvcm.cmst.begin());
}

void readStatement(int n, const std::vector<Words>& all) {
    const Words& w = all[static_cast<std::size_t>(n - 1)];
    FixedString word(512);

    // Every word, one after another, and the last one directly.
    int k = 1;
    for (std::size_t i = 0; i < w.words.size(); ++i) {
        FixedString err = services::newErrorText();
        int kafter = 0;
        command::cmgnwc(word, n, k, kafter, 0, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, err);
        check("cmgnwc", err);
        if (isError(err)) return;
        if (word.trimmed() != services::trimRight(std::string_view(w.words[i]).substr(0, 512)))
            fail("cmgnwc", "another word");
        k = kafter;
    }
    if (!w.words.empty()) {
        FixedString err = services::newErrorText();
        int kafter = 0;
        command::cmgnwc(word, n, 1, kafter, static_cast<int>(w.words.size()) - 1, qvcm.MMCMCH, qvcm.cmch,
                        qvcm.MMCM, qvcm.cmst, qvcm.cmen, err);
        check("cmgnwc last", err);
    }

    // The value after the first two words, of each kind. cmpsc reads the
    // first statement that begins with them: asked only when that one
    // begins with them as written (its error marker goes after them) and
    // holds a word after the value unless the value is ";".
    if (w.words.size() >= 3) {
        const std::string phrase = w.words[0] + " " + w.words[1];
        int target = 0;
        keepingMarks([&] {
            FixedString err = services::newErrorText();
            command::cmgnck(phrase, target, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm,
                            err);
            check("cmgnck phrase", err);
        });
        const Words* t = target == 0 ? nullptr : &all[static_cast<std::size_t>(target - 1)];
        const auto beginsWithPhrase = [&](const Words& x) {
            return x.text.size() > phrase.size() && x.text[phrase.size()] == ' ' &&
                   services::equalIgnoringCase(x.text.substr(0, phrase.size()), phrase);
        };
        if (t != nullptr && beginsWithPhrase(*t) && t->words.size() >= 3 &&
            (t->words.size() >= 4 || t->words[2] == ";")) {
            for (std::string_view kind : {"c", "i", "r"}) {
                keepingMarks([&] {
                    FixedString err = services::newErrorText();
                    int found = 0, ivalue = 0;
                    float rvalue = 0.0f;
                    command::cmpsc(phrase, kind, 3, found, word, ivalue, rvalue, qvcm.MMCMCH, qvcm.cmch,
                                   qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm, err);
                    check("cmpsc", err);
                });
            }
        }
    }

    // A look-up by the first word.
    if (!w.words.empty()) {
        keepingMarks([&] {
            FixedString err = services::newErrorText();
            int found = 0;
            command::cmgnck(w.words[0], found, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm,
                            err);
            check("cmgnck", err);
            if (found == 0 && !isError(err)) fail("cmgnck", "a stored statement not found by its first word");
        });
    }

    // Excerpts at the first, middle and last positions.
    const auto i = static_cast<std::size_t>(n - 1);
    const std::int32_t s = std::abs(qvcm.cmst[i]);
    const std::int32_t e = qvcm.cmen[i];
    for (std::int32_t position : {s, s + (e - s) / 2, e}) {
        FixedString err = services::newErrorText();
        command::cmsep("sy", qvcm.MMCM, n, qvcm.cmst, qvcm.cmen, qvcm.MMCMCH, position, qvcm.cmch, err);
        check("cmsep", err);
    }
}

// The example's files.
std::string& exampleStem() {
    static std::string stem;
    return stem;
}

// The extra-statement phase on the loaded store, with the example's tables.
void extraStatements() {
    namespace fs = std::filesystem;
    FixedString err = services::newErrorText();
    int axs = 0;
    services::qvunit("new", axs, err);
    if (platform::openFile(axs, exampleStem() + ".axs", platform::FileKind::Unformatted,
                           platform::OpenStatus::Old) != 0)
        fail("open", exampleStem() + ".axs");
    program::AuxiliaryHead& head = program::auxiliaryHead;
    bool runSwitch = true;
    tables::zgraxs(axs, program::kAuxiliaryVersion, head, runSwitch, err);
    if (!isError(err)) test_models::allocateModelTables(head, err);
    if (isError(err)) fail("the example's tables", err.trimmed());
    platform::closeUnit(axs);
    services::qvunit("end", axs, err);
    services::qvbas1.CmfName.assign(inputPath());
    std::int32_t exs = 0;
    bool exsOpen = false, exsActs = false;
    extra::TokenStore tokens;
    extra::ExtraTables t{tables::rvinc5, tables::rvinc1, qvcm, head.NUMFL, head.NUMRIG, head.Count9, tokens};
    extra::zgpeac(exs, exsOpen, exsActs, head.flag(program::headFlag::kExtraStatements), t, true, 0, err);
    const std::string_view text = err.trimmed();
    if (!text.empty() && !text.starts_with("E-") && !text.starts_with("W-")) fail("zgpeac", text);
    if (exsActs) fail("zgpeac", "an action written by a stand-in");
    if (exsOpen) {
        platform::closeUnit(exs);
        services::qvunit("end", exs, err);
    }
    std::error_code ec;
    const fs::path input(inputPath());
    for (const char* suffix : {".exs", ".inx"}) fs::remove(fs::path(input).replace_extension(suffix), ec);
    test_models::freeModelTables();
    head = program::AuxiliaryHead{};
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("command-file-fuzz", "input.cmf");
    // The example's Auxiliary files, from the model's description, written
    // with the run-control defaults of a run's start.
    fuzz_harness::startInput(nullptr, 0);
    exampleStem() = fuzz_harness::privateFolder() + "/example";
    std::ostringstream why;
    if (auxwrite::describeAndWrite(PULSAR_MODEL, exampleStem(), why) != 0) fail("the example's files", why.str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz_harness::startInput(data, size);
    silence().setInput("");  // the terminal is at its end
    services::zgdebg.fill(0);
    services::debugFlag(130) = static_cast<std::int32_t>(size % 2);
    services::debugFlag(81) = static_cast<std::int32_t>((size / 2) % 2);
    qvcm = command::StatementStore{};

    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    if (isError(err)) fail("qvunit", err.trimmed());
    bool opened = false;
    services::opflpn(unit, inputPath(), "old", "formatted", opened, err);
    check("opflpn", err);

    if (opened) {
        err = services::newErrorText();
        command::loadCommandFile(unit, err);
        check("loadCommandFile", err);
        if (!isError(err)) {
            checkStore();
            int nexfl = 0, nexst = 0, nexss = 0, nexwr = 0, nexds = 0, nexig = 0, nextr = 0;
            keepingMarks([&] {
                command::zgcexs(true, qvcm.MMCMCH, qvcm.cmch, qvcm.MMCM, qvcm.cmst, qvcm.cmen, qvcm.ncm, nexfl,
                                nexst, nexss, nexwr, nexds, nexig, nextr, services::kDebugFlagCount, services::zgdebg,
                                err);
                check("zgcexs", err);
            });
            std::vector<Words> all;
            for (int n = 1; n <= qvcm.ncm; ++n) all.push_back(wordsOf(n));
            for (int n = 1; n <= qvcm.ncm; ++n) readStatement(n, all);
            extraStatements();
        }
    }

    platform::closeUnit(unit);
    FixedString ending = services::newErrorText();
    services::qvunit("end", unit, ending);
    qvcm = command::StatementStore{};
    services::zgdebg.fill(0);
    silence().clear();
    return 0;
}
