// The variable headers of Solution-type files: the names and numbers of
// components of the variables, and the arguments, labelling and status of
// the condensed and backsolved variables; and the Environment file, which
// holds the model identification, the variables and the exogenous and
// endogenous components. Write types "ha" and "4b" as in
// closure/solution_arrays.h; another write type is refused with
// "E-Unexpected WriteType:".
//
// The selection letter WHICH says which variables are written and adds a
// qualifier to the long names of "ha": "c" the condensed variables only
// ("(condensed only)"), "b" the condensed and backsolved variables
// ("(condensed+backsolved)"), "?" no qualifier.
//
// Variable names are 15 characters, labelling texts 80, status letters 1
// ("c" condensed, "b" backsolved).
#pragma once

#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// Writes the names and numbers of components NCOMP of the NVAR variables
// (tables of NVDIM): VARS and VNCP ("ha"), or "VARS" and two blocks ("4b",
// the names at their own length).
void wrvars(int unit, std::string_view style, char which, int nvdim, int nvar, services::CharArrayView names,
            std::span<const int> ncomp, services::CharField errtxt);

// Writes the numbers of arguments NARGS of the NVAR variables, their
// argument sets (ARGSETS, which holds ARGDIM, the variables' sets one after
// another) and their labelling texts: VCNA, VCAR and VCLB.
void wrvcal(int unit, std::string_view style, char which, int nvar, std::span<const int> nargs, int argdim,
            std::span<const int> argsets, services::CharArrayView labels, services::CharField errtxt);

// Writes the status letters of the NVAR variables at VCST.
void wrvcst(int unit, std::string_view style, int nvar, services::CharArrayView status, services::CharField errtxt);

// Writes, of the NVAR variables, the condensed ones (ACTION "c") or the
// condensed and backsolved ones (ACTION "b"): their arguments and labelling
// (wrvcal, with ACTION as the selection letter) and, for "b", their status
// letters (wrvcst). With RENUMBER their argument sets are given the numbers
// of the NSET sets among the sets not marked post-simulation (STPOSTSIM).
void zgwcva(char action, int unit, std::string_view style, int nvar, services::CharArrayView status,
            std::span<const int> nargs, std::span<const int> argsets, services::CharArrayView labels,
            bool renumber, int nset, services::CharArrayView stpostsim, services::CharField errtxt);

// Writes an Environment file in the write type of the run's Solution-type
// files: the model's NAME, VERSION and IDENT (MODL), the NVAR variables'
// names and numbers of components (VARS, VNCP), and the exogenous and
// endogenous component lists (OREX, OREL and ORND, ORNL), each a count per
// variable and a list of component numbers of the given length, in lists
// of LISTDIM.
void wren4(int unit, std::string_view name, int version, std::string_view ident, int nvar,
           services::CharArrayView names, std::span<const int> ncomp, std::span<const int> exoCounts,
           std::span<const int> endoCounts, int listdim, int exoLength, std::span<const int> exoList, int endoLength,
           std::span<const int> endoList, services::CharField errtxt);

}  // namespace closure
