// Reading real arrays of up to seven dimensions from Header Array files:
// "RL" and "RE" arrays stored FULL or SPSE, and "2R" matrices taken as
// seven-dimensional arrays whose last five dimensions are 1.
//
// The array in memory and the section read into it are given as for the
// writers (see real_write.h): declared sizes D, 1-based start indices S
// and the counts C that the caller expects. When the dimensions on the
// file equal C exactly, the values go straight into the section; when they
// differ only by dimensions of size 1, they are read into a work vector
// and copied into the section from there.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Finds HEADER (4 characters) and reads its real array into the section
// (S, C) of ARRAY, after checking its type, its amount of data and the
// room. LONGNAME gets its 70-character long name. For an "RE" array the
// labelling is read into the labelling arguments when READLABELLING, else
// passed over (see labelling.h; DDSET at least 7 when it is read). WORK
// (DWORK elements, from position WORKSTART) takes the values when the
// dimensions differ from C by dimensions of size 1; C is then replaced by
// the dimensions found for a sparse array. Echoes the read when ECHO.
void fgr7ce(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
            std::span<const int, 7> s, std::span<int, 7> c, bool echo,
            services::CharField longName, bool readLabelling, bool& argCountCheck, int& acdim,
            services::CharField coefName, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int tableEntries, std::string_view limitName,
            CharArrayRef table, int dwork, std::span<float> work, int workStart,
            services::CharField errtxt);

// A work vector given only when a read needs one: asked for room for
// VALUES values, it sets WORK and DWORK and answers true, or sets the error
// text and answers false.
using LateWork = std::function<bool(std::int64_t values, std::span<float>& work, int& dwork,
                                    services::CharField errtxt)>;

// fgr7ce with a work vector that WORK gives (from its first element) only
// when the values cannot go straight into the section.
void fgr7ce(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
            std::span<const int, 7> s, std::span<int, 7> c, bool echo,
            services::CharField longName, bool readLabelling, bool& argCountCheck, int& acdim,
            services::CharField coefName, bool& labelsPresent, int ddset, CharArrayRef setNames,
            std::span<int> firstSameSet, CharArrayRef codes, std::span<int> setSizes,
            std::span<int> elad, int tableEntries, std::string_view limitName,
            CharArrayRef table, const LateWork& work, services::CharField errtxt);

// fgr7ce without reading the labelling.
void fgtr7c(int unit, std::string_view header, std::span<float> array, std::span<const int, 7> d,
            std::span<const int, 7> s, std::span<int, 7> c, bool echo,
            services::CharField longName, int dwork, std::span<float> work, int workStart,
            services::CharField errtxt);

// Reads FULL data records straight into the section of ARRAY from S on;
// C := the seven dimensions of the first data record. ACCESS "seq": from a
// sequential file, each record beginning with BLANKS (at most 200); "dir":
// from a direct-access file from record FIRSTRECORD on.
void rd7rm(int unit, std::string_view access, std::string_view blanks, int firstRecord,
           std::span<const int, 7> d, std::span<float> array, std::span<const int, 7> s,
           std::span<int, 7> c, services::CharField errtxt);

}  // namespace headerarray
