// Builders of the Auxiliary files' records and arrays from plain values:
// the head of the Statement file, its tag, marker, SET and subset records
// (and records of any other layout), and the Table file's arrays from the
// model's per-object tables.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/auxwrite/records.h"

namespace auxwrite {

// ---- The Statement file ---------------------------------------------------

// The head: "XSVN" and the version, "BENF" and its two records, "GSEN" and
// its eight integers, "BPNF" and its five records.
struct Head {
    std::int32_t version = 55;
    // "BENF": condensed variables, their argument entries, backsolved
    // variables, their argument entries; then NUMIG, NUMRIG, NUMCMV.
    std::array<std::int32_t, 4> condensation{};
    std::array<std::int32_t, 3> actions{};
    // "GSEN".
    std::array<std::int32_t, 8> sizes{};
    // "BPNF": the 17 program flags, the 15 object counts (NUMCS, NUMVC,
    // NUMEQ, NUMFL, NUMST, NUMSS, NUMRD, NUMWR, count 9, NVCSTN, NEQSTN,
    // NCSSTN, assertions, NUMTR, NUMCP), the five capability counts, the
    // Information file's name (512 characters) and the creation stamp (40).
    std::array<bool, 17> flags{};
    std::array<std::int32_t, 15> counts{};
    std::array<std::int32_t, 5> capabilities{};
    std::string informationFile{};
    std::string stamp{};
};

// The head's records in file order.
RecordList headRecords(const Head& head);

// A marker record ("XSVN", "BCBC", ...): its 4 characters alone.
Record marker(std::string_view name);
// A data record: 4 blanks, then FIELDS (a record of any other layout).
Record dataRecord(const Record& fields);
// A tag record: 4 blanks and the 2-character CODE ("st", "ss").
Record tag(std::string_view code);

// The SET record (20 fields).
struct SetRecord {
    std::int32_t number = 0;
    std::string name{};
    std::int32_t size = 0;
    // "n" non-intertemporal or "i" intertemporal.
    char type = 'n';
    // Size status ("f", "c", "e") and element status.
    char sizeStatus = 'f';
    char elementStatus = 'f';
    std::int32_t file = 0;
    std::string header{};
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t sizeCoefficient = 0;
    std::int32_t startCoefficient = 0;
    std::int32_t endCoefficient = 0;
    std::string stem{};
    char condition = ' ';
    std::int32_t firstCompared = 0;
    std::int32_t secondCompared = 0;
    bool expression = false;
    // "y" post-simulation set.
    char postSimulation = 'n';
};
Record setRecord(const SetRecord& set);

// The N-record: a subset whose sets are not intertemporal.
struct NRecord {
    std::int32_t subset = 0;
    std::int32_t smallSet = 0;
    std::int32_t bigSet = 0;
    // "e" by elements, "n" by numbers, "f" nothing to check.
    char kind = 'e';
    std::int32_t file = 0;
    std::string header{};
    std::string subsetName{};
    std::string supersetName{};
    char postSimulation = 'n';
};
Record nRecord(const NRecord& subset);

// The I-record: a subset whose sets are intertemporal.
struct IRecord {
    std::int32_t subset = 0;
    std::int32_t smallSet = 0;
    std::int32_t bigSet = 0;
    char elementStatus = 'i';
    std::string subsetName{};
    std::string supersetName{};
    char postSimulation = 'n';
};
Record iRecord(const IRecord& subset);

// The C-record: a complement subset, with the chain of subset maps from
// the set taken away up to the set complemented.
struct CRecord {
    std::int32_t complemented = 0;
    std::int32_t takenAway = 0;
    std::vector<std::int32_t> chain{};
    std::string subsetName{};
    std::string supersetName{};
    char postSimulation = 'n';
};
Record cRecord(const CRecord& subset);

// ---- The Table file -------------------------------------------------------

// The model's per-object tables, named as the program's tables; each
// table's length is its count. Letters are one-character texts.
struct Tables {
    std::string stamp{};
    std::string ch90cd = "y";
    // The action list and the coefficient numbers of its actions.
    std::vector<std::string> igtp;
    std::vector<std::int32_t> ncsrig, csrig;
    std::vector<std::string> igpostsim;
    // The coefficients.
    std::vector<std::string> csnam;
    std::vector<std::int32_t> csnind, csstn;
    std::vector<std::string> csow, cssmch, cstp, csas, csnud;
    std::vector<std::int32_t> csmpdm, csmpcd;
    std::vector<std::string> csiufm;
    std::vector<std::int32_t> csdif;
    std::vector<std::string> cslb;
    std::vector<std::int32_t> csvrp;
    std::vector<std::string> csvrst;
    std::int32_t nucs = 0;
    std::vector<std::string> cspostsim;
    // The sets.
    std::vector<std::string> stnm;
    std::vector<std::int32_t> szub, elad;
    std::vector<std::string> stlb, stelhd;
    std::vector<std::int32_t> stelfn;
    std::vector<std::string> stelst, sttp;
    std::vector<std::int32_t> stiscn, stiecn, stisin, stiein;
    std::vector<std::string> stistm, stpostsim;
    // The subsets.
    std::vector<std::int32_t> ssltsn, ssbgsn, ssenfn;
    std::vector<std::string> ssenhd, sspostsim;
    // The logical files; fludst has one entry more than there are files.
    std::vector<std::string> flsm, fltyp, flstat, flfm, fllnam, flanam, fltoo, flspsp, fludst;
    // The READs, with seven integers each.
    std::vector<std::int32_t> rdfln;
    std::vector<std::array<std::int32_t, 7>> rdarg;
    std::vector<std::string> rdinit, rdhd;
    // The TRANSFERs and WRITEs.
    std::vector<std::int32_t> trfln1, trfln2;
    std::vector<std::string> trhd;
    std::vector<std::int32_t> wrfln;
    std::vector<std::string> wrhd, wrvltp;
    // The variables.
    std::vector<std::string> vcnam, vcstat;
    std::vector<std::int32_t> vcnind, vcstn;
    std::vector<std::string> vcpgch, vclb;
    std::vector<std::int32_t> ncsmvc, csmvc, vclev;
    std::vector<std::string> vclevc, vctp, cvctp, bvctp;
    // The equations.
    std::vector<std::string> eqnam, eqlb, eqstat;
    std::vector<std::int32_t> eqnind, eqstn;
    std::vector<std::string> eqpgch;
    // The complementarities, with eleven integers each.
    std::vector<std::array<std::int32_t, 11>> cpint;
    std::vector<std::string> cpchar;
    // The element names of the fixed sets.
    std::vector<std::string> stel;
    // Further arrays, written last.
    ArrayList further;
};

// The Table file's arrays: "DTXT" and "90CD", one array per table in the
// readers' order, "STEL", then the further arrays.
ArrayList tableArrays(const Tables& tables);

}  // namespace auxwrite
