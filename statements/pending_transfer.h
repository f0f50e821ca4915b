// The transfer executor zgtrhd, declared here until its own header lands.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"
#include "tables/stores/store_array.h"

namespace statements {

// Carries out one TRANSFER action read from AXSUN (after its tag "tr" for
// the caller "zg"): arrays of an old Header Array file copied to a new file
// or to the old file's updated version.
void zgtrhd(std::string_view caller, int axsun, bool dowr, bool doud, bool fstpas, bool echo1, int rdun, int wrun,
            int& lfnord, int& lfnowr, char& lffowr, int mmnfl, int numfl, const tables::TextArray<512, 2>& afn,
            const tables::TextArray<1, 2>& afs, const tables::TextArray<20>& fllnam, const tables::TextArray<1>& flfm,
            const tables::TextArray<3>& fltyp, const tables::TextArray<1>& fludst,
            const tables::NumberArray<std::int32_t>& flntru, int rdfsno, int wrfsno, int mmnrd, int numrd,
            const tables::TextArray<4>& rdhd, const tables::NumberArray<std::int32_t>& rdfln, int mmnwr, int numwr,
            const tables::TextArray<4>& wrhd, const tables::NumberArray<std::int32_t>& wrfln, int mmntr, int numtr,
            const tables::TextArray<4>& trhd, const tables::NumberArray<std::int32_t>& trfln1,
            const tables::NumberArray<std::int32_t>& trfln2, int mmnst, int numst, const tables::TextArray<4>& stelhd,
            const tables::NumberArray<std::int32_t>& stelfn, int mmnss, int numss, const tables::TextArray<4>& ssenhd,
            const tables::NumberArray<std::int32_t>& ssenfn, services::CharField errmes);

}  // namespace statements
