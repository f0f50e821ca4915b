// Naming and opening the Auxiliary files (from the program's path, from
// the Command file's statement, the names passed in, the interpreter's
// question), reading the head of the Statement file, and the status
// letters of the actual-file-name table.
#include "tables/auxiliary_files.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files.h"
#include "services/open_files.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tests/tables/aux_fixture.h"

namespace {

using aux_testing::AuxiliaryTest;
using test_models::smallDataModel;

// The next record of the file on UNIT: its first 4 characters.
std::string nextHead(int unit) { return ha_testing::nextHead(unit); }

// ---- Naming and opening -----------------------------------------------------

class OpenAuxiliaryFiles : public AuxiliaryTest {
protected:
    // The model's files as FOLDER/STEM.axs and .axt (FOLDER made).
    void writeIn(const std::string& folder, const std::string& stem) {
        // The subfolder is not there in a new scratch folder. Folders that exist already are
        // accepted, so several cases may write into the same one.
        std::filesystem::create_directories(folder);
        write(smallDataModel(), folder + "/" + stem);
    }
    // Gives the run a known program path, which zgoaxf then prefers to the statement and the names
    // passed in. Tests that do not call this leave ExePathKnown as the basic settings have it, and
    // the names come from those other sources.
    void programAt(const std::string& path) {
        services::qvbas1.ExePath.assign(path);
        services::qvbas1.ExePathKnown = true;
    }
    std::string name(int unit) const { return platform::unitFileName(unit); }
};

// A closing ".exe" in small, capital or mixed letters is cut from the path, and a path without it
// is taken whole: "/p.eXe" gives "/p", "/ab" stays "/ab". What remains, folder included, becomes
// both names; the suffixes .axs and .axt are added for opening and are not part of the names.
TEST_F(OpenAuxiliaryFiles, NamesComeFromTheProgramsPathWithOrWithoutExe) {
    struct Case {
        std::string program;
        std::string stem;
    };
    const std::string bin = scratch.path().string() + "/bin";
    for (const Case& c : std::vector<Case>{{"/pulsar", "/pulsar"},
                                           {"/pulsar.exe", "/pulsar"},
                                           {"/pulsar.EXE", "/pulsar"},
                                           {"/p.eXe", "/p"},
                                           {"/ab", "/ab"}}) {
        SCOPED_TRACE(c.program);
        // substr(1) drops the slash that writeIn puts back, so "/pulsar" is written as
        // bin/pulsar.axs and bin/pulsar.axt.
        writeIn(bin, c.stem.substr(1));
        programAt(bin + c.program);
        // Neither the statement nor the names passed in count then.
        EXPECT_EQ(open("zg", "other", true, {"Auxiliary files = elsewhere ;"}), "");
        EXPECT_EQ(axsName.trimmed(), bin + c.stem);
        EXPECT_EQ(axtName.trimmed(), bin + c.stem);
        EXPECT_EQ(name(axsUnit()), bin + c.stem + ".axs");
        EXPECT_EQ(name(axtUnit()), bin + c.stem + ".axt");
        EXPECT_TRUE(axsOpen());
        EXPECT_TRUE(axtOpen());
        // Compared untrimmed: the description is a field of six characters, so a blank follows the
        // five letters.
        EXPECT_EQ(description(axsUnit()), "AXSUN ");
        EXPECT_EQ(description(axtUnit()), "AXTUN ");
        // Three of the cases use the same two files, so the units are closed before the next round
        // writes them again.
        testing_support::closeAllUnits();
    }
}

// Nothing is left of ".exe" once the suffix is taken off. That is an error, not a reason to fall
// back on the name passed in.
TEST_F(OpenAuxiliaryFiles, AProgramPathThatIsOnlyExeIsRefused) {
    programAt(".exe");
    EXPECT_EQ(open("zg"), "E-Problem with program name");
    EXPECT_TRUE(hasLine(R"( Name of this program does not end in ".exe".)"));
    EXPECT_TRUE(advised());
    EXPECT_TRUE(traced("ZGOAXF"));
}

// "<cmf>" stands for the Command file's name without its ".cmf": "run3.cmf" gives "run3", so the
// statement names run3_aux. No files called pulsar are written, so opening succeeds only when the
// statement goes before the names passed in.
TEST_F(OpenAuxiliaryFiles, TheStatementNamesTheFilesWhenThePathIsUnknown) {
    write(smallDataModel(), "run3_aux");
    services::qvbas1.CmfName.assign("run3.cmf");
    EXPECT_EQ(open("zg", "pulsar", true, {"auxiliary files = <cmf>_aux ;"}), "");
    EXPECT_EQ(axsName.trimmed(), "run3_aux");
    EXPECT_EQ(axtName.trimmed(), "run3_aux");
    EXPECT_EQ(name(axsUnit()), (scratch.path() / "run3_aux.axs").string());
    EXPECT_EQ(name(axtUnit()), (scratch.path() / "run3_aux.axt").string());
}

// The files run3_aux exist, so the failure comes from the name alone: "run3.txt" has no ".cmf" to
// take off.
TEST_F(OpenAuxiliaryFiles, CmfIsRefusedWhenTheCommandFileDoesNotEndInCmf) {
    write(smallDataModel(), "run3_aux");
    services::qvbas1.CmfName.assign("run3.txt");
    EXPECT_EQ(open("zg", "pulsar", true, {"Auxiliary files = <cmf>_aux ;"}), "E-<cmf> replacement not allowed here");
    EXPECT_TRUE(traced("ZGOAXF"));
    EXPECT_FALSE(axsOpen());
}

// The store holds a statement with another keyword, so with Command-file input nothing names the
// files and caller "zg" falls back on the name passed in. Without Command-file input the result is
// the same.
TEST_F(OpenAuxiliaryFiles, WithoutThePathOrTheStatementTheNamesPassedInAreOpened) {
    write(smallDataModel(), "model");
    for (const bool cmfin : {false, true}) {
        SCOPED_TRACE(cmfin);
        EXPECT_EQ(open("zg", "model", cmfin, {"log file = x.log ;"}), "");
        EXPECT_EQ(axsName.trimmed(), "model");
        EXPECT_EQ(name(axtUnit()), (scratch.path() / "model.axt").string());
        testing_support::closeAllUnits();
    }
}

// Caller "rv" has no such fallback: when Command-file input lacks the statement, the name passed
// in does not take its place.
TEST_F(OpenAuxiliaryFiles, TheInterpreterNeedsTheStatementWithACommandFile) {
    EXPECT_EQ(open("rv", "pulsar", true), "E-Auxiliary file names not specified");
    EXPECT_TRUE(hasLine("  %% Auxiliary file names not specified"));
    EXPECT_TRUE(traced("ZGOAXF"));
}

TEST_F(OpenAuxiliaryFiles, TheInterpreterAsksForTheStatementFileWithoutACommandFile) {
    // The interpreter's files: NAME.rvs and NAME.rvt.
    write(smallDataModel(), "model");
    // The writer gives the suffixes .axs and .axt, so the pair is renamed. Relative names work
    // here because the tests run with the scratch folder as the current one.
    std::filesystem::rename("model.axs", "model.rvs");
    std::filesystem::rename("model.axt", "model.rvt");
    scratch.writeFile("answers.sti", "model\n");
    int unit = 0;
    services::qvunit("new", unit, err);
    ASSERT_EQ(platform::openFile(unit, "answers.sti", platform::FileKind::Formatted, platform::OpenStatus::Old), 0);
    // From here on answers are read from this unit, so the question asked inside zgoaxf takes the
    // line "model". This must be set before the files are opened.
    services::qvssti('u', unit, err);
    ASSERT_EQ(err.trimmed(), "");

    // The name passed in, "pulsar", has no files; success shows that the one answer served for
    // both files.
    EXPECT_EQ(open("rv", "pulsar"), "");
    EXPECT_TRUE(hasLine("  RUNVEK STATEMENT FILE"));
    EXPECT_TRUE(hasLine("  ---------------------"));
    EXPECT_TRUE(outContains("(excluding suffix)"));
    EXPECT_EQ(axsName.trimmed(), "model");
    EXPECT_EQ(axtName.trimmed(), "model");
    EXPECT_EQ(name(axsUnit()), (scratch.path() / "model.rvs").string());
    EXPECT_EQ(name(axtUnit()), (scratch.path() / "model.rvt").string());
}

TEST_F(OpenAuxiliaryFiles, AMissingFileEndsTheRunWithoutAQuestion) {
    for (const std::string missing : {"model.axs", "model.axt"}) {
        SCOPED_TRACE(missing);
        // Writes both files again in each round, so that just the one named in this round is
        // missing.
        write(smallDataModel(), "model");
        std::filesystem::remove(missing);
        // Drops the output of the round before, which could otherwise satisfy the check of the
        // trace.
        cap.clear();
        EXPECT_EQ(open("zg", "model"), "E-Unable to open an essential file");
        EXPECT_FALSE(outContains("different file name"));
        EXPECT_TRUE(traced("ZGOAXF"));
        testing_support::closeAllUnits();
    }
}

// What the Creation-Information check was when each file was opened.
std::vector<bool> checkAtOpen;
// Takes the place of the reader called as a file is opened, and notes the state of the check at
// that moment. The unnamed arguments are not needed, since qveci tells the state.
void recordCheck(int, std::string_view, bool, int, services::CharField errstr) {
    bool on = false;
    services::qveci(on, errstr);
    checkAtOpen.push_back(on);
}

TEST_F(OpenAuxiliaryFiles, TheCreationInformationCheckIsOffOnlyWhileOpening) {
    write(smallDataModel(), "model");
    // Switched on first, so that the two false values recorded must come from zgoaxf turning the
    // check off, and the true at the end from its restoring it.
    services::qvseci(true);
    checkAtOpen.clear();
    // The setter answers the reader it replaces. That one is put back once the files are open,
    // because the setting would outlast this test.
    const services::CreationInfoReader before = services::setCreationInfoReader(recordCheck);
    const std::string result = open("zg", "model");
    services::setCreationInfoReader(before);
    EXPECT_EQ(result, "");
    EXPECT_EQ(checkAtOpen, (std::vector<bool>{false, false}));
    bool on = false;
    services::qveci(on, err);
    EXPECT_TRUE(on);
}

// ---- The head of the Statement file -------------------------------------

class ReadHead : public AuxiliaryTest {
protected:
    // Writes the data-only model with its Statement file's records RECORDS
    // and reads the head; answers the error text.
    std::string readHead(const auxwrite::RecordList& records) {
        test_models::AuxiliaryModel model = smallDataModel();
        model.statements = records;
        write(model);
        // EXPECT and not ASSERT: gtest's ASSERT macros return without a value, so they cannot
        // stand in a function that answers a string.
        EXPECT_EQ(open("zg"), "");
        tables::zgraxs(axsUnit(), program::kAuxiliaryVersion, program::auxiliaryHead, runSwitch, err);
        return std::string(err.trimmed());
    }
    // The records of the model's head, with the record at INDEX replaced.
    static auxwrite::RecordList withRecord(std::size_t index, const auxwrite::Record& record) {
        auxwrite::RecordList r = smallDataModel().statements;
        r[index] = record;
        return r;
    }
    // The values differ within each group, so a count put in the wrong store shows. The counts run
    // from 101 to 115, and the flags set at indexes 0, 7, 15 and 16 are read back as flags 1, 8,
    // 16 and 17.
    static auxwrite::Head head() {
        auxwrite::Head h;
        h.condensation = {1, 2, 3, 4};
        h.actions = {5, 6, 7};
        h.sizes = {1, 2, 3, 4, 5, 6, 7, 8};
        h.flags[0] = h.flags[7] = h.flags[15] = h.flags[16] = true;
        for (int i = 0; i < 15; ++i) h.counts[static_cast<std::size_t>(i)] = 101 + i;
        h.capabilities = {21, 22, 23, 24, 25};
        h.informationFile = "model.min";
        h.stamp = test_models::kStamp;
        return h;
    }
};

// Positions of the head's records in the lists the builder gives.
constexpr std::size_t kVersionRecord = 1;
constexpr std::size_t kFirstBenfRecord = 3;
// The index of the marker itself, counted from 0; its data record follows at 6.
constexpr std::size_t kGsenMarker = 5;

TEST_F(ReadHead, EveryCountGoesToItsStoreOrTheMainProgramsRecord) {
    auxwrite::RecordList records = auxwrite::headRecords(head());
    // A record behind the head, by which the test can tell that the reader stops there and takes
    // nothing beyond it.
    records.push_back(auxwrite::marker("BCBC"));
    ASSERT_EQ(readHead(records), "");
    const tables::ModelTables& m = tables::rvinc1;
    const tables::RunTables& r = tables::rvinc5;
    const program::AuxiliaryHead& h = program::auxiliaryHead;
    EXPECT_EQ(m.CondensedCount, 1);
    EXPECT_EQ(h.CondensedArguments, 2);
    EXPECT_EQ(m.NUMBVC, 3);
    EXPECT_EQ(h.BacksolvedArguments, 4);
    EXPECT_EQ(r.NUMIG, 5);
    EXPECT_EQ(h.NUMRIG, 6);
    EXPECT_EQ(h.NUMCMV, 7);
    // "GSEN" fills members 5, 6, 7, 1, 2, 3, 4, 8.
    EXPECT_EQ(tables::rvmxi, (std::array<std::int32_t, 8>{4, 5, 6, 7, 1, 2, 3, 8}));
    EXPECT_TRUE(h.flag(1));
    EXPECT_FALSE(h.flag(2));
    EXPECT_TRUE(h.flag(17));
    // Count i of the head, from 0, holds 101 + i, so the stores listed in the file's order must
    // give 101 to 115. NUMCP comes last with 115 and lies in a store of its own.
    EXPECT_EQ((std::vector<std::int32_t>{m.NUMCS, m.NUMVC, m.NUMEQ, h.NUMFL, r.NUMST, r.NUMSS, m.NUMRD, r.NUMWR,
                                         h.Count9, m.NVCSTN, m.NEQSTN, m.NCSSTN, h.Assertions, r.NUMTR,
                                         tables::rvcomp.NUMCP}),
              ha_testing::countingInts(15, 101));
    EXPECT_EQ(h.Capabilities, (std::array<std::int32_t, 5>{21, 22, 23, 24, 25}));
    EXPECT_EQ(h.InformationFile.trimmed(), "model.min");
    EXPECT_EQ(h.CreationStamp.trimmed(), test_models::kStamp);
    // The copies.
    EXPECT_EQ((std::vector<std::int32_t>{h.Count9Copy, h.NUMWRCopy, h.NUMTRCopy, h.AssertionsCopy, h.AssertionsCopy2,
                                         h.NUMIGCopy, h.NUMFLCopy}),
              (std::vector<std::int32_t>{109, 108, 114, 113, 113, 5, 104}));
    EXPECT_TRUE(h.Flag1Copy);
    EXPECT_TRUE(h.Flag8Copy);
    EXPECT_TRUE(h.Flag16Copy);
    // Complementarities keep the run switch; the file stands after the head.
    EXPECT_TRUE(runSwitch);
    EXPECT_EQ(nextHead(axsUnit()), "BCBC");
}

// runSwitch starts as true in each test, so the false here is set by the reader for a NUMCP of 0;
// the head with a NUMCP of 115 leaves it true.
TEST_F(ReadHead, NoComplementaritiesClearTheRunSwitch) {
    ASSERT_EQ(readHead(smallDataModel().statements), "");
    EXPECT_EQ(tables::rvcomp.NUMCP, 0);
    EXPECT_FALSE(runSwitch);
}

TEST_F(ReadHead, AnotherVersionOrNoVersionIsIncompatible) {
    auxwrite::RecordList noVersion = smallDataModel().statements;
    // Takes out the "XSVN" marker with its data record. The answer is then the same as for the
    // wrong number 54, not the error for a header that is not found.
    noVersion.erase(noVersion.begin(), noVersion.begin() + 2);
    for (const auxwrite::RecordList& records :
         {withRecord(kVersionRecord, auxwrite::dataRecord({auxwrite::integer(54)})), noVersion}) {
        cap.clear();
        EXPECT_EQ(readHead(records), "E-Incompatible Auxiliary files");
        EXPECT_TRUE(testing_support::containsRun(
            textLines(), {"  %% This AXS/RVS file must have been written by a different version of ZEMLO.",
                          "    It is not compatible with the program you are running.",
                          "  You need to rerun the current version of ZEMLO first."}));
        EXPECT_TRUE(traced("ZGRAXS"));
        // The next round writes pulsar.axs again, so its unit must be closed first.
        testing_support::closeAllUnits();
    }
}

TEST_F(ReadHead, TheVersionMayStandAfterTheOtherMarkers) {
    // Turning the first 13 records by two places moves records 2 to 12 to 0 to 10 and puts the
    // version pair at 11 and 12. The reader must still find the groups that now stand before the
    // version.
    auxwrite::RecordList records = smallDataModel().statements;
    // The "XSVN" group moved behind the fifth "BPNF" record.
    std::rotate(records.begin(), records.begin() + 2, records.begin() + 13);
    // Guards the fixed positions used above: if the builder's list changes, the test stops here
    // instead of trying some other arrangement.
    ASSERT_EQ(records[11][0].text, "XSVN");
    EXPECT_EQ(readHead(records), "");
    EXPECT_EQ(tables::rvinc5.NUMST, 7);
}

TEST_F(ReadHead, AMissingMarkerIsNotFound) {
    auxwrite::RecordList records = smallDataModel().statements;
    records.erase(records.begin() + kGsenMarker, records.begin() + kGsenMarker + 2);
    // The answer is not used, since the checks below look at the failure in more detail.
    readHead(records);
    EXPECT_TRUE(contentsFailure("E--TYPE: 5", "pulsar.axs"));
    EXPECT_TRUE(hasLine("  ?? while searching unit number " + std::to_string(axsUnit()) + ","));
    EXPECT_TRUE(hasLine("   unable to find header 'GSEN'."));
    EXPECT_TRUE(traced("ZGRAXS"));
}

// The two failures have different texts: a record that is there but holds too few fields, here one
// integer, is a read error, while running out of whole records is an end of file.
TEST_F(ReadHead, ARecordShorterThanItsFieldsOrTheEndOfTheFileFails) {
    struct Case {
        std::string what;
        auxwrite::RecordList records;
        std::string error;
    };
    auxwrite::RecordList cut = smallDataModel().statements;
    cut.resize(11);  // ends after the third "BPNF" record
    const std::vector<Case> cases{
        {"short", withRecord(kFirstBenfRecord, auxwrite::dataRecord({auxwrite::integer(1)})), "E-Read error"},
        {"end of file", cut, "E--END OF FILE DURING READ"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        cap.clear();
        EXPECT_EQ(readHead(c.records), c.error);
        EXPECT_TRUE(traced("ZGRAXS"));
        testing_support::closeAllUnits();
    }
}

TEST_F(ReadHead, AHeadCutInsideARecordIsAReadError) {
    write(smallDataModel());
    // Taken before the cut, for the comparison of sizes at the end.
    const std::string bytes = ha_testing::fileBytes("pulsar.axs");
    // Cut in the middle of the "GSEN" data record.
    const auxwrite::RecordList records = smallDataModel().statements;
    std::size_t at = 0;
    // Adds up the records through the "GSEN" marker, each with 8 bytes besides its contents. The
    // sum is where the data record starts, so cutting 12 bytes later leaves that record begun but
    // not finished.
    for (std::size_t i = 0; i <= kGsenMarker; ++i) at += 8 + auxwrite::recordBytes(records[i]).size();
    std::filesystem::resize_file("pulsar.axs", at + 12);
    // Opening does not notice the cut; the error comes from zgraxs when it reaches the record.
    ASSERT_EQ(open("zg"), "");
    tables::zgraxs(axsUnit(), program::kAuxiliaryVersion, program::auxiliaryHead, runSwitch, err);
    EXPECT_EQ(err.trimmed(), "E-Read error");
    EXPECT_TRUE(traced("ZGRAXS"));
    // resize_file can also lengthen a file, so this makes sure that the file was really cut.
    EXPECT_GT(bytes.size(), at + 12);
}

// The reader takes the version 55 from the first field and passes over the extra 99. The count
// checked afterwards comes from later in the head, which shows that reading went on at the right
// record.
TEST_F(ReadHead, ALongerRecordIsReadForItsFields) {
    auxwrite::Record version = auxwrite::dataRecord({auxwrite::integer(55), auxwrite::integer(99)});
    EXPECT_EQ(readHead(withRecord(kVersionRecord, version)), "");
    EXPECT_EQ(tables::rvinc1.NUMCS, 2);
}

// ---- The status letters ----------------------------------------------------

TEST_F(AuxiliaryTest, StatusLettersOfEveryFileAndColumnBecomeN) {
    tables::allfl(5, err);
    ASSERT_EQ(err.trimmed(), "");
    const tables::RunTables& r = tables::rvinc5;
    tables::zgiafs(r.MMNFL, r.afs, r.fltempcopy, err);
    EXPECT_EQ(err.trimmed(), "");
    // Nine letters for each of the 5 files make 45 in afs; fltempcopy has one for each file.
    EXPECT_EQ(std::string(r.afs.begin(), r.afs.end()), std::string(45, 'n'));
    EXPECT_EQ(std::string(r.fltempcopy.begin(), r.fltempcopy.end()), std::string(5, 'n'));
}

}  // namespace
