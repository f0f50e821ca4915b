// What the fuzz targets that work on a model's tables share: files on
// units of the pool, and the tables of a model loaded from its Auxiliary
// files as the main program loads them, with the element names on the EL2
// scratch file.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

#include "fuzz/harness.h"
#include "platform/files.h"
#include "program/main_program.h"
#include "program/main_records.h"
#include "run_records/auxiliary_head.h"
#include "program/tables_phase.h"
#include "services/basic_settings.h"
#include "services/error_return.h"
#include "services/fixed_text.h"
#include "services/unit_pool.h"
#include "tables/auxiliary_files.h"
#include "tables/set_elements.h"
#include "stores/run_tables.h"
#include "stores/value_stores.h"
#include "tables/table_file.h"
#include "tests/models/table_setup.h"

namespace fuzz_harness {

// Connects the file NAME on a unit of the pool, unformatted, old.
inline int openOld(const std::string& name) {
    services::FixedString err = services::newErrorText();
    int unit = 0;
    services::qvunit("new", unit, err);
    if (services::isError(err)) fail("qvunit", err.trimmed());
    if (platform::openFile(unit, name, platform::FileKind::Unformatted, platform::OpenStatus::Old) != 0)
        fail("open", name);
    return unit;
}

// Closes UNIT and gives it back to the pool.
inline void closeAndGiveBack(int unit) {
    platform::closeUnit(unit);
    services::FixedString err = services::newErrorText();
    services::qvunit("end", unit, err);
}

// Loads the tables of the model whose files are STEM.axs and STEM.axt: the
// head, the tables, the Table file's tables, the element names copied to
// the EL2 file by zgrfe and room for 8 subset-map entries per subset. With
// READBACK, zgtem reads the names back into the element table and deletes
// the EL2 file (answering 0); without it the file, made in the private
// folder, stays open and its unit is answered. With ROOM, the tables are
// allocated as the main program allocates them for a Command file with
// those counts of extra statements.
inline int loadModelTables(const std::string& stem, bool readBack,
                           const program::ExtraStatementCounts* room = nullptr) {
    services::FixedString err = services::newErrorText();
    const int axs = openOld(stem + ".axs");
    const int axt = openOld(stem + ".axt");
    bool runSwitch = true;
    tables::zgraxs(axs, program::kAuxiliaryVersion, program::auxiliaryHead, runSwitch, err);
    if (!services::isError(err) && room == nullptr) test_models::allocateModelTables(program::auxiliaryHead, err);
    if (!services::isError(err) && room != nullptr) {
        program::zgmain.extra = *room;
        program::qvmain1.clear();
        program::runBlock(program::allocateTables, program::Next::NormalEnd);
        err.assign(program::qvmain1.trimmed());
        program::zgmain = program::MainProgram{};
        program::qvmain1.clear();
    }
    if (!services::isError(err)) test_models::allocateValueRanges(axt, err);
    services::FixedString stamp(40);
    int nucs = 0;
    if (!services::isError(err))
        tables::zgrxt1(axt, "zg", stamp, program::auxiliaryHead.NUMRIG, program::auxiliaryHead.NUMFL, nucs, err);
    tables::RunTables& r = tables::rvinc5;
    services::qvbas1.CmfName.assign(stem + ".cmf");
    int el2 = 0;
    if (!services::isError(err)) {
        // The EL2 file has a temporary name in the current folder: one that
        // stays is made in the private folder.
        const std::string current = std::filesystem::current_path().string();
        if (!readBack && ::chdir(privateFolder().c_str()) != 0) fail("chdir", privateFolder());
        tables::zgrfe(axt, r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
        if (!readBack && ::chdir(current.c_str()) != 0) fail("chdir", current);
    }
    if (!services::isError(err) && readBack) {
        tables::zgtem(r.MMNST, r.NUMST, r.stelst, r.elad, r.szub, el2, err);
        el2 = 0;
    }
    if (!services::isError(err)) tables::allssm("p", 8 * r.MMNSS, err);
    if (services::isError(err)) fail("the model's tables", err.trimmed());
    closeAndGiveBack(axs);
    closeAndGiveBack(axt);
    return el2;
}

}  // namespace fuzz_harness
