// Check-on-read: the set and element labelling of a real array read from a
// Header Array file compared with what the READ statement expects, by the
// run's check-on-read levels; the two readers that run it; and the check
// of the sizes of an array read back from a direct-access file.
#pragma once

#include <array>
#include <span>
#include <string>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "headerarray/real_read.h"
#include "services/fixed_text.h"
#include "textdata/small_writers.h"

namespace statements {

// What the READ statement expects: the coefficient's name, its number of
// arguments (at most 7), each argument's model set and fixed element (0:
// the whole set, else the element's position in its set).
struct ExpectedLabelling {
    std::string_view coefficient;
    int narg = 0;
    std::array<int, 7> sets{};
    std::array<int, 7> elements{};
};

// The labelling of the array on the file: whether it has any, its number
// of arguments, the coefficient name and whether set information is
// present; per argument its set name, the position (1-based) of the
// argument that carries its element names, its labelling code ("k": names
// stored), its element number (0: the whole set) and the position in NAMES
// of its set's first element name; and the file's element-name list.
struct FileLabelling {
    bool labelled = false;
    int narg = 0;
    std::string coefficient;
    bool setsPresent = false;
    std::array<std::string, 7> setNames;
    std::array<int, 7> carrying{};
    std::array<char, 7> codes{};
    std::array<int, 7> elements{};
    std::array<int, 7> starts{};
    services::CharArrayView names{" ", 12, 0};
};

// Compares the labelling FILE of the array at HEADER with EXPECTED and the
// model's set tables MODEL (NSETS sets) by the four LEVELS (sets, elements,
// coefficient name: "f" fatal, "w" warning, "n" off, "y" taken as "f";
// then "y" for the exact comparison). ALLAGREE tells whether all agreed. A
// fatal mismatch gives "E:Check-on-read fatal error", a warning the "W-"
// text and one more warning counted.
void zgcse(std::string_view levels, std::string_view header, const ExpectedLabelling& expected,
           const textdata::SetTables& model, int nsets, const FileLabelling& file, bool& allAgree,
           services::CharField errtxt);

// Reads the real array at HEADER from UNIT into the section (START, SIZES)
// of ARRAY (declared DECL), as headerarray::fgr7ce does (LONGNAME, the work
// vector WORK of DWORK values from WORKSTART, ECHO), keeping its labelling
// in FILENAMES (LIMITNAME in messages), then checks it by LEVELS against
// EXPECTED unless the levels are all "n".
void zggr7c(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> decl,
            std::span<const int, 7> start, std::span<int, 7> sizes, bool echo, services::CharField longName,
            int dwork, std::span<float> work, int workStart, std::string_view levels,
            const ExpectedLabelling& expected, const textdata::SetTables& model, int nsets,
            headerarray::CharArrayRef fileNames, std::string_view limitName, services::CharField errtxt);

// zggr7c with a work vector that WORK gives only when the values cannot go
// straight into the section (see headerarray::LateWork).
void zggr7c(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> decl,
            std::span<const int, 7> start, std::span<int, 7> sizes, bool echo, services::CharField longName,
            const headerarray::LateWork& work, std::string_view levels, const ExpectedLabelling& expected,
            const textdata::SetTables& model, int nsets, headerarray::CharArrayRef fileNames,
            std::string_view limitName, services::CharField errtxt);

// Reads the real array at HEADER from UNIT into WORK (ROOM values) from
// START whatever its shape, giving its seven sizes in DIMS, as
// headerarray::grvade does, then checks its labelling as zggr7c.
void zggtrv(int unit, std::string_view header, std::span<float> work, int room, int start, std::span<int, 7> dims,
            services::CharField longName, bool echo, std::string_view levels, const ExpectedLabelling& expected,
            const textdata::SetTables& model, int nsets, headerarray::CharArrayRef fileNames,
            std::string_view limitName, services::CharField errtxt);

// Reads a full real array into ARRAY (declared DECL) from the direct-access
// file on UNIT from record RECORD, and checks that its sizes are EXPECTED.
void r7rdc(int unit, int record, std::span<const int, 7> decl, std::span<float> array,
           std::span<const int, 7> expected, services::CharField errtxt);

}  // namespace statements
