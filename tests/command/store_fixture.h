// Test helper: a statement store filled directly in its stored form.
#pragma once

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
    command::StatementStore store;
    for (const std::string& s : statements) {
        const auto first = static_cast<std::int32_t>(store.cmch.size() + 1);
        store.cmch.insert(store.cmch.end(), s.begin(), s.end());
        store.cmst.push_back(first);
        store.cmen.push_back(static_cast<std::int32_t>(store.cmch.size()));
    }
    store.ncm = static_cast<std::int32_t>(statements.size());
    return store;
}

// The text of statement N (1-based) of STORE.
inline std::string statementOf(const command::StatementStore& store, int n) {
    const std::int32_t first = store.cmst[n - 1] < 0 ? -store.cmst[n - 1] : store.cmst[n - 1];
    return std::string(store.cmch.begin() + (first - 1), store.cmch.begin() + store.cmen[n - 1]);
}

}  // namespace testing_support
