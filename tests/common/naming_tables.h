// Test helpers: the set tables and the backsolved-variable list that the
// component names of messages read, set in the stores from short lists.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"

namespace testing_support {

// A set: its name and size, and its element names when they are known
// (none: not known).
struct NamedSet {
    std::string name;
    std::int32_t size = 0;
    std::vector<std::string> elements;
};

// A variable or coefficient: its name and the numbers of its argument sets.
struct NamedObject {
    std::string name;
    std::vector<std::int32_t> sets;
};

// Fresh set tables and element names holding SETS, numbered from 1.
inline void setSets(const std::vector<NamedSet>& sets) {
    tables::rvinc5 = tables::RunTables{};
    tables::rvinc3 = tables::ElementNames{};
    services::FixedString err = services::newErrorText();
    tables::allst("p", static_cast<int>(sets.size()), err);
    int names = 0;
    for (const NamedSet& s : sets) names += static_cast<int>(s.elements.size());
    tables::allel("p", names, err);
    tables::RunTables& r = tables::rvinc5;
    r.NUMST = static_cast<std::int32_t>(sets.size());
    int next = 1;
    for (std::size_t k = 0; k < sets.size(); ++k) {
        const auto i = static_cast<std::int64_t>(k + 1);
        const NamedSet& s = sets[k];
        r.ssz(i) = s.size;
        r.stnm(i).assign(s.name);
        r.stelst(i).assign(s.elements.empty() ? "u" : "k");
        r.elad(i) = s.elements.empty() ? 0 : next;
        for (const std::string& e : s.elements) tables::rvinc3.stel(next++).assign(e);
    }
}

// The sets REG (2 elements, known: north, south), COM (3, not known) and
// SEC (4, known: farming, mining, services, trade).
inline void setThreeSets() {
    setSets({{"REG", 2, {"north", "south"}}, {"COM", 3, {}}, {"SEC", 4, {"farming", "mining", "services", "trade"}}});
}

// Empties the model tables, the run tables and the element names.
inline void clearNamingTables() {
    tables::rvinc1 = tables::ModelTables{};
    tables::rvinc5 = tables::RunTables{};
    tables::rvinc3 = tables::ElementNames{};
}

// The number of components of OBJECT over the sets of the run tables.
inline std::int32_t componentsOf(const NamedObject& object) {
    std::int32_t n = 1;
    for (std::int32_t s : object.sets) n *= tables::rvinc5.ssz(s);
    return n;
}

// A fresh backsolved-variable list holding VARIABLES (their component
// counts from the set sizes).
inline void setBacksolved(const std::vector<NamedObject>& variables) {
    tables::ModelTables& m = tables::rvinc1;
    services::FixedString err = services::newErrorText();
    tables::releaseGroup({m.bvcncp, m.bvcnin, m.bvcnam, m.bvctp, m.vclvc1, m.sbcomp, m.bvclvn, m.bvcstn});
    tables::allbvc(static_cast<int>(variables.size()), err);
    std::size_t listed = 0;
    for (const NamedObject& v : variables) listed += v.sets.size();
    tables::allbvs(static_cast<int>(listed), err);
    m.NUMBVC = static_cast<std::int32_t>(variables.size());
    std::int64_t at = 1;
    for (std::size_t k = 0; k < variables.size(); ++k) {
        const auto j = static_cast<std::int64_t>(k + 1);
        m.bvcnam(j).assign(variables[k].name);
        m.bvcnin(j) = static_cast<std::int32_t>(variables[k].sets.size());
        m.bvcncp(j) = componentsOf(variables[k]);
        for (std::int32_t s : variables[k].sets) m.bvcstn(at++) = s;
    }
}

}  // namespace testing_support
