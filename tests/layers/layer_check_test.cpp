// The layer check on small made-up trees: a sound tree passes; an include of
// a higher library, of a folder outside the list, and an upward DEPENDS are
// each reported with the file and the line.
#include "tests/layers/layer_check.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/scratch.h"

namespace {

using Lines = std::vector<std::string>;

// A tree of three libraries, low, mid and top (top in a subfolder of mid's
// folder), each including what lies below it.
class LayerCheck : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::create_directories(scratch.path() / "cmake");
        std::filesystem::create_directories(scratch.path() / "low");
        std::filesystem::create_directories(scratch.path() / "mid" / "top");
        write("cmake/layers.txt", "# lowest first\nlow   low\n\nmid   mid\ntop   mid/top\n");
        write("low/CMakeLists.txt", "qv_library(low)\n");
        write("low/a.h", "#pragma once\n#include <string>\n");
        write("low/a.cpp", "#include \"low/a.h\"\n");
        write("mid/CMakeLists.txt", "qv_library(mid\n  DEPENDS low)\n");
        write("mid/b.h", "#pragma once\n#include \"low/a.h\"\n");
        write("mid/b.cpp", "#include \"mid/b.h\"\n  #  include \"low/a.h\"\n");
        write("mid/top/CMakeLists.txt", "qv_program(top DEPENDS mid low external_lib)\n");
        write("mid/top/c.cpp", "#include \"mid/b.h\"\n#include \"mid/top/c.h\"\n");
    }
    void write(const std::string& name, const std::string& text) { scratch.writeFile(name, text); }
    Lines check() const { return layer_check::checkTree(scratch.path()); }

    testing_support::ScratchDir scratch;
};

TEST_F(LayerCheck, ASoundTreePasses) {
    EXPECT_EQ(check(), Lines{});
}

TEST_F(LayerCheck, AnUpwardIncludeIsReportedWithItsFileAndLine) {
    write("low/a.cpp", "#include \"low/a.h\"\n\n#include \"mid/b.h\"\n");
    EXPECT_EQ(check(), Lines{"low/a.cpp:3: includes \"mid/b.h\" of library mid, which is not below library low"});
}

TEST_F(LayerCheck, AFolderWithTwoLibrariesIsTwoLayers) {
    // mid may not include its own folder's higher library in mid/top.
    write("mid/b.h", "#pragma once\n#include \"mid/top/c.h\"\n");
    EXPECT_EQ(check(), Lines{"mid/b.h:2: includes \"mid/top/c.h\" of library top, which is not below library mid"});
}

TEST_F(LayerCheck, AnIncludeOfAFolderOutsideTheListIsReported) {
    write("mid/b.cpp", "#include \"tests/common/scratch.h\"\n");
    EXPECT_EQ(check(), Lines{"mid/b.cpp:1: includes \"tests/common/scratch.h\", which belongs to no library of "
                             "the layer list"});
}

TEST_F(LayerCheck, AnUpwardOrOwnDependsIsReported) {
    write("mid/CMakeLists.txt", "# mid\nqv_library(mid DEPENDS low top mid)\n");
    EXPECT_EQ(check(), (Lines{"mid/CMakeLists.txt:2: mid DEPENDS on top, which is not below it",
                              "mid/CMakeLists.txt:2: mid DEPENDS on mid, which is not below it"}));
}

TEST_F(LayerCheck, ALibraryOfAnotherNameOrNoneIsReported) {
    write("low/CMakeLists.txt", "qv_library(lower)\n");
    write("mid/CMakeLists.txt", "add_library(mid STATIC b.cpp)\n");
    EXPECT_EQ(check(), (Lines{"low/CMakeLists.txt:1: defines lower where the layer list has low",
                              "mid/CMakeLists.txt: defines no library of the layer list"}));
}

TEST_F(LayerCheck, AMissingListIsReported) {
    std::filesystem::remove(scratch.path() / "cmake" / "layers.txt");
    EXPECT_EQ(check(), Lines{"cmake/layers.txt: cannot be read"});
}

}  // namespace
