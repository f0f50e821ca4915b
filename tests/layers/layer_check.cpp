// The layer check over a source tree.
#include "tests/layers/layer_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

namespace layer_check {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLayerList = "cmake/layers.txt";

// The position of the library that owns the header PATH (a path as written
// in an #include line): the entry whose folder is the header's own folder;
// -1 when no library has that folder.
int ownerOf(const std::vector<Layer>& layers, const std::string& path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) return -1;
    const std::string folder = path.substr(0, slash);
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (layers[i].folder == folder) return static_cast<int>(i);
    return -1;
}

std::string shownName(const fs::path& root, const fs::path& file) {
    return fs::relative(file, root).generic_string();
}

// Breaches of the #include lines of FILE, which belongs to layer OWN.
void checkIncludes(const fs::path& root, const fs::path& file, const std::vector<Layer>& layers, int own,
                   std::vector<std::string>& out) {
    static const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
    std::ifstream in(file);
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::smatch m;
        if (!std::regex_search(line, m, include)) continue;
        const std::string path = m[1];
        const int owner = ownerOf(layers, path);
        const std::string where = shownName(root, file) + ":" + std::to_string(number) + ": ";
        if (owner < 0) {
            out.push_back(where + "includes \"" + path + "\", which belongs to no library of the layer list");
        } else if (owner > own) {
            out.push_back(where + "includes \"" + path + "\" of library " + layers[owner].name +
                          ", which is not below library " + layers[own].name);
        }
    }
}

// Breaches of the qv_library or qv_program call in FOLDER's CMakeLists.txt.
void checkDepends(const fs::path& root, const fs::path& cmake, const std::vector<Layer>& layers, int own,
                  std::vector<std::string>& out) {
    std::ifstream in(cmake);
    std::stringstream whole;
    whole << in.rdbuf();
    const std::string text = whole.str();
    static const std::regex call(R"(qv_(library|program)\s*\(([^)]*)\))");
    bool found = false;
    for (std::sregex_iterator it(text.begin(), text.end(), call), end; it != end; ++it) {
        found = true;
        const int line = 1 + static_cast<int>(std::count(text.begin(), text.begin() + it->position(0), '\n'));
        const std::string where = shownName(root, cmake) + ":" + std::to_string(line) + ": ";
        std::istringstream words((*it)[2].str());
        std::string name;
        words >> name;
        if (name != layers[own].name) {
            out.push_back(where + "defines " + name + " where the layer list has " + layers[own].name);
        }
        std::string word;
        bool depends = false;
        while (words >> word) {
            if (word == "DEPENDS") {
                depends = true;
                continue;
            }
            if (!depends) continue;
            int dep = -1;
            for (std::size_t i = 0; i < layers.size(); ++i)
                if (layers[i].name == word) dep = static_cast<int>(i);
            if (dep < 0) continue;  // a library from outside the project
            if (dep >= own) {
                out.push_back(where + layers[own].name + " DEPENDS on " + word +
                              ", which is not below it");
            }
        }
    }
    if (!found) out.push_back(shownName(root, cmake) + ": defines no library of the layer list");
}

}  // namespace

std::vector<Layer> readLayers(const fs::path& root, std::vector<std::string>& problems) {
    std::vector<Layer> layers;
    std::ifstream in(root / kLayerList);
    if (!in) {
        problems.push_back(std::string(kLayerList) + ": cannot be read");
        return layers;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        std::istringstream words(line);
        Layer layer;
        if (!(words >> layer.name) || layer.name[0] == '#') continue;
        if (!(words >> layer.folder)) {
            problems.push_back(std::string(kLayerList) + ":" + std::to_string(number) + ": no folder");
            continue;
        }
        layers.push_back(layer);
    }
    return layers;
}

std::vector<std::string> checkTree(const fs::path& root) {
    std::vector<std::string> out;
    const std::vector<Layer> layers = readLayers(root, out);
    for (std::size_t own = 0; own < layers.size(); ++own) {
        const fs::path folder = root / layers[own].folder;
        if (!fs::is_directory(folder)) continue;
        std::vector<fs::path> files;
        for (const fs::directory_entry& e : fs::directory_iterator(folder)) {
            const std::string ext = e.path().extension().string();
            if (e.is_regular_file() && (ext == ".h" || ext == ".cpp")) files.push_back(e.path());
        }
        std::sort(files.begin(), files.end());
        for (const fs::path& f : files) checkIncludes(root, f, layers, static_cast<int>(own), out);
        const fs::path cmake = folder / "CMakeLists.txt";
        if (fs::exists(cmake)) checkDepends(root, cmake, layers, static_cast<int>(own), out);
    }
    return out;
}

}  // namespace layer_check
