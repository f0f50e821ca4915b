// The printable name of one value of a coefficient or variable.
#include "statements/component_names.h"

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "components/component_names.h"
#include "services/assertions.h"
#include "services/error_return.h"
#include "services/formatter.h"
#include "services/numbering.h"
#include "stores/model_tables.h"

namespace statements {

using services::CharField;
using services::zeroBased;

namespace {

// Builds the text that names one value of a coefficient or variable, or the whole object by its
// argument sets. zgcvac has findObject pick the tables for the kind, and lookUp checks the number
// and the argument list before taking views of the name and the sets. A component number is then
// turned into one position per argument by positionsOf, while positions given by the caller go
// straight on to the argument text. Name and arguments are joined last, so NAME and LENGTH are
// assigned only when the earlier steps have succeeded.
constexpr std::string_view kComponentNamesTrace = "ZGCVAC";

// One object of the model tables: its name, its argument count and its
// argument sets.
struct Object {
    std::string_view name;
    int narg = 0;
    std::span<const std::int32_t> argsets;
};

// An object's table: the objects in use, their names, argument counts and
// the list of their argument sets; FIRST gives the position in the list of
// an object's first argument set (1-based).
template <class First>
struct ObjectTable {
    int count;
    services::CharArrayView names;
    std::span<const std::int32_t> nind;
    std::span<const std::int32_t> list;
    First first;
};
// Lets findObject write ObjectTable{...} without naming First, which is a lambda type and has no
// name to write.
template <class First>
ObjectTable(int, services::CharArrayView, std::span<const std::int32_t>, std::span<const std::int32_t>, First)
    -> ObjectTable<First>;

// The position of the first argument set of object N in a list that holds
// the objects' sets one after another.
auto listedInOrder(std::span<const std::int32_t> nind) {
    // Adds up the argument counts of the objects in front: with counts 2, 0 and 3, object 3 starts
    // at 2 + 0 + 1 = 3. The span is captured by value, so just the counts behind it must outlive
    // the lambda.
    return [nind](int n) {
        std::int64_t before = 0;
        for (int k = 1; k < n; ++k) before += nind[zeroBased(k)];
        return before + 1;
    };
}

// The position of the first argument set of object N from a pointer table.
auto pointedTo(const tables::NumberArray<std::int32_t>& pointers) {
    return [&pointers](int n) { return std::int64_t{pointers(n)}; };
}

// VALUE within LOW to HIGH (internal checks of the tables); the advice and
// the trace with message after a failure.
bool within(std::int64_t value, std::int64_t low, std::int64_t high, std::string_view lowLabel,
            std::string_view highLabel, CharField errtxt) {
    // The upper bound is tested only when the lower one holds, so the text of the first failure is
    // kept.
    services::tstleiWide(low, value, lowLabel, errtxt);
    if (!services::isError(errtxt)) services::tstleiWide(value, high, highLabel, errtxt);
    return !services::failedWithAdvice(errtxt, kComponentNamesTrace);
}

// Fills OBJECT from row NUMBER of TABLE. After false it may already hold a name and a count
// without its sets, so the caller must not use it.
template <class First>
bool lookUp(const ObjectTable<First>& table, int number, Object& object, CharField errtxt) {
    // The smallest of the three sizes bounds the number, which makes it a valid index into names
    // and counts alike; an empty table rejects every number.
    const std::int64_t known = std::min({std::int64_t{table.count}, static_cast<std::int64_t>(table.names.count),
                                         static_cast<std::int64_t>(table.nind.size())});
    if (!within(number, 1, known, "E 1 110", "E 1 120", errtxt)) return false;
    object.name = table.names.element(zeroBased(number));
    object.narg = std::max(table.nind[zeroBased(number)], 0);
    // A count of zero or less ends here, before the start position or the list is consulted.
    if (object.narg == 0) return true;
    const std::int64_t first = table.first(number);
    // The whole run of sets has to fit: in a list of 10, an object with 3 arguments may start at 8
    // at the latest, taking entries 8, 9 and 10.
    if (!within(first, 1, static_cast<std::int64_t>(table.list.size()) - object.narg + 1, "E 1 130", "E 1 140",
                errtxt))
        return false;
    object.argsets = table.list.subspan(zeroBased(first), static_cast<std::size_t>(object.narg));
    return true;
}

bool findObject(std::string_view kind, int number, Object& object, CharField errtxt) {
    const tables::ModelTables& m = tables::rvinc1;
    if (kind == "cs")
        return lookUp(ObjectTable{m.NUMCS, m.csnam.view(), m.csnind.values(), m.csstn.values(), pointedTo(m.csstnp)},
                      number, object, errtxt);
    if (kind == "va")
        return lookUp(ObjectTable{m.NUMVC, m.vcnam.view(), m.vcnind.values(), m.vcstn.values(), pointedTo(m.vcstnp)},
                      number, object, errtxt);
    // For this kind and the next the start is summed from the counts on each lookup, as no pointer
    // table is used.
    if (kind == "vb")
        return lookUp(ObjectTable{m.NUMBVC, m.bvcnam.view(), m.bvcnin.values(), m.bvcstn.values(),
                                  listedInOrder(m.bvcnin.values())},
                      number, object, errtxt);
    if (kind == "vc")
        return lookUp(ObjectTable{m.CondensedCount, m.cvcnam.view(), m.cvcnin.values(), m.cvcstn.values(),
                                  listedInOrder(m.cvcnin.values())},
                      number, object, errtxt);
    services::failHere(errtxt, "E-Unexpected CSVCTP:" + std::string(kind), kComponentNamesTrace, true);
    return false;
}

// The positions of COMPONENT of OBJECT (1 to the object's size).
bool positionsOf(const Object& object, std::string_view kind, int number, std::int32_t component,
                 const closure::SetTables& sets, std::span<std::int32_t> positions, CharField errtxt) {
    std::vector<std::int32_t> sizes;
    for (const std::int32_t set : object.argsets) {
        if (!within(set, 1, static_cast<std::int64_t>(sets.sizes.size()), "E 1 150", "E 1 160", errtxt)) return false;
        sizes.push_back(sets.sizes[zeroBased(set)]);
    }
    const std::int64_t size = closure::sizeProduct(sizes);
    if (component > size) {
        services::qvto1(services::withFigures("ThisName=%t, cmpno=%i, ThisSize=%i", {component, size}), object.name,
                        0, errtxt);
        if (services::failedWithTrace(errtxt, kComponentNamesTrace)) return false;
        services::qvto1("CSVCNO=%i, CSVCTP=%t", kind, number, errtxt);
        if (services::failedWithTrace(errtxt, kComponentNamesTrace)) return false;
        services::failHere(errtxt, "E-CMPNO out of range", kComponentNamesTrace, true);
        return false;
    }
    // The first argument runs fastest: with sizes 2 and 3, component 5 gives positions 1 and 3.
    closure::qvcnta(component, object.narg, sizes, positions, errtxt);
    return !services::failedWithTrace(errtxt, kComponentNamesTrace);
}

}  // namespace

void zgcvac(std::string_view kind, int number, bool componentGiven, std::int32_t component,
            std::span<const std::int32_t> positions, std::string_view separator, bool quote, CharField name,
            int& length, CharField errtxt) {
    Object object;
    if (!findObject(kind, number, object, errtxt)) return;
    const closure::SetTables sets = closure::runSetTables();
    services::FixedString arguments(kComponentNameLength);
    int argumentLength = 0;
    std::array<std::int32_t, closure::kMostArguments> found{};
    const bool setList = componentGiven && component == 0;
    if (componentGiven && component < 0) {
        services::failHere(errtxt, "E-Unexpected Cmpno", kComponentNamesTrace, true);
        return;
    }
    if (setList) {
        closure::qvagst(object.narg, object.argsets, 1, sets.names, separator, arguments, argumentLength, errtxt);
    } else {
        if (componentGiven) {
            if (!positionsOf(object, kind, number, component, sets, found, errtxt)) return;
            // Points the parameter at the local array, which lives until the return, so both ways
            // of giving a position share the call below.
            positions = found;
        }
        closure::qvatc2(object.narg, closure::kMostArguments, positions, object.argsets, sets, separator, quote,
                        arguments, argumentLength, errtxt);
    }
    if (services::failedWithTrace(errtxt, kComponentNamesTrace)) return;
    const std::string_view argumentText =
        object.narg == 0 ? std::string_view{} : arguments.view().substr(0, static_cast<std::size_t>(argumentLength));
    // The flag is true just for a one-argument object named by its element; a list of sets passes
    // false even with one argument.
    length = closure::joinComponentName(object.name, argumentText, object.narg == 1 && !setList, name);
}

}  // namespace statements
