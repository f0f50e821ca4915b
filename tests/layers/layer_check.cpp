// The layer check over a source tree.
#include "tests/layers/layer_check.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>

namespace layer_check {

namespace fs = std::filesystem;

namespace {

constexpr const char* kLayerList = "cmake/layers.txt";

// The name by which the headers of a library are included: its folder's
// own name, the first component of every include of its headers (headers
// are included by their path from the folder above the library's).
std::string includeName(const Layer& layer) {
    return fs::path(layer.folder).filename().generic_string();
}

// The position of the library that owns the header PATH (a path as written
// in an #include line): the entry included by the path's first component;
// -1 when no library is.
int ownerOf(const std::vector<Layer>& layers, const std::string& path) {
    const std::size_t slash = path.find('/');
    if (slash == std::string::npos) return -1;
    const std::string first = path.substr(0, slash);
    for (std::size_t i = 0; i < layers.size(); ++i)
        if (includeName(layers[i]) == first) return static_cast<int>(i);
    return -1;
}

// Whether INNER is FOLDER itself or lies inside it (both relative to the
// root, with '/' separators).
bool liesIn(const std::string& inner, const std::string& folder) {
    return inner == folder || (inner.size() > folder.size() && inner.compare(0, folder.size(), folder) == 0 &&
                               inner[folder.size()] == '/');
}

bool isSource(const fs::path& file) {
    const std::string ext = file.extension().string();
    return ext == ".h" || ext == ".cpp";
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

    // The folders: none inside another library's, no two included by one
    // name.
    for (std::size_t a = 0; a < layers.size(); ++a) {
        for (std::size_t b = 0; b < layers.size(); ++b) {
            if (a == b) continue;
            if (liesIn(layers[b].folder, layers[a].folder)) {
                out.push_back(std::string(kLayerList) + ": the folder " + layers[b].folder + " of library " +
                              layers[b].name + " lies inside the folder of library " + layers[a].name);
            } else if (a < b && includeName(layers[a]) == includeName(layers[b])) {
                out.push_back(std::string(kLayerList) + ": libraries " + layers[a].name + " and " +
                              layers[b].name + " are both included as \"" + includeName(layers[a]) + "/\"");
            }
        }
    }

    // The library tree: every library's folder, and the folders below the
    // root that hold them (lib/). Each source file in it belongs to the
    // libraries whose folders hold it, and must belong to exactly one.
    std::set<std::string> holders;
    for (const Layer& layer : layers) {
        const std::string parent = fs::path(layer.folder).parent_path().generic_string();
        if (!parent.empty()) holders.insert(parent);
    }
    std::set<std::string> scanned;
    for (const std::string& holder : holders) {
        if (!fs::is_directory(root / holder)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / holder))
            if (e.is_regular_file() && isSource(e.path())) scanned.insert(shownName(root, e.path()));
    }
    for (const Layer& layer : layers) {
        if (!fs::is_directory(root / layer.folder)) continue;
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / layer.folder))
            if (e.is_regular_file() && isSource(e.path())) scanned.insert(shownName(root, e.path()));
    }

    // std::set keeps the files in name order, so the report is stable.
    for (const std::string& file : scanned) {
        std::vector<int> owners;
        for (std::size_t i = 0; i < layers.size(); ++i)
            if (liesIn(file, layers[i].folder)) owners.push_back(static_cast<int>(i));
        if (owners.empty()) {
            out.push_back(file + ": belongs to no library of the layer list");
            continue;
        }
        if (owners.size() > 1) {
            std::string names;
            for (const int i : owners) names += (names.empty() ? "" : ", ") + layers[i].name;
            out.push_back(file + ": belongs to more than one library: " + names);
            continue;
        }
        checkIncludes(root, root / file, layers, owners.front(), out);
    }
    for (std::size_t own = 0; own < layers.size(); ++own) {
        const fs::path cmake = root / layers[own].folder / "CMakeLists.txt";
        if (fs::exists(cmake)) checkDepends(root, cmake, layers, static_cast<int>(own), out);
    }
    return out;
}

}  // namespace layer_check
