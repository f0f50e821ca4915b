// A writable list of fixed-length character fields held one after another,
// as the readers of character arrays and header lists fill them.
#pragma once

#include <cstddef>

#include "services/fixed_text.h"

namespace headerarray {

// COUNT fields of LENGTH characters each, stored one after another.
// Elements are indexed from 0 here; routines take 1-based element numbers.
struct CharArrayRef {
    char* data;
    std::size_t length;  // declared length of each element
    std::size_t count;   // number of elements held

    services::CharField element(std::size_t index) const {
        return {data + index * length, length};
    }
    services::CharArrayView view() const { return {data, length, count}; }
};

}  // namespace headerarray
