// The test models, described in tests/tables/models/ and read from there:
//  - small_data.model, a small data-only model with every header and
//    record kind that the readers of the tables, sets and subsets read:
//    fixed sets (one a subset of another by elements), sets formed at run
//    time, an intertemporal pair, a subset record of each kind, an integer
//    set mapping and a real coefficient of two arguments, an old Header
//    Array file and a new text file, two READs, a WRITE and a TRANSFER;
//  - simulation.model, the same model with a simulation part: variables
//    (one condensed, one backsolved), equations and a complementarity.
// Each is given as its description (derived and checked) or as the lists
// of its Auxiliary files' records and arrays.
#pragma once

#include <string>
#include <string_view>

#include "services/fixed_text.h"
#include "tools/auxwrite/description.h"
#include "tools/auxwrite/records.h"

namespace test_models {

// The creation stamp of both models' files.
inline const std::string kStamp = "10:00:00 01-APR-2008";

struct AuxiliaryModel {
    auxwrite::RecordList statements;
    auxwrite::ArrayList tables;
};

// The description NAME ("small_data.model", "simulation.model"), derived,
// with MORE (further description lines: rows after its own, head lines it
// does not give) read after its own lines; a syntax error or a breach of
// the check throws std::runtime_error.
auxwrite::Description modelDescription(const std::string& name, std::string_view more = {});
// The lists of the Auxiliary files of DESCRIPTION (derived).
AuxiliaryModel modelOf(const auxwrite::Description& description);

AuxiliaryModel smallDataModel();
AuxiliaryModel simulationModel();

// Writes MODEL as the files STEM.axs and STEM.axt.
void writeModel(const AuxiliaryModel& model, const std::string& stem, services::CharField errtxt);

}  // namespace test_models
