// Sections of arrays of up to seven dimensions moved to and from flat work
// vectors, possibly through subset mappings, and the comment lines written
// in front of an array written as text.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"
#include "textdata/small_writers.h"

namespace statements {

// Moves the section COUNT(1..7) from START(1..7) of the integer ARRAY
// (dimensions DECL(1..7), first fastest) to or from VECTOR, of SIZE
// elements (its size parameter VECTORNAME, "?" when it cannot grow): MODE
// "t" stores the vector into the array, "f" gathers the array into the
// vector. NSSMAP(k) maps dimension k: 0 directly, N > 0 through N subset
// maps of SSMP (offsets from MAPLIST), N < 0 by adding the offsets SSIOS of
// -N subsets (numbers from MAPLIST).
void zgtiss(char mode, int size, std::string_view vectorName, std::span<std::int32_t> vector,
            std::span<const int, 7> count, std::span<const int, 7> decl, std::span<std::int32_t> array,
            std::span<const int, 7> start, std::span<const std::int32_t> ssmp, std::span<const int, 7> nssmap,
            std::span<const std::int32_t> mapList, std::span<const std::int32_t> ssios, services::CharField errtxt);
// zgtiss for a real array and vector.
void zgtrss(char mode, int size, std::string_view vectorName, std::span<float> vector,
            std::span<const int, 7> count, std::span<const int, 7> decl, std::span<float> array,
            std::span<const int, 7> start, std::span<const std::int32_t> ssmp, std::span<const int, 7> nssmap,
            std::span<const std::int32_t> mapList, std::span<const std::int32_t> ssios, services::CharField errtxt);

// Writes to UNIT (0: the terminal) the comment lines in front of the array
// NAME of NARG arguments (0: a single number) with the counts COUNT(1..7):
// its name and argument description (SEPARATOR, CODES, ARGSETS, SETS as
// textdata::qvses2 takes them) underlined, its size, and the LABEL when it
// is not blank.
void zghwct(int unit, std::string_view name, int narg, std::span<const int, 7> start,
            std::span<const int, 7> count, char separator, std::string_view label, std::span<const int> argSets,
            std::span<const int> codes, const textdata::SetTables& sets, services::CharField errtxt);

}  // namespace statements
