// Fuzz target of the extra statements.
//
// The example's tables are loaded once, at start-up, from its Auxiliary
// files (written from the model's description), with its element names on
// the EL2 scratch file, which stays open. Before every input the target
// puts back what an input may change: the set, subset, logical-file,
// write, transfer and action tables with their counts, the number of
// element positions in use (TPSTEL), the EL2 file's names and the shared
// records of the parsers.
//
// The first byte of an input selects what the rest is:
//  - 'b': the text of one statement, stored directly as the keyword
//    "xset", a blank and the raw bytes ("!" and control characters
//    included), its end at the last byte, and read by the tokeniser to its
//    end;
//  - any other byte: a Command file, loaded by the program's loader (a
//    file the loader refuses ends the input); the extra statements are
//    counted; every stored statement whose first word is an extra keyword
//    is made ready as the phase makes it ready and read by the tokeniser
//    to its end, with a trial reading (save, read, go back) after its
//    first token; "xpostsim" statements are then parsed by their parser,
//    and "xfile", "xset", "xsubset", "xwrite", "xdisplay" and "xtransfer"
//    statements by theirs after the phase's check that their table has
//    room, on the example's tables and EL2 file (what they enter stays,
//    for the statements after them); an accepted write or display has its
//    action records written from its token stream onto a scratch EXS
//    file; last, with the tables and the EL2 file put back as they were
//    at start-up, the whole extra-statement phase (zgpeac, the driver
//    with the real handlers) runs over the store. When the phase ends
//    without an error and wrote action records, the main program's
//    extra-action loop reads its EXS file back, with the tables as the
//    phase left them, on a later pass on which nothing is due (not the
//    preliminary pass nor the first full pass, no post-simulation pass,
//    writes and updates not due, every action planned "n"), so that the
//    executors only read their records: an error there, or a record left
//    after "dn", fails the input (the phase's writers and the executors'
//    readers disagree). The phase's scratch files are named after the
//    input, in the private folder, and removed after it.
// The files the target writes are limited to 16 MB and the blocks the
// phase and the loop allocate to 64 MB: a range or product of millions of
// elements ends in a write failure or "E-Insufficient memory", which pass.
// The tokeniser is checked on every token: a kind it may give, a length
// of 1 to 80 (1 and a blank text for the end and for errors), a position
// within the statement, the same tokens after going back, and an end
// within twice as many tokens as the statement has characters.
//
// An input passes when every call ends in success or in an "E-" or "W-"
// text; it fails on a crash, a hang, a leak, a sanitizer report, another
// text, a broken check of the tokeniser, a unit not given back, and the
// texts only a fault can bring about: a report outside the statement
// ("E-CMCHPS is out of range"), a failed check ("E--TYPE") and a lost
// saved position ("E-values not stored").
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "command/run_files.h"
#include "command/statement_store.h"
#include "command/statement_templates.h"
#include "extra/action_writers.h"
#include "extra/extra_statements.h"
#include "extra/file_statements.h"
#include "extra/parser_state.h"
#include "extra/postsim.h"
#include "extra/set_statement.h"
#include "extra/subset_statement.h"
#include "extra/tokeniser.h"
#include "extra/transfer_statements.h"
#include "extra/write_statements.h"
#include "fuzz/example_tables.h"
#include "fuzz/harness.h"
#include "fuzz/model_loading.h"
#include "platform/files.h"
#include "platform/io_status.h"
#include "platform/memory.h"
#include "program/extra_action_loop.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "run_records/shared_records.h"
#include "services/assertions.h"
#include "services/basic_settings.h"
#include "services/close_files.h"
#include "services/debug_options.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/open_files.h"
#include "services/unit_pool.h"
#include "stores/run_tables.h"
#include "tests/command/store_fixture.h"

namespace {

using fuzz_harness::fail;
using fuzz_harness::inputPath;
using services::FixedString;

// The error texts that only a fault can give.
constexpr std::array<std::string_view, 3> kExtraFuzzFaults = {
    "E-CMCHPS is out of range",
    "E-values not stored",
    "E Unit number = 0 for 'b' output in QVTOG",
};

// Ends the run unless ERR holds success, an "E-" text that is not a fault,
// or a "W-" text.
void checkExtra(std::string_view what, std::string_view err) {
    const std::string_view text = services::trimRight(err);
    if (text.empty() || text.starts_with("W-")) return;
    if (text.starts_with("E--TYPE")) fail(what, text);
    if (std::find(kExtraFuzzFaults.begin(), kExtraFuzzFaults.end(), text) != kExtraFuzzFaults.end()) fail(what, text);
    if (!text.starts_with("E-")) fail(what, text);
}

// Ends the run unless COUNT, the count of a table that was BEFORE, is
// NUMBER, the entry the parser WHAT gave, one past BEFORE, or unchanged
// when it gave none (0).
void checkCount(std::string_view what, std::int32_t count, std::int32_t before, int number, std::string_view table) {
    if (count != (number != 0 ? number : before) || (number != 0 && number != before + 1))
        fail(what, "the count of " + std::string(table));
}

// ---- The tokeniser ---------------------------------------------------------

// The INF file of the tokeniser's and parser's own reading, open while
// statements are read outside the phase.
class TokenInfFile {
public:
    TokenInfFile() {
        FixedString err = services::newErrorText();
        services::qvunit("new", unit_, err);
        bool opened = false;
        services::opflpn(unit_, path(), "new", "formatted", opened, err);
        if (!opened) fail("open", path());
        extra::units1.INFUN = unit_;
        extra::pflgl.SEMCHK = true;
        extra::pflgl.ALLOK = true;
        extra::zmsdc2.BracketPostsim = 'n';
        extra::zmsdc2.CurrentPostsim = 'n';
    }
    ~TokenInfFile() {
        FixedString err = services::newErrorText();
        services::clseq(unit_, "delete", err);
        services::qvunit("end", unit_, err);
        fuzz_harness::resetParserRecords();
    }
    TokenInfFile(const TokenInfFile&) = delete;
    TokenInfFile& operator=(const TokenInfFile&) = delete;

private:
    static std::string path() { return fuzz_harness::privateFolder() + "/tokens.inx"; }
    int unit_ = 0;
};

bool sameToken(const extra::Token& a, const extra::Token& b) {
    return a.kind == b.kind && a.position == b.position && a.length == b.length && a.text.view() == b.text.view();
}

// Reads the next token and checks it; false after an error text.
bool nextToken(const extra::StatementContext& c, extra::Token& token) {
    FixedString err = services::newErrorText();
    extra::zmsnt2(c, token, err);
    checkExtra("zmsnt2", err);
    if (services::isError(err)) return false;
    if (std::string_view("ndroqi$fe").find(token.kind) == std::string_view::npos) fail("zmsnt2", "a kind unknown");
    if (token.length < 1 || token.length > static_cast<int>(extra::kTokenTextLength)) fail("zmsnt2", "a length");
    if ((token.kind == 'f' || token.kind == 'e') && (token.length != 1 || !token.text.trimmed().empty()))
        fail("zmsnt2", "the text of an end or error token");
    if (token.position < c.start || token.position > c.end) fail("zmsnt2", "a position outside the statement");
    if (extra::zmsdi.RDCPOS < c.start || extra::zmsdi.RDCPOS > c.end) fail("zmsnt2", "RDCPOS outside the statement");
    return true;
}

// Reads the statement of C to its end, with a trial reading after the
// first token.
void readTokens(const extra::StatementContext& c) {
    const std::int64_t most = 2 * (static_cast<std::int64_t>(c.end) - c.start + 2);
    extra::Token token;
    for (std::int64_t n = 0; n < most; ++n) {
        if (!nextToken(c, token)) return;
        if (token.kind == 'f') return;
        if (n != 0) continue;
        extra::zmssrp();
        const std::int32_t saved = extra::zmsdi.RDCPOS;
        extra::Token trial, again;
        if (!nextToken(c, trial)) return;
        FixedString err = services::newErrorText();
        extra::zmsrrp(err);
        checkExtra("zmsrrp", err);
        if (extra::zmsdi.RDCPOS != saved) fail("zmsrrp", "another position");
        // The trial's token once more; an error token is reported again.
        if (!nextToken(c, again)) return;
        if (!sameToken(trial, again)) fail("zmsrrp", "another token after going back");
        if (again.kind == 'f') return;
    }
    fail("zmsnt2", "no end of the statement");
}

// The action records of an accepted write or display (KEYWORD), whose
// parse gave RESULTS and TOKENS, written onto a scratch EXS file.
void writeActionRecords(std::string_view keyword, const extra::WriteDisplayResults& results,
                        const extra::TokenStore& tokens) {
    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    const std::string path = fuzz_harness::privateFolder() + "/statement.exs";
    bool opened = false;
    services::opflpn(unit, path, "new", "unformatted", opened, err);
    if (!opened) fail("open", path);
    extra::ReadWriteResults p;
    p.firstToken = results.firstToken;
    p.text = results.information.view();
    p.postsim = results.postsim == 'y' ? 'y' : extra::zmsdc2.BracketPostsim;
    p.formLetter = results.formLetter;
    extra::zmcd3t(tables::rvinc5.NUMIG, unit, keyword == "xwrite" ? "wr" : "ds", p, tables::rvinc1, tables::rvinc5,
                  tokens, {}, err);
    checkExtra("zmcd3t", err);
    FixedString own = services::newErrorText();
    services::clseq(unit, "delete", own);
    services::qvunit("end", unit, own);
}

// A WRITE or DISPLAY statement (KEYWORD) parsed in context C, with the
// checks of its counts; an accepted one has its records written.
void parseWrite(const extra::StatementContext& c, std::string_view keyword, extra::ExtraTables& t) {
    tables::RunTables& r = tables::rvinc5;
    FixedString err = services::newErrorText();
    const bool write = keyword == "xwrite";
    if (write) services::incpar(r.NUMWR + 1, r.MMNWR, "MMNWR", err);
    checkExtra("incpar", err);
    if (services::isError(err)) return;
    static extra::TokenStore tokens;
    // The displays are counted in the head, as the phase counts them.
    std::int32_t& displays = program::auxiliaryHead.Count9;
    const std::int32_t writes = r.NUMWR, shown = displays;
    extra::WriteDisplayResults results;
    bool endOfText = false;
    extra::zmsrwd(write ? "wr" : "ds", endOfText, t, displays, tokens, results, c, err);
    checkExtra("zmsrwd", err);
    if (services::isError(err)) return;
    // A statement that reaches its ";" is counted, semantic errors or not;
    // one that a syntax error ends early is not, and is not accepted.
    const std::int32_t count = write ? r.NUMWR : displays;
    const std::int32_t before = write ? writes : shown;
    if (count == before) {
        if (results.number != 0 || extra::zmsdl.STMTOK) fail("zmsrwd", "a statement accepted but not counted");
    } else if (count != before + 1 || results.number != count) {
        fail("zmsrwd", write ? "the count of writes" : "the count of displays");
    }
    if (tokens.last < 0 || tokens.last > static_cast<int>(tokens.records.size())) fail("zmsrwd", "the token count");
    if (!extra::pflgl.ALLOK || !extra::zmsdl.STMTOK) return;
    if (write) {
        r.wrfln(r.NUMWR) = results.fileNumber;
        r.wrhd(r.NUMWR).assign(results.header.view());
    }
    writeActionRecords(keyword, results, tokens);
}

// A TRANSFER statement parsed in context C, with the check of its count.
void parseTransfer(const extra::StatementContext& c, extra::ExtraTables& t) {
    tables::RunTables& r = tables::rvinc5;
    FixedString err = services::newErrorText();
    const std::int32_t before = r.NUMTR;
    int number = 0;
    bool endOfText = false;
    extra::zmstr(endOfText, t, number, c, err);
    checkExtra("zmstr", err);
    checkCount("zmstr", r.NUMTR, before, number, "transfers");
    if (number != 0 && (r.trhd(number).trimmed().empty() || r.trfln1(number) <= 0 || r.trfln2(number) == 0))
        fail("zmstr", "an entry without its header or files");
}

// Statement N of the store, whose first word is KEYWORD ("xpostsim",
// "xfile", "xset", "xsubset", "xwrite", "xdisplay" or "xtransfer"), parsed
// as its handler parses it; an accepted set stays in the tables for the
// statements after it.
void parseStatement(int n, std::string_view keyword) {
    tables::RunTables& r = tables::rvinc5;
    program::AuxiliaryHead& head = program::auxiliaryHead;
    const extra::StatementContext c = extra::prepareStatement(command::qvcm, n, keyword, r, true).context;
    bool endOfText = false;
    FixedString err = services::newErrorText();
    if (keyword == "xpostsim") {
        extra::zmsps(endOfText, c, err);
        checkExtra("zmsps", err);
        return;
    }
    if (keyword == "xwrite" || keyword == "xdisplay" || keyword == "xtransfer") {
        extra::ExtraTables t = fuzz_harness::exampleExtraTables(command::qvcm);
        extra::units1.EL2UN = fuzz_harness::exampleElementUnit();
        if (keyword == "xtransfer") parseTransfer(c, t);
        else parseWrite(c, keyword, t);
        extra::units1.EL2UN = 0;
        return;
    }
    // The phase's check that the table has room.
    const bool file = keyword == "xfile";
    const bool set = keyword == "xset";
    if (file) services::incpar(head.NUMFL + 1, r.MMNFL, "MMNFL", err);
    else if (set) services::incpar(r.NUMST + 1, r.MMNST, "MMNST", err);
    else services::incpar(r.NUMSS + 1, r.MMNSS, "MMNSS", err);
    checkExtra("incpar", err);
    if (services::isError(err)) return;
    extra::ExtraTables t = fuzz_harness::exampleExtraTables(command::qvcm);
    extra::units1.EL2UN = fuzz_harness::exampleElementUnit();
    if (set) {
        const std::int32_t before = r.NUMST;
        const std::int32_t elements = program::zgtpei.TPSTEL;
        int number = 0;
        extra::SetActionValues values;
        extra::ImpliedSubsetValues implied;
        extra::zmsst(endOfText, t, number, values, implied, c, err);
        checkExtra("zmsst", err);
        checkCount("zmsst", r.NUMST, before, number, "sets");
        if (number != 0 && r.szub(number) < 0) fail("zmsst", "a negative size");
        if (number == 0 && program::zgtpei.TPSTEL != elements) fail("zmsst", "elements counted for a refused set");
        if (number != 0 && r.stelst(number)[0] == 'f' &&
            (r.elad(number) != elements + 1 || program::zgtpei.TPSTEL != elements + r.szub(number)))
            fail("zmsst", "the elements of a listed set");
    } else if (file) {
        const std::int32_t before = head.NUMFL;
        FixedString information(extra::kFileInformationLength);
        int number = 0;
        extra::zmsfl(endOfText, t, number, information, c, err);
        checkExtra("zmsfl", err);
        checkCount("zmsfl", head.NUMFL, before, number, "logical files");
    } else {
        const std::int32_t before = r.NUMSS;
        int number = 0, fileNumber = 0;
        char kind = ' ';
        FixedString header(extra::kClauseHeaderLength);
        extra::zmsss(endOfText, t, number, kind, fileNumber, header, c, err);
        checkExtra("zmsss", err);
        checkCount("zmsss", r.NUMSS, before, number, "subset declarations");
        if (number != 0 && (r.ssltsn(number) <= 0 || r.ssbgsn(number) <= 0)) fail("zmsss", "a set unknown");
    }
    extra::units1.EL2UN = 0;
}

// The statements of the store that begin with an extra keyword, read by
// the tokeniser; "xpostsim" ones then parsed.
void readExtraStatements() {
    static constexpr std::array<std::string_view, 7> kExtraKeywords{"xfile",    "xset",      "xsubset", "xwrite",
                                                                    "xdisplay", "xtransfer", "xpostsim"};
    const command::StatementStore& s = command::qvcm;
    const TokenInfFile inf;
    for (int n = 1; n <= s.ncm; ++n) {
        const std::string text = testing_support::statementOf(s, n);
        const std::string keyword = text.substr(0, text.find(' '));
        if (std::find(kExtraKeywords.begin(), kExtraKeywords.end(), keyword) == kExtraKeywords.end()) continue;
        readTokens(extra::prepareStatement(s, n, keyword, tables::rvinc5, true).context);
        parseStatement(n, keyword);
    }
}

// ---- The extra-statement phase and the extra-action loop ---------------------

// The extra-action loop over the EXS file on UNIT, as the phase left it
// (ended with "dn" and rewound), with the tables as the phase left them
// and what the preliminary pass adds to them, on a later pass on which
// nothing is due: not the preliminary pass, not the first full pass, no
// post-simulation pass, writes and updates not due, every action planned
// "n". The set, subset, transfer and read, write and display executors
// then only read their records: any error means that a writer of the phase
// and a reader of the passes disagree. After "dn" the file must be at its
// end.
void consumeExtraActions(int unit) {
    tables::RunTables& r = tables::rvinc5;
    // What the preliminary pass leaves for the later passes, which read it
    // whether or not an action is due: every set formed (at its largest
    // size) and every subset given its place in the subset-mapping store.
    for (int i = 1; i <= r.NUMST; ++i) {
        if (r.ssz(i) < 0) r.ssz(i) = std::max(r.szub(i), 0);
    }
    std::int64_t place = 1;
    for (int i = 1; i <= r.NUMSS; ++i) {
        r.ssmpst(i) = static_cast<std::int32_t>(std::min<std::int64_t>(place, INT32_MAX));
        const std::int32_t set = r.ssltsn(i);
        place += set >= 1 && set <= r.NUMST ? std::max(r.ssz(set), 1) : 1;
    }
    program::MainProgram& m = program::zgmain;
    const program::DisplayNumbers display = program::zgdspi;
    m = program::MainProgram{};
    program::zgprei = program::PreliminaryPass{.SchemeInForce = true, .PreliminaryPass = false,
                                               .StartPositionsGiven = true};
    program::zgpostsim1 = program::PostSimulationPasses{};
    program::PassState& p = m.passes;
    p.FSTPAS = false;
    p.FIRSTOFSOL1 = false;
    p.LATERPASS = true;
    p.SHOWNPASS = 2;
    p.SHOWNPASSES = 2;
    p.RDFSNO = 1;
    p.WRFSNO = 1;
    m.switches.WRITETODO = false;
    m.switches.DISPTODO = false;
    m.switches.EXSACTS = true;
    for (int i = 1; i <= r.MMNIG; ++i) r.doig(i)[0] = 'n';
    command::runFileUnit(command::unit::kExs) = unit;
    program::qvmain1.clear();
    {
        platform::AllocationOverride cap({.byteLimit = fuzz_harness::kPhaseMemoryLimit});
        program::runBlock(program::extraActionLoop, program::Next::NormalEnd);
    }
    const std::string text(program::qvmain1.trimmed());
    if (!text.empty()) {
        // What the executors reported, for the report of the failure.
        std::fprintf(stderr, "%s\n", fuzz_harness::silence().out().c_str());
        fail("the extra-action loop", text);
    }
    std::array<char, 6> after{};
    if (!platform::isEndOfFile(platform::readRecord(unit, after))) fail("the extra-action loop", "records after \"dn\"");
    command::runFileUnit(command::unit::kExs) = 0;
    m = program::MainProgram{};
    program::zgprei = program::PreliminaryPass{};
    program::zgdspi = display;
    program::qvmain1.clear();
}

// A Command file: loaded, its extra statements read and parsed, then the
// phase.
void commandFile() {
    FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    bool opened = false;
    services::opflpn(unit, inputPath(), "old", "formatted", opened, err);
    checkExtra("opflpn", err);
    if (opened) {
        err = services::newErrorText();
        command::loadCommandFile(unit, err);
        checkExtra("loadCommandFile", err);
    }
    if (opened && !services::isError(err)) {
        command::StatementStore& s = command::qvcm;
        program::ExtraStatementCounts x;
        command::zgcexs(true, s.MMCMCH, s.cmch, s.MMCM, s.cmst, s.cmen, s.ncm, x.NEXFL, x.NEXST, x.NEXSS, x.NEXWR,
                        x.NEXDS, x.NEXIG, x.NEXTR, services::kDebugFlagCount, services::zgdebg, err);
        checkExtra("zgcexs", err);
        fuzz_harness::sizeTablesFor(x);
        readExtraStatements();
        // The phase starts from the tables of the example, not from what
        // the parsers entered above.
        fuzz_harness::restoreExampleTables();
        fuzz_harness::sizeTablesFor(x);
        fuzz_harness::runExtraPhase(
            command::qvcm, [](std::string_view text) { checkExtra("zgpeac", text); }, consumeExtraActions);
    }
    fuzz_harness::closeAndGiveBack(unit);
}

// One statement stored directly: "xset ", then the raw bytes.
void rawStatement(const std::uint8_t* data, std::size_t size) {
    const std::string text = "xset " + std::string(reinterpret_cast<const char*>(data), size);
    command::qvcm = testing_support::storeOf({text});
    const TokenInfFile inf;
    readTokens(extra::prepareStatement(command::qvcm, 1, "xset", tables::rvinc5, true).context);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz_harness::initialise("extra-statements-fuzz", "input.cmf");
    fuzz_harness::limitFileSize(16);
    fuzz_harness::startInput(nullptr, 0);
    fuzz_harness::loadExampleTables(PULSAR_MODEL);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const bool raw = data[0] == 'b';
    fuzz_harness::startExampleInput(data + 1, size - 1);
    const int lowest = fuzz_harness::lowestFreeUnit();
    command::qvcm = command::StatementStore{};
    if (raw) {
        rawStatement(data + 1, size - 1);
    } else {
        commandFile();
    }
    command::qvcm = command::StatementStore{};
    if (fuzz_harness::lowestFreeUnit() != lowest) fail("units", "a unit not given back");
    fuzz_harness::silence().clear();
    return 0;
}
