// The set executor: one SET action of the Statement file (caller "zg",
// after its tag "st") or of the EXS file ("rv"): the set's size and, when
// its elements are formed at run time, its place in the element table and
// its element names.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"
#include "stores/store_array.h"

namespace statements {

// Carries out the SET action whose records stand next on AXSUN; SETNO
// receives the set number (for "zg" from the record read ahead, which the
// SET record read after it must match). The set tables are updated for the
// set (ELAD also for later sets moved up); element names come from logical
// files (AFN column RDFSNO, opened on RDUN; LFNORD the one open there),
// from other sets, from coefficient or variable values, or from the
// selection in SSMP from SSMPST(subset). SERTAB: names read from files
// must follow the naming rules.
void zgst(std::string_view caller, int axsun, int& setno, int mmnst, int numst,
          const tables::NumberArray<std::int32_t>& ssz, const tables::NumberArray<std::int32_t>& szub,
          const tables::NumberArray<std::int32_t>& stist, const tables::NumberArray<std::int32_t>& elad,
          const tables::TextArray<12>& stnm, const tables::TextArray<1>& stelst, const tables::TextArray<1>& sttp,
          int mmnfl, const tables::TextArray<512, 2>& afn, const tables::TextArray<1, 2>& afs, int& lfnord,
          int rdfsno, int rdun, bool fstpas, int mmncs, const tables::NumberArray<std::int32_t>& cspos,
          const tables::TextArray<1>& cspostsim, int mmnvc, const tables::NumberArray<std::int32_t>& vcwkst,
          int dssmp, const tables::NumberArray<std::int32_t>& ssmp, int mmnss,
          const tables::NumberArray<std::int32_t>& ssmpst, bool sertab, services::CharField errmes);

// How intertemporal names of a stem of STEMLENGTH characters are formed for
// a set of SIZE elements: 'b' stem, "[", integer, "]"; 'p' stem and
// integer; ' ' the stem is too long.
char intertemporalForm(int stemLength, std::int64_t size);

}  // namespace statements
