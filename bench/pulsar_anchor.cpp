// The plain-I/O baseline of a run of pulsar: reads INPUT with fread into
// a buffer of its size, allocates and touches COEFFICIENT_BYTES bytes (as
// the run's computed coefficients hold) and writes OUTPUT_BYTES bytes with
// fwrite to OUTPUT (as the run's output files hold), having removed at its
// start the OUTPUT an earlier round wrote, as the run does. Its two buffers
// come from the allocator of the run's arrays, with the same page hint, so
// that the first touches of their pages cost the two programs alike.
//   pulsar_anchor INPUT COEFFICIENT_BYTES OUTPUT_BYTES OUTPUT
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/memory.h"

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "pulsar_anchor: %s\n", what);
    return 1;
}

// A block of BYTES bytes from the allocator of the run's arrays.
struct Block {
    explicit Block(std::size_t bytes) {
        void* p = nullptr;
        if (platform::allocateZeroed(bytes, p) == 0) at = static_cast<char*>(p);
    }
    ~Block() { platform::releaseBlock(at); }
    Block(const Block&) = delete;
    Block& operator=(const Block&) = delete;
    char* get() const { return at; }

    char* at = nullptr;
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: pulsar_anchor INPUT COEFFICIENT_BYTES OUTPUT_BYTES OUTPUT");
    const std::size_t coefficientBytes = std::strtoull(argv[2], nullptr, 10);
    const std::size_t outputBytes = std::strtoull(argv[3], nullptr, 10);

    // The output of the round before is removed first, as the run removes
    // its earlier outputs when it opens its files, before it reads: the
    // output is then written as a new file. A file emptied and written again
    // is put on its disk at its close by some file systems, and that writing
    // would delay the next program to use the disk.
    std::remove(argv[4]);

    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return fail("cannot open the input file");
    std::fseek(in, 0, SEEK_END);
    const long inputBytes = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    const Block input(static_cast<std::size_t>(inputBytes));
    if (!input.get()) return fail("no memory for the input");
    const std::size_t got = std::fread(input.get(), 1, static_cast<std::size_t>(inputBytes), in);
    std::fclose(in);
    if (got != static_cast<std::size_t>(inputBytes)) return fail("short read");

    const Block coefficients(coefficientBytes);
    if (!coefficients.get()) return fail("no memory for the coefficients");
    std::memset(coefficients.get(), 1, coefficientBytes);

    // The bytes written come from the input and the coefficients, so that
    // neither can be left out.
    std::FILE* out = std::fopen(argv[4], "wb");
    if (!out) return fail("cannot open the output file");
    std::size_t left = outputBytes;
    for (const char* from : {input.get(), coefficients.get()}) {
        const std::size_t have = from == input.get() ? static_cast<std::size_t>(inputBytes) : coefficientBytes;
        const std::size_t n = left < have ? left : have;
        if (std::fwrite(from, 1, n, out) != n) return fail("short write");
        left -= n;
    }
    while (left > 0) {
        const std::size_t n = left < coefficientBytes ? left : coefficientBytes;
        if (n == 0 || std::fwrite(coefficients.get(), 1, n, out) != n) return fail("short write");
        left -= n;
    }
    return std::fclose(out) == 0 ? 0 : fail("cannot close the output file");
}
