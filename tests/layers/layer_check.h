// The layer check: every library uses only the libraries below it in the
// layer list (cmake/layers.txt), in its #include lines and in its DEPENDS;
// no library's folder lies inside another's, and every source file of the
// library tree belongs to exactly one library.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace layer_check {

// One entry of the layer list: a library's name and its folder.
struct Layer {
    std::string name;
    std::string folder;
};

// Reads the layer list of the tree ROOT (cmake/layers.txt), lowest first.
// Fails (an empty list and a text in PROBLEMS) when it cannot be read.
std::vector<Layer> readLayers(const std::filesystem::path& root, std::vector<std::string>& problems);

// Checks the tree ROOT: no library's folder lies inside another's and no
// two are included by the same name; every .h and .cpp file in a library's
// folder or in a folder holding library folders (lib/) belongs to exactly
// one library; each #include "<library>/..." of such a file names a header
// of its own library or of one below it; and each library's CMakeLists.txt
// names after DEPENDS only libraries below it. Returns one line for each
// breach, naming the file (and the line where there is one).
std::vector<std::string> checkTree(const std::filesystem::path& root);

}  // namespace layer_check
