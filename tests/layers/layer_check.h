// The layer check: every library uses only the libraries below it in the
// layer list (cmake/layers.txt), in its #include lines and in its DEPENDS.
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

// Checks every library folder of ROOT that exists: each #include "<folder>/..."
// of its .h and .cpp files must name a header of its own library or of one
// below it, and its CMakeLists.txt must name after DEPENDS only libraries
// below it. Returns one line for each breach, naming the file and the line.
std::vector<std::string> checkTree(const std::filesystem::path& root);

}  // namespace layer_check
