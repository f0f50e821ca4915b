// Checks the layer order of the source tree named on the command line:
// prints every breach and exits with 1 when there is one.
#include <cstdio>

#include "tests/layers/layer_check.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SOURCE-TREE\n", argv[0]);
        return 2;
    }
    const std::vector<std::string> breaches = layer_check::checkTree(argv[1]);
    for (const std::string& b : breaches) std::printf("%s\n", b.c_str());
    if (!breaches.empty()) return 1;
    std::printf("Every library uses only the libraries below it.\n");
    return 0;
}
