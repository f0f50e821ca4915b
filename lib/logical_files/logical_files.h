// Helpers of the statement executors shared with the data-file and
// set-mapping readers: the actual-file-name entry of a logical file checked
// before it is used, a logical data file (re)opened on a unit for reading
// or appending, and the number of components of a coefficient or variable.
//
// The actual-file-name table afn(file, column) holds nine names per logical
// file (1 to MMNFL); its status table afs holds one letter per entry: "r"
// open for reading, "w" open for writing, "k" closed and kept. A unit holds
// one logical file at a time: the caller keeps the number of the file open
// on it (0 none) and, for the unit used for writing, that file's form
// letter ("h" Header Array, "t" text).
#pragma once

#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace statements {

// The number of columns of the actual-file-name table.
inline constexpr int kAfnColumns = 9;

// Checks that entry (LFNO, COL) of AFN may be used: LFNO within 1 to
// MMNFL ("E-ARG1 problem"), COL within 1 to 9 ("E-ARG2 problem") and the
// entry not all blank ("E-AFN problem" after a note).
void zgcfn(int mmnfl, const tables::TextArray<512, 2>& afn, int lfno, int col, services::CharField errtxt);

// Makes logical file LFNO, whose actual name is NAME, the one open on
// UNIT: the file open there (LFNOPEN, 0 none, of form FORMOPEN) is closed
// and kept first and marked "k" in column COL of AFS; then NAME is opened
// "old" for ACTION "r" or reopened "wro" and positioned at its end for
// ACTION "w", as a Header Array file (FORM "h") or a text file ("t", with
// the record length RECL, 0 for none; a negative one is refused, and the
// open must report the length asked for); on success LFNOPEN := LFNO and
// its status letter becomes ACTION.
void zgcofl(std::string_view name, int unit, int& lfnopen, std::string_view formOpen, std::string_view action,
            std::string_view form, int lfno, int col, int mmnfl, const tables::TextArray<1, 2>& afs, int recl,
            services::CharField errtxt);

// SIZE := the number of components of coefficient NUM (KIND "cs") or of
// condensed or backsolved variable NUM ("vc"): the product of the sizes of
// its argument sets, 1 without arguments. A product beyond 2147483647 is
// an allocation failure.
void zgcvsiz(std::string_view kind, int num, int& size, services::CharField errtxt);

}  // namespace statements
