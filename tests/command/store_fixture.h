// Test helper: a statement store filled directly in its stored form.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "command/statement_store.h"

namespace testing_support {

// A store holding STATEMENTS one after another, as the Command-file reader
// leaves them: each statement's words separated by single blanks and ended
// by the word ";", nothing between one statement and the next. The arrays
// have exactly the capacities the statements need.
inline command::StatementStore storeOf(const std::vector<std::string>& statements) {
    std::string text;
    std::vector<std::int32_t> starts, ends;
    for (const std::string& s : statements) {
        starts.push_back(static_cast<std::int32_t>(text.size() + 1));
        text += s;
        ends.push_back(static_cast<std::int32_t>(text.size()));
    }
    command::StatementStore store;
    store.MMCM = static_cast<std::int32_t>(statements.size());
    store.MMCMCH = static_cast<std::int32_t>(text.size());
    store.cmst.allocate({store.MMCM});
    store.cmen.allocate({store.MMCM});
    store.cmch.allocate({store.MMCMCH});
    std::copy(starts.begin(), starts.end(), store.cmst.begin());
    std::copy(ends.begin(), ends.end(), store.cmen.begin());
    std::copy(text.begin(), text.end(), store.cmch.begin());
    store.ncm = store.MMCM;
    return store;
}

// A store whose one statement is "xset S (c1, c2, ..., cN) ;", a list of N
// elements as the Command-file reader stores it.
inline command::StatementStore listingStore(int n) {
    std::string statement = "xset S (";
    for (int k = 1; k <= n; ++k) statement += "c" + std::to_string(k) + (k < n ? ", " : ") ;");
    return storeOf({statement});
}

// The text of statement N (1-based) of STORE.
inline std::string statementOf(const command::StatementStore& store, int n) {
    const std::int32_t first = store.cmst[n - 1] < 0 ? -store.cmst[n - 1] : store.cmst[n - 1];
    return std::string(store.cmch.begin() + (first - 1), store.cmch.begin() + store.cmen[n - 1]);
}

}  // namespace testing_support
