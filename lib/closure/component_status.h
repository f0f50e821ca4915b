// Component choices and the component-status array.
//
// A choice of components of the variables 1 to NV is held either as a
// component choice (CNT(v) chosen components of variable v, and a list of
// the chosen component numbers of every variable chosen in part, variable
// after variable, increasing within a variable; a variable chosen whole or
// not at all has no list entries) or as a component-status array, one
// letter per component of all variables in order: component k of variable
// v at position OFF(v) + k, OFF(v) the components of the variables before
// it. Counts, numbers and positions are 1-based.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "services/fixed_text.h"

namespace closure {

// ssltc: writes DEFCH into ARRAY(START .. START+NTOT-1) (MAX the array's
// length), then CH at every component chosen by (CNT, LIST) of the NV
// variables with NCOMP components each.
void ssltc(char ch, char defch, std::span<const std::int32_t> cnt, std::span<const std::int32_t> list,
           std::span<const std::int32_t> ncomp, int ntot, int nv, int max, int start, services::CharField array,
           services::CharField errtxt);

// ssltc2: ssltc, without the fill when KEEP is non-zero (the choice is then
// laid over what ARRAY holds). The list entries are trusted to name
// components of their variables.
void ssltc2(int keep, char ch, char defch, std::span<const std::int32_t> cnt, std::span<const std::int32_t> list,
            std::span<const std::int32_t> ncomp, int ntot, int nv, int max, int start, services::CharField array,
            services::CharField errtxt);

// ssctl: the component choice of the letter CH in ARRAY from START: the
// list entries go to LIST from LBASE+1 on (capacity MAX, named MAXNAME),
// LEN of them; each variable's count must equal EXPECT(COFF+v) ("E-Count
// mismatch", found after the variable's entries were written).
void ssctl(char ch, int start, std::string_view array, int nv, std::span<const std::int32_t> ncomp, int coff,
           std::span<const std::int32_t> expect, int max, std::string_view maxName, int lbase,
           std::span<std::int32_t> list, int& len, services::CharField errtxt);

// eqptr: copies the component choice (CNTIN, LENIN, LISTIN) of NV variables
// to (CNTOUT, LENOUT, LISTOUT).
void eqptr(int nv, std::span<const std::int32_t> cntIn, int lenIn, std::span<const std::int32_t> listIn,
           std::span<std::int32_t> cntOut, int& lenOut, std::span<std::int32_t> listOut);

// zroptr: the empty choice: CNT(1..NV) = 0 and LEN = 0.
void zroptr(int nv, std::span<std::int32_t> cnt, int& len);

// mcptr: the choice of the macro variables, those with one component that
// is available (AVCNT(v) = 1); LEN = 0 and NCHOSEN of them.
void mcptr(int nv, std::span<const std::int32_t> ncomp, std::span<const std::int32_t> avcnt,
           std::span<std::int32_t> cnt, int& len, int& nchosen);

}  // namespace closure
