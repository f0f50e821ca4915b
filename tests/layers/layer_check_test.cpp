// The layer check on small made-up trees: a sound tree passes; an include of
// a higher library, of a folder outside the list, and an upward DEPENDS are
// each reported with the file and the line; a library folder inside
// another's, a source of lib/ in no library and two libraries included by
// one name are reported.
#include "tests/layers/layer_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/scratch.h"

namespace {

using Lines = std::vector<std::string>;

// A tree of three libraries: low and mid under lib/, included from lib/
// ("low/a.h"), and the program top beside lib/ with a subfolder of its own
// code, included from the root ("top/code/c.h"); each includes what lies
// below it.
class LayerCheck : public ::testing::Test {
protected:
    void SetUp() override { writeSoundTree(); }
    void writeSoundTree() {
        std::filesystem::create_directories(scratch.path() / "cmake");
        std::filesystem::create_directories(scratch.path() / "lib" / "low");
        std::filesystem::create_directories(scratch.path() / "lib" / "mid");
        std::filesystem::create_directories(scratch.path() / "top" / "code");
        std::filesystem::create_directories(scratch.path() / "tests");
        write("cmake/layers.txt", "# lowest first\nlow   lib/low\n\nmid   lib/mid\ntop   top\n");
        write("lib/low/CMakeLists.txt", "qv_library(low)\n");
        write("lib/low/a.h", "#pragma once\n#include <string>\n");
        write("lib/low/a.cpp", "#include \"low/a.h\"\n");
        write("lib/mid/CMakeLists.txt", "qv_library(mid\n  DEPENDS low)\n");
        write("lib/mid/b.h", "#pragma once\n#include \"low/a.h\"\n");
        write("lib/mid/b.cpp", "#include \"mid/b.h\"\n  #  include \"low/a.h\"\n");
        write("top/CMakeLists.txt", "qv_program(top DEPENDS mid low external_lib)\n");
        write("top/main.cpp", "#include \"mid/b.h\"\n#include \"top/code/c.h\"\n");
        write("top/code/c.h", "#pragma once\n#include \"low/a.h\"\n");
        // Sources outside the library tree are not the check's business.
        write("tests/t.cpp", "#include \"top/code/c.h\"\n#include \"tests/x.h\"\n");
    }
    void write(const std::string& name, const std::string& text) { scratch.writeFile(name, text); }
    Lines check() const { return layer_check::checkTree(scratch.path()); }

    testing_support::ScratchDir scratch;
};

TEST_F(LayerCheck, ASoundTreePasses) {
    EXPECT_EQ(check(), Lines{});
}

TEST_F(LayerCheck, AnUpwardIncludeIsReportedWithItsFileAndLine) {
    write("lib/low/a.cpp", "#include \"low/a.h\"\n\n#include \"mid/b.h\"\n");
    write("top/code/c.h", "#pragma once\n#include \"top/code/d.h\"\n#include \"low/a.h\"\n");
    write("lib/mid/b.h", "#pragma once\n#include \"top/code/c.h\"\n");
    EXPECT_EQ(check(), (Lines{"lib/low/a.cpp:3: includes \"mid/b.h\" of library mid, which is not below library low",
                              "lib/mid/b.h:2: includes \"top/code/c.h\" of library top, which is not below library "
                              "mid"}));
}

// The folder rules, each on the sound tree with one change.
TEST_F(LayerCheck, FoldersOutOfPlaceAreReported) {
    struct Case {
        const char* what;
        const char* layers;                     // the layer list
        std::vector<std::string> extraFiles;    // further files, with "#pragma once" as text
        Lines expected;
    };
    const std::vector<Case> cases = {
        {"a library's folder inside another's, its files claimed by both",
         "low lib/low\nmid lib/mid\ninner lib/mid/inner\ntop top\n",
         {"lib/mid/inner/CMakeLists.txt", "lib/mid/inner/e.h"},
         {"cmake/layers.txt: the folder lib/mid/inner of library inner lies inside the folder of library mid",
          "lib/mid/inner/e.h: belongs to more than one library: mid, inner",
          "lib/mid/inner/CMakeLists.txt: defines no library of the layer list"}},
        {"a source file of lib/ in no library's folder",
         "low lib/low\nmid lib/mid\ntop top\n",
         {"lib/loose.cpp", "lib/old/f.h"},
         {"lib/loose.cpp: belongs to no library of the layer list",
          "lib/old/f.h: belongs to no library of the layer list"}},
        {"two libraries included by one name",
         "low lib/low\nmid lib/mid\ntop top\nlow2 other/low\n",
         {},
         {"cmake/layers.txt: libraries low and low2 are both included as \"low/\""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeSoundTree();
        write("cmake/layers.txt", c.layers);
        for (const std::string& f : c.extraFiles) {
            std::filesystem::create_directories((scratch.path() / f).parent_path());
            write(f, "#pragma once\n");
        }
        EXPECT_EQ(check(), c.expected);
        for (const std::string& f : c.extraFiles) std::filesystem::remove(scratch.path() / f);
    }
}

TEST_F(LayerCheck, AnIncludeOfAFolderOutsideTheListIsReported) {
    write("lib/mid/b.cpp", "#include \"tests/common/scratch.h\"\n");
    EXPECT_EQ(check(), Lines{"lib/mid/b.cpp:1: includes \"tests/common/scratch.h\", which belongs to no library of "
                             "the layer list"});
}

TEST_F(LayerCheck, AnUpwardOrOwnDependsIsReported) {
    write("lib/mid/CMakeLists.txt", "# mid\nqv_library(mid DEPENDS low top mid)\n");
    EXPECT_EQ(check(), (Lines{"lib/mid/CMakeLists.txt:2: mid DEPENDS on top, which is not below it",
                              "lib/mid/CMakeLists.txt:2: mid DEPENDS on mid, which is not below it"}));
}

TEST_F(LayerCheck, ALibraryOfAnotherNameOrNoneIsReported) {
    write("lib/low/CMakeLists.txt", "qv_library(lower)\n");
    write("lib/mid/CMakeLists.txt", "add_library(mid STATIC b.cpp)\n");
    EXPECT_EQ(check(), (Lines{"lib/low/CMakeLists.txt:1: defines lower where the layer list has low",
                              "lib/mid/CMakeLists.txt: defines no library of the layer list"}));
}

TEST_F(LayerCheck, AMissingListIsReported) {
    std::filesystem::remove(scratch.path() / "cmake" / "layers.txt");
    EXPECT_EQ(check(), Lines{"cmake/layers.txt: cannot be read"});
}

}  // namespace
