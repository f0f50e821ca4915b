// The read, write and display executor on the example's tables: the READ
// groups of its Statement file on the preliminary pass and on pass 1, and
// actions written by the test (one group each, in a record file of the
// scratch folder) for the pass decision, the reads, the default long name,
// the checks of the records and the executor's own errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>

#include "platform/memory.h"

#include "tests/pulsar/read_write_fixture.h"

namespace {

using namespace read_write_testing;
using services::FixedString;

// ---- The example's READ groups

TEST_F(ReadWriteExecutor, ThePlanNConsumesEveryReadGroup) {
    prepare();
    plan('n');
    statements::ReadWriteContext c = context(0);
    for (int n = 1; n <= 22; ++n) {
        SCOPED_TRACE(n);
        ASSERT_EQ(execute(c), "");
        EXPECT_FALSE(c.isWrite);
    }
    // The next group is the WRITE's.
    std::array<char, 6> code{};
    ASSERT_EQ(platform::readRecord(axs(), code), 0);
    EXPECT_EQ(std::string_view(code.data() + 4, 2), "wr");
    EXPECT_FALSE(shows("Reading '"));
    EXPECT_EQ(values(3), std::vector<float>(4, 0.0f));
}

TEST_F(ReadWriteExecutor, Pass1ReadsEveryArrayIntoItsCoefficient) {
    prepare();
    std::vector<pulsargen::DataArray> arrays;
    {
        auxwrite::Breaches errors;
        auxwrite::Description d = auxwrite::loadDescription(testing_support::pulsarModel(), errors);
        ASSERT_TRUE(errors.empty());
        auxwrite::derive(d);
        std::string why;
        ASSERT_TRUE(pulsargen::dataArrays(d, pulsargen::Variant::None, {}, arrays, why)) << why;
    }
    for (const bool progress : {true, false}) {
        SCOPED_TRACE(progress);
        cap.clear();
        ASSERT_EQ(groups(false), "");
        statements::ReadWriteContext c = context(1, progress);
        std::vector<std::string> expected;
        for (int n = 1; n <= 22; ++n) {
            ASSERT_EQ(execute(c), "") << cap.out();
            expected.push_back(n <= 20 ? "Reading 'V" + std::string(n + 2 < 10 ? "0" : "") + std::to_string(n + 2) + "'"
                                       : n == 21 ? "Reading 'TMSK_DEN'" : "Reading 'TMSK_NUM'");
        }
        EXPECT_EQ(values(3), (std::vector<float>{301, 302, 303, 304}));
        for (const pulsargen::DataArray& a : arrays) {
            const int csno = a.header == "TMDN" ? 23 : a.header == "TMNM" ? 24 : 0;
            if (csno > 0) {
                EXPECT_EQ(values(csno), a.values) << a.header;
            }
        }
        std::vector<std::string> shown;
        for (const std::string& line : shownLines()) {
            if (line.find("Reading '") != std::string::npos) shown.push_back(line.substr(line.find("Reading")));
        }
        EXPECT_EQ(shown, progress ? expected : std::vector<std::string>{});
        for (int k = 3; k <= 22; ++k) {
            EXPECT_EQ(tables::rvinc1.rdlnm(k).trimmed(),
                      "Values of V" + std::string(k < 10 ? "0" : "") + std::to_string(k));
        }
        EXPECT_EQ(tables::rvinc1.rdlnm(23).trimmed(), "Values of TMSK_DEN");
    }
}

// ---- The pass decision

struct Decision {
    std::string what;
    Action action;
    int pass;
    char plan;
    bool due;
    bool updateWrites = false;
};

class PassDecision : public ReadWriteExecutor, public ::testing::WithParamInterface<Decision> {};

TEST_P(PassDecision, FollowsThePlanAndTheRecord) {
    const Decision& d = GetParam();
    prepare();
    plan(d.plan);
    recordFile({d.action});
    statements::ReadWriteContext c = context(d.pass);
    c.updateWrites = d.updateWrites;
    statements::ReadWriteAction a;
    ASSERT_TRUE(statements::readReadWriteRecords(c, a, err)) << err.trimmed();
    EXPECT_EQ(statements::readWriteDue(c, a), d.due);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PassDecision,
    ::testing::Values(
        Decision{"read_y_n_pass0", readOf('y', 'n'), 0, 'y', true},
        Decision{"read_y_n_pass1", readOf('y', 'n'), 1, 'y', true},
        Decision{"read_y_n_pass2", readOf('y', 'n'), 2, 'y', false},
        Decision{"read_n_n_pass0", readOf('n', 'n'), 0, 'y', false},
        Decision{"read_n_n_pass1", readOf('n', 'n'), 1, 'y', false},
        Decision{"read_n_y_pass1", readOf('n', 'y'), 1, 'y', false},
        Decision{"read_n_y_pass2", readOf('n', 'y'), 2, 'y', true},
        Decision{"read_y_y_pass2", readOf('y', 'y'), 2, 'y', true},
        Decision{"read_plan_n_pass0", readOf('y', 'y'), 0, 'n', false},
        Decision{"read_plan_n_pass1", readOf('y', 'y'), 1, 'n', false},
        Decision{"display_pass1", displayOf(), 1, 'y', true},
        Decision{"display_plan_n", displayOf(), 1, 'n', false},
        Decision{"display_pass0", displayOf(), 0, 'y', false},
        Decision{"update_write_due", writeOf(2, 'r', true), 1, 'y', true, true},
        Decision{"update_write_off", writeOf(2, 'r', true), 1, 'y', false, false},
        Decision{"all_sets_pass1", writeOf(2, 'S'), 1, 'n', true},
        Decision{"all_sets_pass2", writeOf(2, 'S'), 2, 'y', false},
        Decision{"other_write", writeOf(2), 1, 'y', true},
        Decision{"other_write_plan_n", writeOf(2), 1, 'n', false},
        Decision{"file_write_pass0", writeOf(2), 0, 'y', false},
        Decision{"terminal_write_pass0", writeOf(-1), 0, 'y', true},
        Decision{"terminal_write_pass0_plan_n", writeOf(-1), 0, 'n', false}),
    [](const ::testing::TestParamInfo<Decision>& info) { return info.param.what; });

TEST_F(ReadWriteExecutor, WritesOnRepeatedPassesGoOnlyToTheTerminal) {
    prepare();
    tables::rvinc5.afn(2, 1).assign((scratch.path() / "pulsar_out.txt").string());
    // Pass 2 of the solution (not attempt 1 of the first pass): a file
    // write is passed over, a terminal write reaches the writers.
    for (const int flno : {2, -1}) {
        SCOPED_TRACE(flno);
        recordFile({writeOf(flno)});
        statements::ReadWriteContext c = context(2);
        cap.clear();
        EXPECT_EQ(execute(c), "") << cap.out();
        EXPECT_EQ(shows("! Values of TMSK_HAT(SSECT_COMM,RGN,RGN)"), flno == -1) << cap.out();
        EXPECT_TRUE(c.isWrite);
        EXPECT_EQ(c.writeAction, 87);
    }
}

TEST_F(ReadWriteExecutor, ASetMappingWriteIsAWrite) {
    prepare();
    Action wm = writeOf(2);
    wm.igtype = "wm";
    wm.igno = 87;
    wm.actp = 's';
    wm.obno = 1;
    wm.argset = {11};
    wm.cstp = 'i';
    Action next = readOf('y', 'n');
    recordFile({wm, next});
    plan('n');
    statements::ReadWriteContext c = context(1);
    statements::ReadWriteAction a;
    ASSERT_TRUE(statements::readReadWriteRecords(c, a, err)) << err.trimmed();
    EXPECT_EQ(a.igtype, "wr");
    EXPECT_TRUE(a.setMapping);
    EXPECT_TRUE(c.isWrite);
    EXPECT_EQ(c.writeAction, 87);
    // The next group follows.
    c.isWrite = false;
    EXPECT_EQ(execute(c), "");
    EXPECT_FALSE(c.isWrite);
}

TEST_F(ReadWriteExecutor, RecordsGiveTheNamesAndFlags) {
    prepare();
    // A name of 15 characters (the interpreter's records, which the
    // tables of a Table file do not name).
    Action display = displayOf();
    display.obname = "TMSK_LONG_NAME";
    Action write = writeOf(2);
    write.longName = " % Blank long name %";
    Action blank = writeOf(2);
    blank.longName = "      ";
    recordFile({display, write, blank});
    statements::ReadWriteContext c = context(1);
    c.caller = "rv";
    statements::ReadWriteAction a;
    ASSERT_TRUE(statements::readReadWriteRecords(c, a, err)) << err.trimmed();
    EXPECT_EQ(a.objectName, "TMSK_LONG_NA");
    EXPECT_EQ(a.displayName, "TMSK_LONG_..");
    EXPECT_EQ(a.nwflno, program::auxiliaryHead.NUMFL + 1);
    statements::ReadWriteAction w;
    ASSERT_TRUE(statements::readReadWriteRecords(c, w, err)) << err.trimmed();
    EXPECT_FALSE(w.blankLongName);
    EXPECT_EQ(w.longName.trimmed(), "");
    statements::ReadWriteAction b;
    ASSERT_TRUE(statements::readReadWriteRecords(c, b, err)) << err.trimmed();
    EXPECT_TRUE(b.blankLongName);
}

TEST_F(ReadWriteExecutor, ADisplayOfANegativeNumberIsOfAVariable) {
    prepare();
    Action display = displayOf();
    display.obno = -3;
    // The example has no variables.
    one(display, 1);
    EXPECT_TRUE(contentsFailure(decoded("E 3 140"), "actions.rec"));
}

// ---- Reads

TEST_F(ReadWriteExecutor, AnOptionalHeaderMissingReadsNothing) {
    prepare();
    setValues(3, {1, 2, 3, 4});
    Action a = readOf('y', 'n');
    a.header = "V0XX";
    a.ifhdr = 'y';
    EXPECT_EQ(one(a, 1), "");
    EXPECT_TRUE(printed(R"(   [Header "V0XX" does not exist so nothing read.])")) << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{1, 2, 3, 4}));
    cap.clear();
    EXPECT_EQ(one(a, 1, false), "");
    EXPECT_FALSE(shows("does not exist"));
    a.ifhdr = 'n';
    EXPECT_TRUE(services::isError(one(a, 1)));
    EXPECT_EQ(values(3), (std::vector<float>{1, 2, 3, 4}));
}

// A whole read of a real coefficient from a Header Array file goes into the
// model's array: the value store is not grown for it, and a work vector is
// taken only when the array on the file has another shape than the
// coefficient (dimensions of size 1 apart), at the size that needs.
TEST_F(ReadWriteExecutor, AWholeReadGoesStraightIntoTheModelsArray) {
    prepare();
    // V05 over TRAD_COMM (3), PRD (4), RGN (2).
    std::vector<float> v05(24);
    for (std::size_t i = 0; i < v05.size(); ++i) v05[i] = static_cast<float>(i) / 4;
    // The value store as a run has it before the read, at its smallest if
    // nothing had it yet (a read allocates that much in any case).
    if (!tables::rvinc4.rcmem.allocated()) tables::allrcm("p", 2, err);
    ASSERT_EQ(err.trimmed(), "");
    const std::int32_t storeBefore = tables::rvinc4.DRCMEM;
    ASSERT_LT(storeBefore, 24);
    const std::string exact = realFile("exact.har", "V005", {3, 4, 2, 1, 1, 1, 1}, v05);
    const std::string other = realFile("other.har", "V005", {3, 1, 4, 1, 2, 1, 1}, v05);
    for (const auto& [path, workTaken] : {std::pair{exact, false}, std::pair{other, true}}) {
        SCOPED_TRACE(path);
        setValues(5, std::vector<float>(24, -1.0f));
        dataFile(path);
        {
            // No allocation of the coefficient's size can be had.
            platform::AllocationOverride refused({.byteLimit = 24 * 4 - 1});
            const std::string e = one(readOfV(5, {2, 6, 1}, "V005"), 1);
            EXPECT_EQ(e, workTaken ? "E-Insufficient memory" : "") << cap.out();
        }
        EXPECT_EQ(values(5), workTaken ? std::vector<float>(24, -1.0f) : v05);
        EXPECT_EQ(tables::rvinc4.DRCMEM, storeBefore);
        dataFile(path);
        ASSERT_EQ(one(readOfV(5, {2, 6, 1}, "V005"), 1), "") << cap.out();
        EXPECT_EQ(values(5), v05);
        EXPECT_EQ(tables::rvinc4.DRCMEM, storeBefore);
        EXPECT_FALSE(tables::qvrwk.rwork.allocated());
    }
}

// A whole read into the model's array makes every check the read through
// the value store makes (the same read of all elements, ACTP "c" without a
// fixed element, goes through the store): the same error and messages.
TEST_F(ReadWriteExecutor, AWholeReadIntoTheModelChecksAsAReadThroughTheStore) {
    prepare();
    struct Case {
        const char* what;
        std::array<int, 7> dims;
        std::uintmax_t cut;  // bytes cut off the end of the file
    };
    const Case cases[] = {
        {"wrong dimensions", {4, 3, 2, 1, 1, 1, 1}, 0},
        {"too few values", {3, 4, 1, 1, 1, 1, 1}, 0},
        {"short file", {3, 4, 2, 1, 1, 1, 1}, 12},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<float> v(static_cast<std::size_t>(c.dims[0] * c.dims[1] * c.dims[2]), 2.5f);
        const std::string path = realFile(std::string(c.what) + ".har", "V005", c.dims, v);
        if (c.cut > 0) std::filesystem::resize_file(path, std::filesystem::file_size(path) - c.cut);
        std::vector<std::string> outcomes;
        for (const char actp : {'s', 'c'}) {
            dataFile(path);
            Action a = readOfV(5, {2, 6, 1}, "V005", actp);
            a.ieint = {0, 0, 0};
            cap.clear();
            const std::string e = one(a, 1);
            EXPECT_TRUE(services::isError(e)) << e;
            outcomes.push_back(e + "\n" + cap.out());
        }
        EXPECT_EQ(outcomes[0], outcomes[1]);
    }
}

TEST_F(ReadWriteExecutor, AFixedArgumentFillsItsSlice) {
    prepare();
    // V04 over FCT (2), PRD (4), RGN (2): element 3 of PRD read.
    dataFile(realFile("slice.har", "V4E3", {2, 1, 2, 1, 1, 1, 1}, {-1, -2, -3, -4}));
    std::vector<float> before(16);
    for (std::size_t i = 0; i < before.size(); ++i) before[i] = static_cast<float>(i + 1);
    setValues(4, before);
    Action a = readOfV(4, {3, 6, 1}, "V4E3", 'c');
    a.ieint = {0, 3, 0};
    ASSERT_EQ(one(a, 1), "") << cap.out();
    std::vector<float> after = before;
    after[4] = -1;
    after[5] = -2;
    after[12] = -3;
    after[13] = -4;
    EXPECT_EQ(values(4), after);
}

TEST_F(ReadWriteExecutor, ASubsetMappedReadOfTheFullSetsIsASizeMismatch) {
    prepare();
    // V05 over TRAD_COMM, PRD, RGN, read over TRAD_COMM in place of PRD
    // through subset 1; the file holds the full 3 x 4 x 2.
    Action a = readOfV(5, {2, 6, 1}, "V005", 'S');
    a.dataSets = {2, 2, 1};
    a.nssmap = {0, 1, 0};
    a.list = {1};
    EXPECT_EQ(one(a, 1), "E-Size mismatch");
    // The same read of a 3 x 3 x 2 array spreads it over PRD's first three.
    std::vector<float> v(18);
    for (std::size_t i = 0; i < v.size(); ++i) v[i] = static_cast<float>(i + 1);
    dataFile(realFile("mapped.har", "V005", {3, 3, 2, 1, 1, 1, 1}, v));
    ASSERT_EQ(one(a, 1), "") << cap.out();
    const std::vector<float> got = values(5);
    EXPECT_EQ(got[0], 1);
    EXPECT_EQ(got[3 + 0], 4);
    EXPECT_EQ(got[12], 10);
}

// The labelling is checked once the values are read, here straight into
// the model's array; the error ends the run.
TEST_F(ReadWriteExecutor, CheckOnReadFatal) {
    prepare("cor-fatal");
    ASSERT_EQ(groups(false), "");
    statements::ReadWriteContext c = context(1);
    EXPECT_TRUE(services::isError(execute(c))) << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{301, 302, 303, 304}));
}

TEST_F(ReadWriteExecutor, CheckOnReadWarning) {
    prepare("cor-warn");
    ASSERT_EQ(groups(false), "");
    statements::ReadWriteContext c = context(1);
    EXPECT_EQ(execute(c).substr(0, 2), "W-") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{301, 302, 303, 304}));
}

// Check-on-read is on only on the first pass of the first solution, in
// its first subinterval: the same mislabelled read on the preliminary pass
// and on pass 1 of a later subinterval is carried out without a check.
TEST_F(ReadWriteExecutor, CheckOnReadOnlyOnTheFirstPass) {
    prepare("cor-fatal");
    struct Case {
        int pass;
        int subinterval;
        bool checked;
    };
    for (const Case& c : {Case{0, 1, false}, Case{1, 2, false}, Case{1, 1, true}}) {
        SCOPED_TRACE("pass " + std::to_string(c.pass) + ", subinterval " + std::to_string(c.subinterval));
        setValues(3, {0, 0, 0, 0});
        recordFile({readOf('y', 'n')});
        statements::ReadWriteContext context = this->context(c.pass);
        context.subinterval = c.subinterval;
        context.subintervals = 2;
        cap.clear();
        const std::string e = execute(context);
        EXPECT_EQ(services::isError(e), c.checked) << e << "\n" << cap.out();
        EXPECT_EQ(cap.out().find("mismatch") != std::string::npos, c.checked) << cap.out();
        EXPECT_EQ(values(3), (std::vector<float>{301, 302, 303, 304}));
    }
}

TEST_F(ReadWriteExecutor, TextReads) {
    prepare("text-read");
    ASSERT_EQ(groups(false), "");
    statements::ReadWriteContext c = context(1);
    ASSERT_EQ(execute(c), "") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{1, 3, 2, 4}));
    EXPECT_EQ(tables::rvinc1.rdtxor(3).view(), "r");
}

TEST_F(ReadWriteExecutor, ABadTextFileIsRefused) {
    prepare("text-read-bad");
    // A run from a Command file is not in recovery mode.
    services::qvsrec(false);
    ASSERT_EQ(groups(false), "");
    statements::ReadWriteContext c = context(1);
    EXPECT_EQ(execute(c), "E-Unexpected input in non-recovery mode") << cap.out();
}

TEST_F(ReadWriteExecutor, IntegerReads) {
    prepare();
    // DISA_COMM (over DAGG_COMM) read as DAGG_COMM x INVG.
    dataFile(intsFile());
    Action a = readOf('y', 'n');
    a.obno = 1;
    a.obname = "DISA_COMM";
    a.cstp = 'i';
    a.argset = {11, 4};
    a.header = "INTS";
    asRead(a, 1);
    ASSERT_EQ(one(a, 1), "") << cap.out();
    EXPECT_EQ(values(1), (std::vector<float>{4, 3, 2, 1}));
    a.argset = {11, 4, 5};
    EXPECT_EQ(one(a, 1), "E-Int coeffs read must have dim at most 2 here");
    EXPECT_TRUE(adviceWritten());
}

TEST_F(ReadWriteExecutor, ATerminalReadIsKeptForPass1) {
    prepare();
    // The RDT file, opened "new" as the run set-up opens it.
    int rdt = 0;
    services::qvunit("new", rdt, err);
    bool opened = false;
    services::opflpn(rdt, (scratch.path() / "run.rdt").string(), "new", "HEADER", opened, err);
    ASSERT_TRUE(opened);
    command::rdti.Unit = rdt;
    command::rdti.InUse = true;
    // The values typed: a 2 x 2 array in row order.
    scratch.writeFile("answers.sti", "r\n1 2\n3 4\nr\n5 6\n7 8\n");
    int input = 0;
    services::qvunit("new", input, err);
    ASSERT_EQ(platform::openFile(input, "answers.sti", platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
    services::qvssti('u', input, err);
    Action a = readOf('y', 'n');
    a.flno = -1;
    a.flkind = 't';
    asRead(a, 1);
    recordFile({a, a});
    statements::ReadWriteContext c0 = context(0);
    ASSERT_EQ(execute(c0), "") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{1, 3, 2, 4}));
    // Pass 1 takes them from the RDT file without asking.
    setValues(3, {0, 0, 0, 0});
    statements::ReadWriteContext c1 = context(1);
    ASSERT_EQ(execute(c1), "") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{1, 3, 2, 4}));
    EXPECT_EQ(tables::rvinc1.rdlnm(1).trimmed(), "Read number 0001 from terminal");
    // A read the preliminary pass did not carry out is asked at the
    // terminal on pass 1.
    asRead(a, 2);
    recordFile({a});
    statements::ReadWriteContext c2 = context(1);
    ASSERT_EQ(execute(c2), "") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{5, 7, 6, 8}));
    services::qvssti('n', 0, err);
    command::rdti = command::RdtWorkFile{};
    platform::closeUnit(input);
    platform::closeUnit(rdt);
}

// A terminal read of a run from a Command file without a Stored-input file,
// its LOG taking the output alone ("log only"): the LOG is switched to
// terminal and LOG before the progress line, so that the whole dialogue,
// "Reading" line included, is both shown and recorded; after the read the
// LOG takes the output alone again.
TEST_F(ReadWriteExecutor, ATerminalReadUnderLogOnlyIsShownAndRecorded) {
    prepare();
    char savedMode = 'n';
    int savedUnit = 0;
    bool savedCommandFile = false;
    services::qvlog(savedMode, savedUnit, err);
    services::qvcmdf(savedCommandFile, err);
    const std::string logPath = (scratch.path() / "run.log").string();
    int log = 0;
    services::qvunit("new", log, err);
    ASSERT_EQ(platform::openFile(log, logPath, platform::FileKind::Formatted, platform::OpenStatus::Replace), 0);
    services::qvslog(true, log, 'l', err);
    services::qvscmf(true);
    services::qvssti('n', 0, err);
    ASSERT_EQ(err.trimmed(), "");
    cap.setInput("r\n1 2\n3 4\n");
    Action a = readOf('y', 'n');
    a.flno = -1;
    a.flkind = 't';
    asRead(a, 1);
    const std::string done = one(a, 0);
    char mode = ' ';
    int unit = 0;
    services::qvlog(mode, unit, err);
    services::qvslog(savedMode != 'n', savedUnit, savedMode, err);
    services::qvscmf(savedCommandFile);
    platform::closeUnit(log);
    ASSERT_EQ(done, "") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{1, 3, 2, 4}));
    EXPECT_EQ(mode, 'l');
    EXPECT_EQ(unit, log);
    const std::string recorded = testing_support::ScratchDir::readFile(logPath);
    for (const char* text : {"Reading 'V03'", "1 2", "3 4"}) {
        EXPECT_NE(cap.out().find(text), std::string::npos) << text << "\n" << cap.out();
        EXPECT_NE(recorded.find(text), std::string::npos) << text << "\n" << recorded;
    }
}

TEST_F(ReadWriteExecutor, RepeatedReadsTakeTheUpdateStore) {
    prepare();
    tables::allucm("?", 4, err);
    for (int i = 1; i <= 4; ++i) tables::rvinc7.ucmem(i) = static_cast<float>(10 + i);
    Action a = readOf('y', 'y');
    EXPECT_EQ(one(a, 2), "");
    EXPECT_TRUE(printed(" Reading 'V03'") || shows("Reading 'V03'"));
    EXPECT_EQ(values(3), (std::vector<float>{11, 12, 13, 14}));
}

// ---- The default long name

TEST_F(ReadWriteExecutor, DefaultLongNames) {
    prepare();
    tables::ModelTables& m = tables::rvinc1;
    statements::ReadWriteAction a;
    a.igno = 87;
    a.obno = 3;
    a.obname = "V03";
    a.actp = 's';
    a.narg = 2;
    a.sets = {3, 1, 0, 0, 0, 0, 0};
    // An earlier Header Array read of V03 over FCT and RGN.
    m.rdlnm(3).assign("Values of V03");
    statements::defaultLongName(a, err);
    EXPECT_EQ(a.longName.trimmed(), "Values of V03");
    // None: the label for ACTP "s", else the name, arguments and label.
    m.rdlnm(3).assign("");
    statements::defaultLongName(a, err);
    EXPECT_EQ(a.longName.trimmed(), "Input data V03");
    a.actp = 'c';
    a.fixed = {0, 2, 0, 0, 0, 0, 0};
    statements::defaultLongName(a, err);
    EXPECT_EQ(a.longName.trimmed(), "V03(FCT,\"R2\") Input data V03");
    // A set mapping.
    statements::ReadWriteAction s;
    s.setMapping = true;
    s.mapName = "DISA_COMM";
    s.mapSet1 = 11;
    s.mapSet2 = 2;
    statements::defaultLongName(s, err);
    EXPECT_EQ(s.longName.trimmed(), "Mapping DISA_COMM from DAGG_COMM(4) to TRAD_COMM(3)");
    EXPECT_EQ(err.trimmed(), "");
}

// ---- The checks of the records

TEST_F(ReadWriteExecutor, ASectionBeyondItsStoreMovesNothing) {
    prepare();
    setValues(3, {1, 2, 3, 4});
    // V03 (4 values) read over ALL_C x ALL_C (36): the records and the
    // tables do not agree on its sets.
    Action a = readOf('y', 'n');
    a.argset = {8, 8};
    EXPECT_EQ(one(a, 1), "E-actions.rec and pulsar.axt disagree");
    EXPECT_FALSE(adviceWritten());
    EXPECT_EQ(values(3), (std::vector<float>{1, 2, 3, 4}));
    // The scratch arrays the failed action took are given back.
    EXPECT_FALSE(tables::qvrwk.rwork.allocated());
    EXPECT_FALSE(tables::qviwk.iwork.allocated());
    // A write of V03 over ALL_C x ALL_C would take 36 values from a store
    // of 4.
    Action w = writeOf(2);
    w.obno = 3;
    w.obname = "V03";
    w.argset = {8, 8};
    EXPECT_EQ(one(w, 1), decoded("E 3 340"));
    EXPECT_FALSE(tables::qvrwk.rwork.allocated());
    // A subset-mapped read whose data hold more values than the work vector.
    Action s = readOfV(7, {2, 1}, "V007", 'S');
    s.dataSets = {8, 8};
    s.nssmap = {0, 0};
    EXPECT_EQ(one(s, 1), decoded("E 3 350"));
}

TEST_F(ReadWriteExecutor, RedirectedReads) {
    prepare();
    tables::rvinc5.afn(program::auxiliaryHead.NUMFL + 1, 1).assign((scratch.path() / "pulsar_in.har").string());
    Action a = readOf('y', 'n');
    a.flkind = 't';
    a.headr2 = "V003";
    recordFile({a});
    statements::ReadWriteContext c = context(1);
    c.redirectReads = true;
    ASSERT_EQ(execute(c), "") << cap.out();
    EXPECT_EQ(values(3), (std::vector<float>{301, 302, 303, 304}));
    for (const auto& [nwflno, label] : {std::pair<int, std::string>{9, "E 3 330"}, {-1, "E 3 320"}}) {
        a.nwflno = nwflno;
        recordFile({a});
        c = context(1);
        c.redirectReads = true;
        EXPECT_EQ(execute(c), decoded(label));
    }
}

TEST_F(ReadWriteExecutor, RepeatedReadsOfValuesOnTheWorkFile) {
    prepare();
    int unit = 0;
    services::qvunit("new", unit, err);
    ASSERT_EQ(platform::openFile(unit, (scratch.path() / "work.dat").string(), platform::FileKind::Direct,
                                 platform::OpenStatus::Replace, 400),
              0);
    tables::allucm("?", 4, err);
    for (int i = 1; i <= 4; ++i) tables::rvinc7.ucmem(i) = static_cast<float>(10 + i);
    const std::array<int, 7> decl{2, 2, 1, 1, 1, 1, 1};
    auto onFile = [&] {
        std::vector<float> back(4);
        FixedString e = services::newErrorText();
        statements::r7rdc(unit, 1, decl, back, decl, e);
        EXPECT_EQ(e.trimmed(), "");
        return back;
    };
    auto repeated = [&](const Action& a) {
        recordFile({a});
        statements::ReadWriteContext c = context(2);
        c.workUnit = unit;
        c.workRecordLength = 100;
        return execute(c);
    };
    Action a = readOf('y', 'y');
    a.ondisk = true;
    ASSERT_EQ(repeated(a), "") << cap.out();
    EXPECT_EQ(onFile(), (std::vector<float>{11, 12, 13, 14}));
    // One argument fixed: the record is read, its slice replaced, and
    // written back.
    for (int i = 1; i <= 4; ++i) tables::rvinc7.ucmem(i) = static_cast<float>(20 + i);
    a.actp = 'c';
    a.ieint = {0, 2};
    tables::allcow("p", 2, err);
    EXPECT_EQ(repeated(a), "E-DRCOW error");
    tables::allcow("d", 4, err);
    ASSERT_EQ(repeated(a), "") << cap.out();
    EXPECT_EQ(onFile(), (std::vector<float>{11, 12, 23, 24}));
    platform::closeUnit(unit);
    services::qvunit("end", unit, err);
}

TEST_F(ReadWriteExecutor, AnAllSetsWriteCarriesAnyNegativeNumber) {
    prepare();
    EXPECT_EQ(one(writeOf(2, 'S'), 0), "");
}

struct RecordError {
    std::string what;
    Action action;
    std::string error;
    bool advice;
    int pass = 0;
};

class RecordErrors : public ReadWriteExecutor, public ::testing::WithParamInterface<RecordError> {};

TEST_P(RecordErrors, EndTheAction) {
    const RecordError& e = GetParam();
    prepare();
    const std::string text = one(e.action, e.pass);
    if (e.error.starts_with("E ")) {
        EXPECT_TRUE(contentsFailure(decoded(e.error), "actions.rec"));
    } else {
        EXPECT_EQ(text, e.error) << cap.out();
    }
    EXPECT_EQ(adviceWritten(), e.advice);
    EXPECT_TRUE(shows("ZGSCRS"));
}

Action mapped(int k, int listed) {
    Action a = readOfV(5, {2, 6, 1}, "V005", 'S');
    a.dataSets = {2, 2, 1};
    a.nssmap = {0, k, 0};
    a.list.assign(static_cast<std::size_t>(listed), 1);
    a.mappings = k;
    return a;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordErrors,
    ::testing::Values(
        RecordError{"igtype", with(readOf('y', 'n'), [](Action& a) { a.igtype = "xx"; }), "E-Unexpected IGTYPE", true},
        RecordError{"actp", with(readOf('y', 'n'), [](Action& a) { a.actp = 'x'; }), "E-Unexpected ACTP", true},
        RecordError{"mappings_61", mapped(61, 60), "E-MXMPSK too small", true},
        RecordError{"ieint_nssmap", with(mapped(1, 1), [](Action& a) { a.ieint = {0, 2, 0}; }),
                    "E-IEINT,NSSMAP error", true},
        RecordError{"mapping_count", with(mapped(2, 2), [](Action& a) { a.nssmap = {0, 1, 0}; }), "E 1 123",
                    false},
        // Found in the records: the record file is named, not an internal
        // error.
        RecordError{"update_read", with(readOf('y', 'n'), [](Action& a) { a.updmod = true; }),
                    "E-Expect wr or wm in UPDMOD", false},
        RecordError{"igno_low", with(readOf('y', 'n'), [](Action& a) { a.igno = 0; }), "E 3 110", false},
        RecordError{"igno_high", with(readOf('y', 'n'), [](Action& a) { a.igno = 9999; }), "E 3 120", false},
        RecordError{"obno_high", with(readOf('y', 'n'), [](Action& a) { a.obno = 27; }), "E 3 140", false},
        // A read's values are those of a coefficient, whose number is positive.
        RecordError{"obno_negative", with(readOf('y', 'n'), [](Action& a) { a.obno = -16777209; }), "E 3 130",
                    false},
        RecordError{"read_cstp", with(readOf('y', 'n'), [](Action& a) { a.cstp = 'x'; }), "E-Unexpected CSTP", true},
        RecordError{"coefficient_name", with(readOf('y', 'n'), [](Action& a) { a.obname = "V\"3"; }),
                    "E-Illegal coefficient name", false},
        // V04's number for V03: the records and the tables disagree.
        RecordError{"another_coefficient", with(readOf('y', 'n'), [](Action& a) { a.obno = 4; }),
                    "E-actions.rec and pulsar.axt disagree", false},
        RecordError{"set_elements", with(writeOf(2, 's'), [](Action& a) { a.obno = -15; }), "E 3 160", false},
        RecordError{"narg", with(readOf('y', 'n'), [](Action& a) { a.argset.assign(8, 1); }), "E 3 180", false},
        RecordError{"argset", with(readOf('y', 'n'), [](Action& a) { a.argset = {3, 15}; }), "E 3 200", false},
        RecordError{"data_set", with(mapped(1, 1), [](Action& a) { a.dataSets = {2, 0, 1}; }), "E 3 190", false},
        RecordError{"flno_low", with(readOf('y', 'n'), [](Action& a) { a.flno = -2; }), "E 3 210", false},
        RecordError{"flno_high", with(readOf('y', 'n'), [](Action& a) { a.flno = 3; }), "E 3 220", false},
        RecordError{"lnlen", with(writeOf(2), [](Action& a) { a.lnlen = 71; a.longName.assign(71, 'x'); }),
                    "E 3 230", false},
        RecordError{"ieint_negative",
                    with(readOf('y', 'n'), [](Action& a) { a.actp = 'c'; a.ieint = {-1, 0}; }), "E 3 240", false},
        RecordError{"ieint_high", with(readOf('y', 'n'), [](Action& a) { a.actp = 'c'; a.ieint = {3, 0}; }),
                    "E 3 250", false},
        RecordError{"subset_number", with(mapped(1, 1), [](Action& a) { a.list = {15}; }), "E 3 270", false},
        RecordError{"set_elements_low", with(writeOf(2, 's'), [](Action& a) { a.obno = 0; }), "E 3 150", false},
        RecordError{"subset_low", with(mapped(1, 1), [](Action& a) { a.list = {0}; }), "E 3 260", false},
        RecordError{"map_set_low", with(writeOf(2), [](Action& a) { a.igtype = "wm"; a.mapSet1 = 0; }), "E 3 280",
                    false},
        // A READ number other than the action's place among the READs of
        // the action list.
        RecordError{"readno_low", with(readOf('y', 'n'), [](Action& a) { a.readno = 0; }),
                    "E-actions.rec and pulsar.axt disagree", false, 1},
        RecordError{"readno_high", with(readOf('y', 'n'), [](Action& a) { a.readno = 25; }),
                    "E-actions.rec and pulsar.axt disagree", false, 1},
        RecordError{"readno_of_another_read", with(readOf('y', 'n'), [](Action& a) { a.readno = 4; }),
                    "E-actions.rec and pulsar.axt disagree", false, 1},
        RecordError{"map_set", with(writeOf(2), [](Action& a) { a.igtype = "wm"; a.mapSet2 = 15; }), "E 3 290",
                    false}),
    [](const ::testing::TestParamInfo<RecordError>& info) { return info.param.what; });

TEST_F(ReadWriteExecutor, AMappedSubsetNeedsItsPlace) {
    prepare();
    tables::rvinc5.ssmpst(1) = 0;
    one(mapped(1, 1), 1);
    EXPECT_TRUE(contentsFailure(decoded("E 3 360"), "actions.rec"));
}

TEST_F(ReadWriteExecutor, SixtyMappingsAreAccepted) {
    prepare();
    plan('n');
    EXPECT_EQ(one(with(mapped(60, 60), [](Action& a) { a.nssmap = {0, 60, 0}; }), 1), "");
}

TEST_F(ReadWriteExecutor, UCSHMMustBeFalse) {
    prepare();
    recordFile({readOf('y', 'n')});
    statements::ReadWriteContext c = context(1);
    c.ucshm = true;
    EXPECT_EQ(execute(c), "E-Expect UCSHM to be false");
    EXPECT_TRUE(adviceWritten());
}

TEST_F(ReadWriteExecutor, TheRecordFileEndingInsideAGroup) {
    prepare();
    auxwrite::RecordList all = recordsOf(readOf('y', 'n'));
    all.pop_back();
    auxwrite::writeStatementFile(all, (scratch.path() / "short.rec").string(), err);
    records_ = 0;
    int unit = 0;
    services::qvunit("new", unit, err);
    ASSERT_EQ(platform::openFile(unit, (scratch.path() / "short.rec").string(), platform::FileKind::Unformatted,
                                 platform::OpenStatus::Old),
              0);
    records_ = unit;
    statements::ReadWriteContext c = context(1);
    EXPECT_EQ(execute(c), "E--END OF FILE DURING READ");
    EXPECT_FALSE(adviceWritten());
}

TEST_F(ReadWriteExecutor, UpdateModeWrites) {
    prepare();
    const int files = program::auxiliaryHead.NUMFL;
    std::filesystem::copy_file(scratch.path() / "pulsar_in.har", scratch.path() / "updated.har");
    tables::rvinc5.afn(files + 1, 1).assign((scratch.path() / "updated.har").string());
    Action a = writeOf(2, 'r', true);
    a.prelim = 'y';
    a.readno = 3;
    a.nwflno = 5;
    recordFile({a});
    statements::ReadWriteContext c = context(1);
    c.updateWrites = true;
    EXPECT_EQ(execute(c), "E-Unexpected NWFLNO");
    EXPECT_TRUE(adviceWritten());
    a.nwflno = 0;
    recordFile({a});
    c = context(1);
    c.updateWrites = true;
    EXPECT_EQ(execute(c), "E-Unexpected RDTXOR");
    tables::rvinc1.rdtxor(3).assign("r");
    recordFile({a});
    c = context(1);
    c.updateWrites = true;
    EXPECT_EQ(execute(c), "") << cap.out();
    EXPECT_EQ(c.writeFile, files + 1);
    EXPECT_EQ(c.writeKind, 'h');
}

TEST_F(ReadWriteExecutor, TheReadNumberOfATextRead) {
    prepare("text-read");
    Action a = readOf('y', 'n');
    a.flno = 3;
    a.flkind = 't';
    a.header = "";
    a.readno = 99;
    // Not the READ number the action list gives the action.
    EXPECT_EQ(one(a, 1), "E-actions.rec and pulsar.axt disagree");
    EXPECT_TRUE(shows("  %% Action 31 is READ 3 of \"V03\" in the tables,")) << cap.out();
    EXPECT_TRUE(shows("   but its records make it READ 99 of \"V03\".")) << cap.out();
}

// A READ's file must be the one the tables give the READ: another number
// could make it read a file the run writes.
TEST_F(ReadWriteExecutor, TheFileOfARead) {
    prepare();
    Action a = readOf('y', 'n');
    recordFile({a});
    tables::rvinc1.rdfln(3) = 2;
    statements::ReadWriteContext c = context(1);
    EXPECT_EQ(execute(c), "E-actions.rec and pulsar.axt disagree");
    EXPECT_TRUE(shows("  %% READ 3 of \"V03\" is from logical file 2 in the tables,")) << cap.out();
    EXPECT_TRUE(shows("   but its records make it from logical file 1.")) << cap.out();
}

TEST_F(ReadWriteExecutor, TheRvCallerPlacesTheValuesOnPass0) {
    prepare();
    program::zgtpri.RealPositions = 10;
    tables::rvinc1.cswkst(3) = 0;
    Action a = readOf('y', 'n');
    recordFile({a});
    statements::ReadWriteContext c = context(0);
    c.caller = "rv";
    ASSERT_EQ(execute(c), "") << cap.out();
    EXPECT_EQ(tables::rvinc1.cswkst(3), 11);
    EXPECT_EQ(program::zgtpri.RealPositions, 14);
    EXPECT_GE(tables::rvinc4.DRCMEM, 14);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(tables::rvinc4.rcmem(11 + i), 301 + i);
    // Update mode on a read is refused by the file choice for "rv".
    a.updmod = true;
    recordFile({a});
    c = context(0);
    c.caller = "rv";
    EXPECT_EQ(execute(c), "E-Expected write in update mode");
}

// The "rv" caller places an unplaced coefficient in the next free part
// of its store: real or integer, on the preliminary pass or on
// post-simulation pass 2.
struct Placement {
    std::string what;
    char cstp;
    bool post2;
};

class RvPlacement : public ReadWriteExecutor, public ::testing::WithParamInterface<Placement> {};

TEST_P(RvPlacement, TakesTheNextFreePart) {
    const Placement& p = GetParam();
    prepare();
    const std::string path = intsFile();
    Action a = p.cstp == 'r' ? readOfV(3, {3, 1}, "V003") : readOfV(1, {11}, "INTS");
    a.cstp = p.cstp;
    if (p.cstp == 'i') dataFile(path);
    const int obno = a.obno;
    tables::ModelTables& m = tables::rvinc1;
    m.cswkst(obno) = 0;
    m.cspostsim(obno).assign(p.post2 ? "y" : "n");
    std::int32_t& used = p.cstp == 'r' ? (p.post2 ? tables::psimmod2.RealPositionsUsed : program::zgtpri.RealPositions)
                                        : (p.post2 ? tables::psimmod2.IntegerPositionsUsed
                                                   : program::zgtpri.IntegerPositions);
    used = 5;
    recordFile({a});
    statements::ReadWriteContext c = context(p.post2 ? 2 : 0);
    c.caller = "rv";
    program::zgpostsim1.Pass2 = p.post2;
    const std::string got = execute(c);
    program::zgpostsim1.Pass2 = false;
    ASSERT_EQ(got, "") << cap.out();
    EXPECT_EQ(m.cswkst(obno), 6);
    EXPECT_EQ(used, 9);
    std::vector<float> stored;
    for (int i = 6; i <= 9; ++i) {
        if (p.cstp == 'r') {
            stored.push_back(p.post2 ? tables::psimmod2.rcmemps(i) : tables::rvinc4.rcmem(i));
        } else {
            stored.push_back(static_cast<float>(p.post2 ? tables::psimmod2.icmemps(i) : tables::rvinc4.icmem(i)));
        }
    }
    EXPECT_EQ(stored, p.cstp == 'r' ? (std::vector<float>{301, 302, 303, 304}) : (std::vector<float>{4, 3, 2, 1}));
}

INSTANTIATE_TEST_SUITE_P(Stores, RvPlacement,
                         ::testing::Values(Placement{"DICMEM", 'i', false}, Placement{"DRCMEMPS", 'r', true},
                                           Placement{"DICMEMPS", 'i', true}),
                         [](const ::testing::TestParamInfo<Placement>& info) { return info.param.what; });

}  // namespace
