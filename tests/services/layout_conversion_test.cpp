// The two record layouts: markers, the layout test, the record copier in
// both directions, damaged and cut files, temporary names, the conversion
// decision, and an old file in the other layout opened through its
// converted copy.
#include "services/layout_conversion.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/files.h"
#include "platform/interrupts.h"
#include "platform/io_status.h"
#include "services/close_files.h"
#include "services/open_files.h"
#include "services/run_control.h"
#include "services/start.h"
#include "services/unit_pool.h"
#include "tests/common/capture.h"
#include "tests/common/loop_signal.h"
#include "tests/common/other_layout.h"
#include "tests/common/scratch.h"
#include "tests/common/units.h"

using namespace services;
using testing_support::EnvVar;
using testing_support::lines;
using testing_support::ScratchDir;
using Lines = std::vector<std::string>;
namespace fs = std::filesystem;

namespace {

using testing_support::kRuleLine;
using testing_support::kBlankLine;

std::string bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out.push_back(static_cast<char>(v));
    return out;
}

// One record in this program's layout.

using testing_support::otherLayoutRecord;

int extraFor(std::int64_t v) { return testing_support::otherLayoutExtraBytes(v); }

// A payload of N bytes that differ from record to record.
std::string payload(std::size_t n, int seed) {
    std::string out(n, '\0');
    for (std::size_t i = 0; i < n; ++i) out[i] = static_cast<char>((i * 7 + static_cast<std::size_t>(seed)) % 251);
    return out;
}

class LayoutConversion : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::startRunControl();
        FixedString e(70);
        startRunDefaults(e);
        ASSERT_EQ(e.trimmed(), "");
        runInt(49) = 100;  // the run's start: day 100 of 2024
        runInt(50) = 2024;
        fs::create_directory("tmp");
    }
    void TearDown() override {
        for (int unit = platform::kFirstFileUnit; unit <= platform::kLastFileUnit; ++unit)
            platform::closeUnit(unit);
    }
    // The unit the pool would give next (given back at once).
    int nextFreeUnit() { return testing_support::nextFreeUnit(); }
    // Takes a unit and connects a new byte stream NAME to it.
    int newStream(const std::string& name) {
        int unit = 0;
        FixedString e(70);
        qvunit("new", unit, e);
        EXPECT_EQ(platform::openFile(unit, name, platform::FileKind::Stream, platform::OpenStatus::Replace), 0);
        return unit;
    }
    void setCompiler(const char code[3]) {
        runLetter(27) = code[0];
        runLetter(28) = code[1];
    }
    Lines out() const { return lines(cap.out()); }
    bool adviceWritten() const {
        Lines l = out();
        return std::find(l.begin(), l.end(), kRuleLine) != l.end();
    }

    ScratchDir scratch;
    EnvVar temp{"TEMP", std::string("tmp")};
    platform::console::Capture cap;
    FixedString err{70};
    bool finished = false;
    bool result = false;
};

// Marker bytes: leading markers least significant byte first, trailing
// ones most significant first, the count bits in the first and the last
// byte of the record.
TEST_F(LayoutConversion, MarkerBytes) {
    struct Case {
        const char* which;
        int value;
        std::string bytes;
        int nextra;
    } cases[] = {
        {"s", 0, bytes({0x00}), 0},
        {"s", 63, bytes({0xFC}), 0},                     // a record of 63 bytes
        {"e", 64, bytes({0x01, 0x01}), 1},               // ... and its trailing marker
        {"s", 64, bytes({0x01, 0x01}), 1},               // a record of 64 bytes
        {"e", 66, bytes({0x01, 0x09}), 1},               // ... and its trailing marker
        {"s", 16383, bytes({0xFD, 0xFF}), 1},
        {"s", 16384, bytes({0x02, 0x00, 0x01}), 2},
        {"e", 4194303, bytes({0xFF, 0xFF, 0xFE}), 2},
        {"e", 4194304, bytes({0x01, 0x00, 0x00, 0x03}), 3},
        {"s", 1073741823, bytes({0xFF, 0xFF, 0xFF, 0xFF}), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.which) + " " + std::to_string(c.value));
        const int unit = newStream("m.bin");
        int nextra = -9;
        wr_lse(unit, c.which, c.value, nextra, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_EQ(nextra, c.nextra);
        platform::closeUnit(unit);
        EXPECT_EQ(ScratchDir::readFile("m.bin"), c.bytes);
        FixedString e(70);
        int u = unit;
        qvunit("end", u, e);
    }
    EXPECT_EQ(cap.out(), "");

    // A value that no marker holds would be written wrong: refused.
    for (int value : {-1, 1073741824}) {
        const int unit = newStream("bad.bin");
        int nextra = -9;
        err.clear();
        wr_lse(unit, "s", value, nextra, err);
        EXPECT_EQ(err.trimmed(), "E-Unexpected VALUE");
        platform::closeUnit(unit);
        EXPECT_EQ(ScratchDir::readFile("bad.bin"), "");
    }
    err.clear();
    cap.clear();
    int nextra = 0;
    wr_lse(newStream("x.bin"), "b", 5, nextra, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected ACTION");
    EXPECT_TRUE(adviceWritten());
}

TEST_F(LayoutConversion, LeadingMarkersReadBack) {
    const std::vector<int> values = {0, 63, 64, 16383, 16384, 4194303, 4194304, 1073741823};
    std::string file;
    for (int v : values) {
        const int extra = extraFor(v);
        const auto marked = static_cast<std::uint32_t>(4 * static_cast<std::int64_t>(v) + extra);
        for (int i = 0; i <= extra; ++i) file.push_back(static_cast<char>(marked >> (8 * i)));
    }
    scratch.writeFile("leads.bin", file);
    int unit = 0;
    qvunit("new", unit, err);
    ASSERT_EQ(platform::openFile(unit, "leads.bin", platform::FileKind::Stream, platform::OpenStatus::Old), 0);
    for (int v : values) {
        int reclen = 0, nextra = 0;
        bool eof = true;
        get_rl(unit, reclen, nextra, eof, err);
        EXPECT_FALSE(eof);
        EXPECT_EQ(reclen, v);
        EXPECT_EQ(nextra, extraFor(v));
    }
    int reclen = 0, nextra = 0;
    bool eof = false;
    get_rl(unit, reclen, nextra, eof, err);
    EXPECT_TRUE(eof);
    EXPECT_EQ(reclen, -1);
    EXPECT_EQ(nextra, -1);
    EXPECT_EQ(err.trimmed(), "");

    // The file ends inside a marker: an error, not the end.
    scratch.writeFile("cut.bin", bytes({0x13, 0x22}));  // three more bytes announced, one there
    ASSERT_EQ(platform::openFile(unit, "cut.bin", platform::FileKind::Stream, platform::OpenStatus::Old), 0);
    get_rl(unit, reclen, nextra, eof, err);
    EXPECT_FALSE(eof);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_EQ(lines(cap.out() + "\n").back(), "");
    EXPECT_NE(cap.out().find("   (ERROR RETURN FROM ROUTINE: GET_RL)"), std::string::npos);
}

// The layout tests answer whether a file is in the layout and begins with
// a 4-byte record; a file that is too short, or missing, is simply not in
// it. The tester gives both its units back.
TEST_F(LayoutConversion, LayoutTests) {
    const std::string lahey = bytes({0xFD}) + otherLayoutRecord("ABCD") + otherLayoutRecord("    data");
    const std::string fujitsu = testing_support::framedRecord("ABCD") + testing_support::framedRecord("    data");
    struct Case {
        const char* name;
        std::string contents;
        const char* mode;
        bool result;
        const char* message;  // shown when the answer is false
    } cases[] = {
        {"lahey.har", lahey, "laq", true, ""},
        {"lahey.har", lahey, "fuq", false, "This is not a Fujitsu file"},
        {"fujitsu.har", fujitsu, "fuq", true, ""},
        {"fujitsu.har", fujitsu, "laq", false, "This is not a Lahey file"},
        {"long-first.dat", bytes({0xFD}) + otherLayoutRecord("ABCDE"), "laq", false, "This is not a Lahey file"},
        {"mark-only.dat", bytes({0xFD}), "laq", true, ""},
        {"cut-marker.dat", bytes({0xFD, 0x11}), "laq", false, "This is not a Lahey file"},
        {"short.dat", bytes({0x04, 0x00}), "fuq", false, "This is not a Fujitsu file"},
        {"empty.dat", "", "laq", false, " "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.mode);
        scratch.writeFile(c.name, c.contents);
        for (bool quiet : {true, false}) {
            cap.clear();
            qvtclf(c.mode, c.name, " ", " ", quiet, finished, result, err);
            EXPECT_EQ(err.trimmed(), "");
            EXPECT_TRUE(finished);
            EXPECT_EQ(result, c.result);
            if (quiet || c.result)
                EXPECT_EQ(cap.out(), "");
            else
                EXPECT_EQ(out(), (Lines{kBlankLine, "  " + std::string(c.message) + ".", kBlankLine}));
            EXPECT_EQ(nextFreeUnit(), platform::kFirstFileUnit);
        }
    }

    cap.clear();
    qvtclf("laq", "missing.har", " ", " ", false, finished, result, err);
    EXPECT_TRUE(finished);
    EXPECT_FALSE(result);
    EXPECT_EQ(out()[0], " Unable to open old file missing.har");

    err.clear();
    qvtclf("lahx", "lahey.har", " ", " ", true, finished, result, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected RDFLTP");
    err.clear();
    qvtclf("lah", "lahey.har", "fujx", "x", true, finished, result, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected WRFLTP");
    EXPECT_FALSE(finished);
}

// Records of every marker size, and records longer than any buffer, copied
// from one layout into the other and back.
TEST_F(LayoutConversion, CopiesRecordsInBothDirections) {
    const std::vector<std::size_t> sizes = {4, 0, 63, 64, 65, 16380, 16383, 16384, 70000, 40000};
    std::string lahey = bytes({0xFD});
    std::string fujitsu;
    int seed = 0;
    for (std::size_t n : sizes) {
        const std::string p = payload(n, ++seed);
        lahey += otherLayoutRecord(p);
        fujitsu += testing_support::framedRecord(p);
    }
    scratch.writeFile("in.lah", lahey);
    scratch.writeFile("out.fuj", "an older file of that name");
    qvtclf("lah", "in.lah", "fuj", "out.fuj", true, finished, result, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(finished);
    EXPECT_TRUE(result);
    EXPECT_EQ(ScratchDir::readFile("out.fuj"), fujitsu);

    qvtclf("fuj", "out.fuj", "lah", "back.lah", true, finished, result, err);
    ASSERT_EQ(err.trimmed(), "");
    EXPECT_TRUE(result);
    EXPECT_EQ(ScratchDir::readFile("back.lah"), lahey);
    EXPECT_EQ(cap.out(), "");
    EXPECT_EQ(nextFreeUnit(), platform::kFirstFileUnit);

    // The marker examples, as this program writes them.
    scratch.writeFile("small.fuj", testing_support::framedRecord(std::string(63, 'a')) + testing_support::framedRecord(std::string(64, 'b')));
    qvtclf("fuj", "small.fuj", "lah", "small.lah", true, finished, result, err);
    EXPECT_EQ(ScratchDir::readFile("small.lah"),
              bytes({0xFD, 0xFC}) + std::string(63, 'a') + bytes({0x01, 0x01}) + bytes({0x01, 0x01}) +
                  std::string(64, 'b') + bytes({0x01, 0x09}));

    // A Lahey file of the mark alone holds no records.
    scratch.writeFile("mark.lah", bytes({0xFD}));
    qvtclf("lah", "mark.lah", "fuj", "mark.fuj", true, finished, result, err);
    EXPECT_TRUE(result);
    ASSERT_TRUE(fs::exists("mark.fuj"));
    EXPECT_EQ(fs::file_size("mark.fuj"), 0u);
}

// A file cut inside a record or a marker is an error when converting (the
// units stay taken); markers that disagree make the file "not in this
// layout"; neither ever crashes or allocates what a damaged length claims,
// and neither leaves a copy that is not whole.
TEST_F(LayoutConversion, DamagedAndCutFiles) {
    const std::string good = otherLayoutRecord(payload(100, 1));
    struct Case {
        const char* name;
        std::string contents;
        const char* mode;
        const char* outlay;
        const char* error;    // or ""
        const char* message;  // when not an error
    } cases[] = {
        {"cut-record.lah", bytes({0xFD}) + good.substr(0, 50), "lah", "fuj", "E--END OF FILE DURING READ", ""},
        {"cut-trail.lah", bytes({0xFD}) + good.substr(0, good.size() - 1), "lah", "fuj",
         "E--END OF FILE DURING READ", ""},
        {"cut-lead.lah", bytes({0xFD}) + good + bytes({0x12, 0x34}), "lah", "fuj",
         "E--END OF FILE DURING READ", ""},
        {"huge.lah", bytes({0xFD, 0xFF, 0xFF, 0xFF, 0xFF}) + "abc", "lah", "fuj",
         "E--END OF FILE DURING READ", ""},
        {"bad-trail.lah", bytes({0xFD}) + good.substr(0, good.size() - 1) + bytes({0x7F}), "lah", "fuj", "",
         "This is not a Lahey file"},
        {"negative.fuj", bytes({0xFF, 0xFF, 0xFF, 0xFF}) + "abcd", "fuj", "lah", "",
         "This is not a Fujitsu file"},
        {"bad-trail.fuj", testing_support::framedRecord("abcd").substr(0, 8) + bytes({5, 0, 0, 0}), "fuj", "lah", "",
         "This is not a Fujitsu file"},
        {"cut-lead.fuj", testing_support::framedRecord("abcd") + bytes({4, 0}), "fuj", "lah", "E--END OF FILE DURING READ", ""},
        {"huge.fuj", bytes({0xFF, 0xFF, 0xFF, 0x7F}) + "abcd", "fuj", "lah", "E--END OF FILE DURING READ", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        scratch.writeFile(c.name, c.contents);
        cap.clear();
        err.clear();
        const int firstFree = nextFreeUnit();
        qvtclf(c.mode, c.name, c.outlay, std::string("copy-") + c.name, false, finished, result, err);
        EXPECT_EQ(err.trimmed(), c.error);
        EXPECT_FALSE(result);
        if (*c.error) {
            EXPECT_FALSE(finished);
            EXPECT_EQ(out().back(), "   (" + std::string(c.error) + ")");
            EXPECT_EQ(nextFreeUnit(), firstFree + 2);
        } else {
            EXPECT_TRUE(finished);
            EXPECT_EQ(out(), (Lines{kBlankLine, "  " + std::string(c.message) + ".", kBlankLine}));
            EXPECT_EQ(nextFreeUnit(), firstFree);
        }
        EXPECT_FALSE(fs::exists(std::string("copy-") + c.name));
    }
}

// A Lahey file read as a Fujitsu one gets a hint.
TEST_F(LayoutConversion, HintForALaheyFileReadAsFujitsu) {
    scratch.writeFile("lahey.har", bytes({0xFD}) + otherLayoutRecord("ABCD"));
    qvtclf("fuj", "lahey.har", "lah", "copy.lah", false, finished, result, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    Lines l = out();
    EXPECT_NE(std::find(l.begin(), l.end(), "  ?? Is the file being read in fact a Lahey file"), l.end());
    EXPECT_NE(std::find(l.begin(), l.end(), "   rather than a Fujitsu file ??"), l.end());
}

// Temporary names: g, the day of the year, a counter and the suffix, in
// TEMP or the current folder; the name is free when given.
TEST_F(LayoutConversion, TemporaryNames) {
    FixedString name(512);
    qvlahtmn(".tmg", name, err);
    EXPECT_EQ(name.trimmed(), "tmp/g1000001.tmg");
    EXPECT_FALSE(fs::exists("tmp/g1000001.tmg"));
    scratch.writeFile("tmp/g1000001.tmg", "taken");
    qvlahtmn(".tmg", name, err);
    EXPECT_EQ(name.trimmed(), "tmp/g1000002.tmg");

    runInt(49) = 7;
    {
        EnvVar unset("TEMP", std::nullopt);
        qvlahtmn(".tmg", name, err);
        EXPECT_EQ(name.trimmed(), "./g0070001.tmg");
    }
    {
        EnvVar blank("TEMP", std::string("   "));
        qvlahtmn(".tmg", name, err);
        EXPECT_EQ(name.trimmed(), "./g0070001.tmg");
    }
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_EQ(nextFreeUnit(), platform::kFirstFileUnit);

    for (int day : {0, 367}) {
        runInt(49) = day;
        err.clear();
        qvlahtmn(".tmg", name, err);
        EXPECT_EQ(err.trimmed(), "E-Unexpected DAYNO");
    }
    runInt(49) = 100;
}

// A TEMP folder where no file can be made fails at the first name that is
// not merely taken, with the folder and the system's reason, and no
// internal-error advice.
TEST_F(LayoutConversion, ATemporaryFolderThatTakesNoFileIsNamed) {
    FixedString name(512);
    scratch.writeFile("plain", "a file, not a folder\n");
    struct Case {
        std::optional<std::string> temp;
        std::string folder;
        int status;
        std::string whose;
    } cases[] = {
        {"no-such-folder", "no-such-folder", ENOENT, "the folder named by the environment variable TEMP."},
        {"plain", "plain", ENOTDIR, "the folder named by the environment variable TEMP."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder);
        EnvVar temp("TEMP", c.temp);
        err.clear();
        cap.clear();
        qvlahtmn(".tmg", name, err);
        EXPECT_EQ(err.trimmed(), "E-Cannot create temporary file in TEMP folder");
        EXPECT_FALSE(adviceWritten());
        EXPECT_EQ(out(), (Lines{kBlankLine, "  %% Unable to create a temporary file in the folder '" + c.folder + "',",
                                "  " + c.whose, "      (IOSTAT value is " + std::to_string(c.status) + ".)", kBlankLine,
                                " %% Lahey error message is:", " " + platform::statusText(c.status), kBlankLine, kBlankLine,
                                "   (ERROR RETURN FROM ROUTINE: QVLAHTMN)",
                                "   (E-Cannot create temporary file in TEMP folder)"}));
    }
    EXPECT_EQ(nextFreeUnit(), platform::kFirstFileUnit);
}

// A full TEMP folder: the copy fails as a write failure and is deleted.
TEST_F(LayoutConversion, ACopyCutShortByAFullFolderIsDeleted) {
    scratch.writeFile("lah.har", bytes({0xFD}) + otherLayoutRecord("ABCD") + otherLayoutRecord(payload(40000, 3)));
    testing_support::FullFile full("tmp/g1000001.tmg", 100);
    fs::remove("tmp/g1000001.tmg");
    FixedString nameout(512);
    bool converted = true;
    qvlahcvb("lah.har", true, converted, nameout, err);
    EXPECT_EQ(err.trimmed(), "E-WRITE ERROR");
    EXPECT_FALSE(converted);
    EXPECT_TRUE(testing_support::containsRun(out(), {kBlankLine, "   ** ERROR during write to unit number 52."}));
    EXPECT_FALSE(fs::exists("tmp/g1000001.tmg"));
}

// The test before an old unformatted file is opened gives reason 22 (this
// program) or 21 (a program that uses the Lahey layout) for a file in the
// other layout, and nothing when the test is switched off.
TEST_F(LayoutConversion, LayoutTestBeforeOpening) {
    scratch.writeFile("lahey.har", bytes({0xFD}) + otherLayoutRecord("ABCD"));
    scratch.writeFile("fujitsu.har", testing_support::framedRecord("ABCD"));
    int reason = -5;
    qvlahtbf("fujitsu.har", reason, err);
    EXPECT_EQ(reason, -5);
    qvlahtbf("lahey.har", reason, err);
    EXPECT_EQ(reason, kOpenReasonLaheyLayout);

    reason = -5;
    runLetter(10) = 'n';
    qvlahtbf("lahey.har", reason, err);
    EXPECT_EQ(reason, -5);
    runLetter(10) = 'y';

    setCompiler("L9");
    qvlahtbf("fujitsu.har", reason, err);
    EXPECT_EQ(reason, kOpenReasonFujitsuLayout);
    EXPECT_EQ(err.trimmed(), "");

    setCompiler("IF");
    qvlahtbf("lahey.har", reason, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CMPILE");
    EXPECT_TRUE(adviceWritten());
}

// The conversion decision: by the compiler, by the conversion setting, and
// with or without the report line.
TEST_F(LayoutConversion, ConversionDecision) {
    scratch.writeFile("lah.har", bytes({0xFD}) + otherLayoutRecord("ABCD"));
    scratch.writeFile("fuj.har", testing_support::framedRecord("ABCD"));
    FixedString nameout(512);
    bool converted = true;

    qvcvbf("fuj.har", converted, nameout, err);
    EXPECT_FALSE(converted);
    EXPECT_EQ(nameout.trimmed(), "fuj.har");

    runLetter(12) = 'n';
    qvcvbf("lah.har", converted, nameout, err);
    EXPECT_FALSE(converted);
    EXPECT_EQ(nameout.trimmed(), "lah.har");

    runLetter(12) = 'y';
    qvcvbf("lah.har", converted, nameout, err);
    EXPECT_TRUE(converted);
    EXPECT_EQ(nameout.trimmed(), "tmp/g1000001.tmg");
    EXPECT_EQ(ScratchDir::readFile("tmp/g1000001.tmg"), testing_support::framedRecord("ABCD"));
    EXPECT_EQ(cap.out(), "");

    runLetter(12) = 'Y';
    qvcvbf("lah.har", converted, nameout, err);
    EXPECT_TRUE(converted);
    EXPECT_EQ(out(), (Lines{R"( [Converted Lahey file "lah.har" to Fujitsu file "tmp/g1000002.tmg".])"}));

    cap.clear();
    setCompiler("L9");
    qvlahcvb("fuj.har", true, converted, nameout, err);
    EXPECT_TRUE(converted);
    EXPECT_EQ(out(), (Lines{R"( [Converted Fujitsu file "fuj.har" to Lahey file "tmp/g1000003.tmg".])"}));
    EXPECT_EQ(ScratchDir::readFile(std::string(nameout.trimmed())), bytes({0xFD}) + otherLayoutRecord("ABCD"));
    EXPECT_EQ(err.trimmed(), "");

    // A compiler that has neither layout: no conversion, and the converter
    // itself refuses.
    setCompiler("IF");
    qvcvbf("lah.har", converted, nameout, err);
    EXPECT_FALSE(converted);
    EXPECT_EQ(err.trimmed(), "");
    qvlahcvb("lah.har", true, converted, nameout, err);
    EXPECT_EQ(err.trimmed(), "E-Unexpected CMPILE");

    for (auto routine : {&qvcvbf}) {
        err.clear();
        FixedString tooShort(5);
        routine("lah.har", converted, tooShort, err);
        EXPECT_EQ(err.trimmed(), "E-CONVNM not long enough");
    }
    err.clear();
    FixedString tooShort(5);
    qvlahcvb("lah.har", false, converted, tooShort, err);
    EXPECT_EQ(err.trimmed(), "E-CONVNM not long enough");
}

// A signal at any check point of an opening through a converted copy (the
// report line among them, written once the copy is whole) is acted on
// after the opening, which has made the copy the unit's temporary copy,
// deleted when the unit is closed: no copy stays.
TEST_F(LayoutConversion, ASignalDuringAConversionLeavesNoCopy) {
    namespace interrupts = platform::interrupts;
    runLetter(12) = 'Y';
    std::string original = bytes({0xFD}) + otherLayoutRecord("ABCD");
    for (int k = 1; k <= 4; ++k) original += otherLayoutRecord(payload(40000, k));
    scratch.writeFile("lah.har", original);
    struct Stopped {
        bool opened = false;
        interrupts::CheckCounts counts;
    };
    const auto openStopped = [&](std::int64_t nth) {
        Stopped s;
        int unit = 0;
        FixedString own(70);
        qvunit("new", unit, own);
        s.counts = testing_support::runSignalledAtCheck(
                       [&] {
                           opflpn(unit, "lah.har", "old", "header", s.opened, own);
                           interrupts::check();
                       },
                       nth)
                       .counts;
        if (s.opened) {
            clfile(unit, "keep", own);
            EXPECT_EQ(own.trimmed(), "");
        }
        // Units a stopped step left taken are given back.
        for (int u = kFirstPoolUnit; u <= kLastPoolUnit; ++u) {
            platform::closeUnit(u);
            int back = u;
            FixedString ignored(70);
            qvunit("end", back, ignored);
        }
        return s;
    };
    const Stopped whole = openStopped(0);
    ASSERT_TRUE(whole.opened);
    ASSERT_GE(whole.counts.passed, 2);
    for (std::int64_t nth = 1; nth <= whole.counts.passed; ++nth) {
        SCOPED_TRACE(nth);
        const Stopped s = openStopped(nth);
        EXPECT_TRUE(s.opened);
        EXPECT_EQ(s.counts.actedOn, whole.counts.passed);
        EXPECT_TRUE(fs::is_empty("tmp")) << fs::directory_iterator("tmp")->path();
        fs::remove_all("tmp");
        fs::create_directory("tmp");
    }
    EXPECT_EQ(ScratchDir::readFile("lah.har"), original);
}

// An old Header Array file in the other layout is opened through its
// converted copy, which is read like any file of this program's and
// deleted when the unit is closed, even with "keep".
TEST_F(LayoutConversion, OldFileServedByATemporaryCopy) {
    runLetter(17) = 'n';
    const std::string big = payload(40000, 3);
    const std::string original = bytes({0xFD}) + otherLayoutRecord("ABCD") + otherLayoutRecord(big);
    scratch.writeFile("lah.har", original);
    int unit = 0;
    qvunit("new", unit, err);
    bool opened = false;
    opflpn(unit, "lah.har", "old", "header", opened, err);
    ASSERT_EQ(err.trimmed(), "");
    ASSERT_TRUE(opened);
    const std::string copy = "tmp/g1000001.tmg";
    Lines l = out();
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(l[0], R"( [Converted Lahey file "lah.har" to Fujitsu file "tmp/g1000001.tmg".])");
    std::string echo;
    for (std::size_t i = 1; i < l.size(); ++i) echo += l[i].substr(1);
    EXPECT_EQ(echo, "(Opened existing file '" + (scratch.path() / copy).string() + "'.)");
    EXPECT_EQ(qvcvnm.converted, 'y');
    EXPECT_EQ(qvcvnm.opened.trimmed(), copy);
    EXPECT_EQ(qvcvnm.given.trimmed(), "lah.har");
    FixedString letter(6);
    int u = unit;
    qvuni2("tempc?", u, letter, err);
    EXPECT_EQ(letter.trimmed(), "y");

    char head[4];
    std::string data(big.size(), ' ');
    EXPECT_EQ(platform::readRecord(unit, head), 0);
    EXPECT_EQ(std::string(head, 4), "ABCD");
    EXPECT_EQ(platform::readRecord(unit, data), 0);
    EXPECT_EQ(data, big);

    clfile(unit, "keep", err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(fs::exists(copy));
    EXPECT_EQ(ScratchDir::readFile("lah.har"), original);
}

// With conversion off, a file in the other layout is refused with its own
// explanation (reason 22 here, 21 for a program of the other compiler);
// with the test off as well, it is opened as it is.
TEST_F(LayoutConversion, OtherLayoutRefusedWhenNotConverted) {
    runLetter(12) = 'n';
    runLetter(17) = 'n';
    scratch.writeFile("lah.har", bytes({0xFD}) + otherLayoutRecord("ABCD"));
    scratch.writeFile("fuj.har", testing_support::framedRecord("ABCD"));
    struct Case {
        const char* compiler;
        const char* name;
        int reason;
        const char* first;
        const char* second;
    } cases[] = {
        {"L5", "lah.har", kOpenReasonLaheyLayout,
         " This file is a Lahey binary file. You need to convert it",
         "  to a Fujitsu binary file before this program read it."},
        {"L9", "fuj.har", kOpenReasonFujitsuLayout,
         " This file is a Fujitsu binary file. You need to convert it",
         "  to a Lahey binary file before this program read it."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.compiler);
        setCompiler(c.compiler);
        cap.clear();
        int unit = 0;
        qvunit("new", unit, err);
        bool opened = true;
        opflpn(unit, c.name, "old", "header", opened, err);
        EXPECT_EQ(err.trimmed(), "");
        EXPECT_FALSE(opened);
        EXPECT_EQ(oseq.reason, c.reason);
        EXPECT_EQ(out(), (Lines{kBlankLine, "  **UNABLE TO OPEN EXISTING FILE '" + std::string(c.name) + "'.",
                                c.first, c.second}));
        EXPECT_FALSE(platform::unitConnected(unit));
    }

    setCompiler("L5");
    runLetter(10) = 'n';
    int unit = 0;
    qvunit("new", unit, err);
    bool opened = false;
    opflpn(unit, "lah.har", "old", "header", opened, err);
    EXPECT_TRUE(opened);
    EXPECT_EQ(oseq.reason, 0);
    EXPECT_EQ(qvcvnm.converted, 'n');
}

// A conversion that meets markers that disagree deletes its partial copy
// and the file first given is refused; one that meets the end of the
// file inside a record fails the open with the end-of-file error; a file
// too short for its first marker is no Lahey file and opens as it is.
TEST_F(LayoutConversion, FailedConversionsThroughTheOpener) {
    runLetter(17) = 'n';
    const std::string first = otherLayoutRecord("ABCD");
    const std::string second = otherLayoutRecord("    some data");
    scratch.writeFile("bad.har", bytes({0xFD}) + first + second.substr(0, second.size() - 1) + bytes({0x02}));
    int unit = 0;
    qvunit("new", unit, err);
    bool opened = true;
    opflpn(unit, "bad.har", "old", "header", opened, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_FALSE(opened);
    EXPECT_EQ(oseq.reason, kOpenReasonLaheyLayout);
    EXPECT_FALSE(fs::exists("tmp/g1000001.tmg"));

    cap.clear();
    scratch.writeFile("cut.har", bytes({0xFD}) + first + second.substr(0, 5));
    opflpn(unit, "cut.har", "old", "header", opened, err);
    EXPECT_EQ(err.trimmed(), "E--END OF FILE DURING READ");
    EXPECT_FALSE(opened);
    Lines l = out();
    for (const char* routine : {"QVTCLF", "QVLAHCVB", "QVCVBF", "OPSFPN", "OPFLPN"}) {
        const std::string trace = "   (ERROR RETURN FROM ROUTINE: " + std::string(routine) + ")";
        EXPECT_NE(std::find(l.begin(), l.end(), trace), l.end()) << routine;
    }

    cap.clear();
    err.clear();
    scratch.writeFile("short.har", bytes({0xFD, 0x11}));
    opflpn(unit, "short.har", "old", "header", opened, err);
    EXPECT_EQ(err.trimmed(), "");
    EXPECT_TRUE(opened);
    EXPECT_EQ(qvcvnm.converted, 'n');
}

}  // namespace
