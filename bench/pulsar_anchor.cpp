// The plain-I/O baseline of a run of pulsar: reads INPUT with fread into
// a buffer of its size, allocates and touches COEFFICIENT_BYTES bytes (as
// the run's computed coefficients hold) and writes OUTPUT_BYTES bytes with
// fwrite to OUTPUT (as the run's output files hold).
//   pulsar_anchor INPUT COEFFICIENT_BYTES OUTPUT_BYTES OUTPUT
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace {

int fail(const char* what) {
    std::fprintf(stderr, "pulsar_anchor: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 5) return fail("usage: pulsar_anchor INPUT COEFFICIENT_BYTES OUTPUT_BYTES OUTPUT");
    const std::size_t coefficientBytes = std::strtoull(argv[2], nullptr, 10);
    const std::size_t outputBytes = std::strtoull(argv[3], nullptr, 10);

    std::FILE* in = std::fopen(argv[1], "rb");
    if (!in) return fail("cannot open the input file");
    std::fseek(in, 0, SEEK_END);
    const long inputBytes = std::ftell(in);
    std::fseek(in, 0, SEEK_SET);
    const std::unique_ptr<char[]> input(new char[static_cast<std::size_t>(inputBytes)]);
    const std::size_t got = std::fread(input.get(), 1, static_cast<std::size_t>(inputBytes), in);
    std::fclose(in);
    if (got != static_cast<std::size_t>(inputBytes)) return fail("short read");

    const std::unique_ptr<char[]> coefficients(new char[coefficientBytes]);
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
