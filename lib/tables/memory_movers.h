// The movers of the memory-sharing work files: they write a group of the
// run tables' simulation arrays to its work file and free it, and allocate
// it again and read it back (stores/memory_work_files.h has the
// slots).
//
// Each work file is unformatted and sequential and is rewound before every
// write and every read, so it holds only the group's latest copy: its
// arrays one after another, each as the one-array work records write it.
// A group's writer and reader do nothing when its slot is not in use, and
// so does every mover, except that zgwdmv and zgwdsol1 still free their
// group and the two mstsol movers still print it. Each read puts the count
// it read back into the count of values in use that the group keeps.
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace tables {

// Writes vnfga (its names in use) to the FGA work file.
void zgwfga(services::CharField errtxt);
// Reads vnfga back from the FGA work file.
void zgrfga(services::CharField errtxt);
// Frees vnfga, allocates it with its names in use (at least 1) and, when
// READ, reads it back.
void zgarfga(bool read, services::CharField errtxt);

// Writes the six mv arrays (their values in use) to the MV work file.
void zgwmvk(services::CharField errtxt);
// Reads the six mv arrays back from the MV work file.
void zgrmvk(services::CharField errtxt);
// Frees the mv arrays, allocates them with their values in use (at least
// 1) and, when READ, reads them back.
void zgarmv(bool read, services::CharField errtxt);
// Writes the mv arrays to their work file, then frees them (also when the
// slot is not in use).
void zgwdmv(services::CharField errtxt);

// Allocates fulsol and cpmsol, and for METHOD "gragg" or "midpt" lstsol,
// with MBNCOL values and, when READ, reads them back; OUT is the count
// read.
void zgarsol1(bool read, int& out, std::string_view method, services::CharField errtxt);
// Writes N values of fulsol, cpmsol and, for METHOD "gragg" or "midpt",
// of every column of lstsol to the SOL1 work file, then frees them (also
// when the slot is not in use).
void zgwdsol1(int n, std::string_view method, services::CharField errtxt);

// Allocates mstsol with MBNCOL rows and, when READ, reads every column
// back (OUT the count read); when PRINT, writes mstsol to the terminal
// (also when the slot is not in use).
void zgarmstsol(bool read, int& out, bool print, services::CharField errtxt);
// When PRINT, writes mstsol to the terminal; then writes N values of
// every column to the MSTSOL work file and allocates mstsol again with
// one row.
void zgwdmstsol(int n, bool print, services::CharField errtxt);
// Gives in WORK (DIM values) the column of mstsol of subtotal SUBT and
// multi-step solution MSTSL, from the work file when the slot is in use.
void readpartmstsol(int subt, int mstsl, int dim, std::span<float> work, services::CharField errtxt);

// Allocates the simulation work set and reads back the saved arrays,
// NTOT values of each per-column one.
void zgarsimwk(int ntot, services::CharField errtxt);
// Writes the simulation work set (when WRITE; NTOT values of each
// per-column array) and frees it.
void zgwdsimwk(int ntot, bool write, services::CharField errtxt);

}  // namespace tables
