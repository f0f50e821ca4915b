/*
 * Turns a reference to a variable, whose arguments are sets or single elements, into the list of
 * component numbers it covers. The variable is looked up and its argument count checked; each
 * argument is then resolved against its required set, either to a fixed position or to a chain of
 * subset steps kept in one shared array. A counter then runs through all combinations, clcma1
 * carries each position up the chain, and qvparg makes one number from the positions. Results go
 * behind the first lbase entries of the caller's list, and ok becomes 1 only when the whole run
 * has succeeded.
 */
#include "closure/argument_references.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "services/run_control.h"
#include "services/strings.h"

namespace closure {

using services::CharField;
using services::zeroBased;

namespace {

constexpr std::string_view kReferenceTrace = "CLCMPA";
// The subset chain each argument may climb: the room of the subset
// relation's own path stack.
constexpr int kReferenceChainLength = extra::kSubsetPathRoom;
constexpr std::string_view kReferenceChainName = "DSMAP declared in subroutine CLCMPA";

}  // namespace

void clcmpa(std::string_view name, int narg, std::span<const std::int32_t> argset, std::string_view elemNames,
            const ArgumentReferenceTables& t, const ComponentListOut& out, int& nnom, int& ok, int& sorted,
            CharField errtxt) {
    // The fixed arrays below hold kMostArguments entries, so this must come first. On this return
    // ok, nnom and sorted keep whatever the caller had in them.
    if (narg >= kMostArguments + 1) {
        services::failHere(errtxt, "E-XMMARG too small", kReferenceTrace, true);
        return;
    }
    ok = 0;
    nnom = 0;
    const std::string_view shownName = services::trimRight(name);

    bool found = false;
    int ivar = 0;
    services::gicfd(name, t.nv, t.names, 1, t.nv, found, ivar, errtxt);
    if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
    // A match in the second list gives the same kind of variable number, so the two lists must run
    // in parallel; messages from here on use the name in the first.
    if (!found && t.secondListGiven) {
        services::gicfd(name, t.nv, t.secondNames, 1, t.nv, found, ivar, errtxt);
        if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
    }
    if (!found) {
        services::qvto1(R"(\n Unknown variable '%t'.)", shownName, 0, errtxt);
        if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
        services::endRefusedInput(kReferenceTrace, errtxt);
        return;
    }
    const std::string_view variable = services::trimRight(t.names.element(zeroBased(ivar)));
    const int na = t.nind[zeroBased(ivar)];
    if (na != narg) {
        services::qvto2(R"(\n Expected %i arguments for variable '%t',)", " but found %i.", variable, " ", na, narg,
                        errtxt);
        if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
        services::endRefusedInput(kReferenceTrace, errtxt);
        return;
    }
    // The required sets of all variables stand one after another in stn. With argument counts 2, 1
    // and 3, the third variable skips 3 entries and uses entries 4 to 6.
    std::int64_t first = 0;
    for (int v = 1; v < ivar; ++v) first += t.nind[zeroBased(v)];

    // Each argument: the element's position, or the subset chain of the set.
    std::array<std::int32_t, kMostArguments> stated{};
    std::array<std::int32_t, kMostArguments> fixpos{};
    // The extra entry closes the last argument's stretch: the steps of an argument lie between its
    // own start and the next one. An element argument adds no steps, so its stretch is empty.
    std::array<std::int32_t, kMostArguments + 1> chainStart{};
    std::array<std::int32_t, kMostArguments> reqSizes{};
    std::vector<std::int32_t> chain(static_cast<std::size_t>(kMostArguments * kReferenceChainLength), 0);
    int chainEnd = 0;
    for (int i = 1; i <= narg; ++i) {
        const std::size_t k = zeroBased(i);
        const std::int32_t req = t.stn[zeroBased(first + i)];
        const std::string_view reqName = services::trimRight(t.sets.names.element(zeroBased(req)));
        reqSizes[k] = t.sets.sizes[zeroBased(req)];
        stated[k] = argset[k];
        chainStart[k] = chainEnd;
        // A value of zero or less means a single element, whose name sits in this argument's
        // fixed-width slot of elemNames. A negative value also comes this way and is refused
        // later, when the sizes are set.
        if (argset[k] <= 0) {
            const std::string_view element =
                elemNames.substr(k * kArgumentElementLength, kArgumentElementLength);
            int at = 0;
            for (std::int32_t e = 1; e <= reqSizes[k] && at == 0; ++e) {
                bool eq = false;
                // The elements of a set are stored consecutively: if the first is at 10, the third
                // is at 12.
                const std::int64_t place = std::int64_t{t.sets.firstElements[zeroBased(req)]} + e - 1;
                services::icceq2(element, t.sets.elementNames.element(zeroBased(place)), eq, errtxt);
                if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
                if (eq) at = e;
            }
            if (at == 0) {
                services::qvtog('t', 0, R"x(\n Argument number %i of variable '%t' is '"%t"'.)x", R"(\x)", R"(\x)",
                                variable, services::trimRight(element), " ", i, 0, 0.0F, 0.0F, errtxt);
                if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
                services::qvto1(R"(\n  This is not an element of the required set '%t'.)", reqName, 0, errtxt);
                if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
                services::endRefusedInput(kReferenceTrace, errtxt);
                return;
            }
            fixpos[k] = at;
            continue;
        }
        bool inside = false;
        int depth = 0;
        // The stack begins behind the steps of earlier arguments and may extend
        // kReferenceChainLength beyond them, which is why chain has that much room for each
        // possible argument.
        const extra::PathStack stack{chain, chainEnd + kReferenceChainLength, kReferenceChainName, chainEnd};
        extra::zmsmis(argset[k], req, false, t.declarations, inside, depth, stack, errtxt);
        if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
        if (!inside) {
            services::qvtog('t', 0, R"(\n Argument number %i of variable '%t' is '%t'.)", R"(\x)", R"(\x)", variable,
                            services::trimRight(t.sets.names.element(zeroBased(argset[k]))), " ", i, 0, 0.0F, 0.0F,
                            errtxt);
            if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
            services::qvto1(R"(\n  This is not a subset of the required set '%t'.)", reqName, 0, errtxt);
            if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
            services::endRefusedInput(kReferenceTrace, errtxt);
            return;
        }
        chainEnd += depth;
    }
    chainStart[zeroBased(narg + 1)] = chainEnd;

    // The positions each argument runs over.
    std::array<std::int32_t, kMostArguments> size{};
    for (int i = 1; i <= kMostArguments; ++i) {
        const std::size_t k = zeroBased(i);
        if (i > narg) {
            // Unused arguments get size 1, so the counter below carries straight past them.
            size[k] = 1;
        } else if (stated[k] < 0) {
            services::failHere(errtxt, "E-Unexpected ARG value", kReferenceTrace, true);
            return;
        } else {
            size[k] = stated[k] == 0 ? 1 : t.sets.sizes[zeroBased(stated[k])];
        }
    }
    for (int i = 0; i < narg; ++i) {
        // This must be settled before the loop below, which stores a number before it tests any
        // size. The reference succeeds with nnom 0.
        if (size[static_cast<std::size_t>(i)] <= 0) {  // an empty stated set covers nothing
            ok = 1;
            sorted = 1;
            return;
        }
    }

    const SubsetChain subsetChain{narg, stated, fixpos, chain, std::span<const std::int32_t>(chainStart).first(
                                                                   static_cast<std::size_t>(narg + 1)), chainEnd};
    // The list's capacity, never beyond the caller's vector.
    const int capacity = static_cast<int>(std::min<std::int64_t>(out.max, static_cast<std::int64_t>(out.list.size())));
    std::array<std::int32_t, kMostArguments> at{};
    at.fill(1);
    std::array<std::int32_t, kMostArguments> positions{};
    for (;;) {
        for (int i = 1; i <= narg; ++i) {
            const std::size_t k = zeroBased(i);
            if (stated[k] == 0) {
                positions[k] = fixpos[k];
            } else {
                // at counts within the stated set, while qvparg works with the sizes of the
                // required sets, so the position has to be translated first.
                clcma1(at[k], i, subsetChain, t.subsets, positions[k], errtxt);
                if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
            }
        }
        const std::int32_t number = qvparg("f", kMostArguments, narg, reqSizes, positions, errtxt);
        if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
        ++nnom;
        // The room is tested before the store. With lbase 10 the first number goes to entry 11.
        // When the test fails, nnom already includes the number that was not stored.
        services::incpar(out.lbase + nnom, capacity, out.capacityName, errtxt);
        if (services::failedWithTrace(errtxt, kReferenceTrace)) return;
        out.list[zeroBased(out.lbase + nnom)] = number;
        // The next combination, the first argument fastest.
        int i = 0;
        // Works like an odometer: sizes 2 and 3 give (1,1), (2,1), (1,2), (2,2), (1,3), (2,3).
        // After the last, every counter wraps to 1 and i reaches kMostArguments, which ends the
        // loop. A variable without arguments gets exactly one pass.
        while (i < kMostArguments && ++at[static_cast<std::size_t>(i)] > size[static_cast<std::size_t>(i)]) {
            at[static_cast<std::size_t>(i)] = 1;
            ++i;
        }
        if (i == kMostArguments) break;
    }
    ok = 1;
    sorted = 1;
    // Sorted means strictly rising, so a repeated number clears it: 3, 5, 5 gives 0. A list of one
    // number stays sorted.
    for (int k = 1; k < nnom; ++k) {
        if (out.list[zeroBased(out.lbase + k)] >= out.list[zeroBased(out.lbase + k + 1)]) sorted = 0;
    }
}

}  // namespace closure
