// The test models' Auxiliary files.
#include "tests/models/test_models.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "services/error_return.h"
#include "tools/auxwrite/builders.h"

namespace test_models {

namespace {

using auxwrite::Head;
using auxwrite::RecordList;
using auxwrite::Tables;

// The positions of the head's object counts (1-based).
enum Count {
    kNUMCS = 1, kNUMVC, kNUMEQ, kNUMFL, kNUMST, kNUMSS, kNUMRD, kNUMWR, kCount9,
    kNVCSTN, kNEQSTN, kNCSSTN, kAssertions, kNUMTR, kNUMCP
};

std::int32_t& count(Head& h, Count c) { return h.counts[static_cast<std::size_t>(c - 1)]; }
std::int32_t length(const std::vector<std::string>& v) { return static_cast<std::int32_t>(v.size()); }
std::int32_t length(const std::vector<std::int32_t>& v) { return static_cast<std::int32_t>(v.size()); }

// The head's counts of TABLES: each the length of its table.
void countTables(const Tables& t, Head& h) {
    count(h, kNUMCS) = length(t.csnam);
    count(h, kNUMVC) = length(t.vcnam);
    count(h, kNUMEQ) = length(t.eqnam);
    count(h, kNUMFL) = length(t.fllnam);
    count(h, kNUMST) = length(t.stnm);
    count(h, kNUMSS) = length(t.ssltsn);
    count(h, kNUMRD) = length(t.rdfln);
    count(h, kNUMWR) = length(t.wrfln);
    count(h, kNVCSTN) = length(t.vcstn);
    count(h, kNEQSTN) = length(t.eqstn);
    count(h, kNCSSTN) = length(t.csstn);
    count(h, kNUMTR) = length(t.trfln1);
    count(h, kNUMCP) = static_cast<std::int32_t>(t.cpint.size());
    h.actions = {length(t.igtp), length(t.csrig), length(t.csmvc)};
    h.condensation[0] = length(t.cvctp);
    h.condensation[2] = length(t.bvctp);
}

// N copies of the one-letter text LETTER.
std::vector<std::string> letters(std::size_t n, const char* letter) { return std::vector<std::string>(n, letter); }

// The data-only model's tables.
Tables dataTables() {
    Tables t;
    t.stamp = kStamp;
    // Actions: the seven sets, the four subsets, two READs, a WRITE and a
    // TRANSFER.
    t.igtp = {"st", "st", "st", "st", "st", "st", "st", "ss", "ss", "ss", "ss", "rd", "rd", "wr", "tr"};
    t.ncsrig = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 0};
    t.csrig = {2, 1, 2};
    t.igpostsim = letters(t.igtp.size(), "n");
    // Coefficients: MAP(COM) an integer set mapping from COM to REG, and
    // VAL(COM, REG) a real coefficient.
    t.csnam = {"MAP", "VAL"};
    t.csnind = {1, 2};
    t.csstn = {1, 1, 3};
    t.csow = {"n", "y"};
    t.cssmch = {"n", "n"};
    t.cstp = {"i", "r"};
    t.csas = {"n", "n"};
    t.csnud = {"n", "n"};
    t.csmpdm = {1, 0};
    t.csmpcd = {3, 0};
    t.csiufm = {"n", "y"};
    t.csdif = {0, 0};
    t.cslb = {"Mapping of commodities to regions", "Values by commodity and region"};
    t.csvrp = {0, 1};
    t.csvrst = {"g"};
    t.nucs = 2;
    t.cspostsim = {"n", "n"};
    // Sets: COM and its subset MARG fixed; REG read from the data file and
    // SREG a subset of it by numbers; the intertemporal ALLT and FWDT; NMRG
    // the complement of MARG in COM.
    t.stnm = {"COM", "MARG", "REG", "SREG", "ALLT", "FWDT", "NMRG"};
    t.szub = {3, 2, 4, 4, 4, 3, 3};
    t.elad = {1, 4, 0, 0, 6, 10, 0};
    t.stlb = {"Commodities", "Margin commodities", "Regions", "Some regions", "All times", "Forward times",
              "Non-margin commodities"};
    t.stelhd = {"", "", "REG", "", "", "", ""};
    t.stelfn = {0, 0, 1, 0, 0, 0, 0};
    t.stelst = {"f", "f", "u", "u", "f", "f", "u"};
    t.sttp = {"n", "n", "n", "n", "i", "i", "n"};
    t.stiscn = {0, 0, 0, 0, 0, 1, 0};
    t.stiecn = {0, 0, 0, 0, 3, 3, 0};
    t.stisin = {0, 0, 0, 0, 0, 0, 0};
    t.stiein = {0, 0, 0, 0, 0, 0, 0};
    t.stistm = {"", "", "", "", "t", "t", ""};
    t.stpostsim = letters(t.stnm.size(), "n");
    t.stel = {"c1", "c2", "c3", "c1", "c3", "t0", "t1", "t2", "t3", "t1", "t2", "t3"};
    // Subsets: MARG of COM (by elements), SREG of REG (by numbers), FWDT of
    // ALLT (intertemporal), NMRG of COM (complement).
    t.ssltsn = {2, 4, 6, 7};
    t.ssbgsn = {1, 3, 5, 1};
    t.ssenfn = {0, 1, 0, 0};
    t.ssenhd = {"", "SRNO", "", ""};
    t.sspostsim = letters(4, "n");
    // Files: INFILE an old Header Array file, OUTTXT a new text file.
    t.flsm = {"y", "y"};
    t.fltyp = {"old", "new"};
    t.flstat = {"n", "n"};
    t.flfm = {"h", "t"};
    t.fllnam = {"INFILE", "OUTTXT"};
    t.flanam = {"", ""};
    t.fltoo = {"", ""};
    t.flspsp = {"n", "n"};
    t.fludst = {"y", "n", "n"};
    // READs of VAL and MAP from INFILE, a WRITE of VAL to OUTTXT, a
    // TRANSFER from INFILE to its updated version.
    t.rdfln = {1, 1};
    t.rdarg = {{{2, 0, 0, 0, 0, 0, 0}}, {{1, 0, 0, 0, 0, 0, 0}}};
    t.rdinit = {"n", "n"};
    t.rdhd = {"VAL", "MAP"};
    t.trfln1 = {1};
    t.trfln2 = {-1};
    t.trhd = {"XTRA"};
    t.wrfln = {2};
    t.wrhd = {""};
    t.wrvltp = {"n"};
    return t;
}

// The data-only model's head for TABLES.
Head dataHead(const Tables& t) {
    Head h;
    h.stamp = kStamp;
    h.informationFile = "pulsar.min";
    countTables(t, h);
    h.flags[7] = true;   // WRITE actions
    h.flags[16] = true;  // extra statements allowed
    h.capabilities = {0, 0, 1, 0, 0};
    return h;
}

// The Statement file: the head, the marker "BCBC", then the SET and subset
// records, each after its tag.
RecordList statementRecords(const Head& h) {
    using namespace auxwrite;
    RecordList r = headRecords(h);
    r.push_back(marker("BCBC"));
    const std::vector<SetRecord> sets = {
        {.number = 1, .name = "COM", .size = 3},
        {.number = 2, .name = "MARG", .size = 2},
        {.number = 3, .name = "REG", .size = 4, .elementStatus = 'u', .file = 1, .header = "REG"},
        {.number = 4, .name = "SREG", .size = 4, .sizeStatus = 'e', .elementStatus = 'u'},
        {.number = 5, .name = "ALLT", .size = 4, .type = 'i', .end = 3, .stem = "t"},
        {.number = 6, .name = "FWDT", .size = 3, .type = 'i', .start = 1, .end = 3, .stem = "t"},
        {.number = 7, .name = "NMRG", .size = 3, .sizeStatus = 'e', .elementStatus = 'u', .start = 1, .end = 2,
         .startCoefficient = -1, .expression = true},
    };
    for (const SetRecord& s : sets) {
        r.push_back(tag("st"));
        r.push_back(setRecord(s));
    }
    r.push_back(tag("ss"));
    r.push_back(nRecord({.subset = 1, .smallSet = 2, .bigSet = 1, .kind = 'e', .subsetName = "MARG",
                         .supersetName = "COM"}));
    r.push_back(tag("ss"));
    r.push_back(nRecord({.subset = 2, .smallSet = 4, .bigSet = 3, .kind = 'n', .file = 1, .header = "SRNO",
                         .subsetName = "SREG", .supersetName = "REG"}));
    r.push_back(tag("ss"));
    r.push_back(iRecord({.subset = 3, .smallSet = 6, .bigSet = 5, .subsetName = "FWDT", .supersetName = "ALLT"}));
    r.push_back(tag("ss"));
    r.push_back(cRecord({.complemented = 1, .takenAway = 2, .chain = {1}, .subsetName = "NMRG",
                         .supersetName = "COM"}));
    return r;
}

}  // namespace

AuxiliaryModel smallDataModel() {
    const Tables t = dataTables();
    return {statementRecords(dataHead(t)), auxwrite::tableArrays(t)};
}

AuxiliaryModel simulationModel() {
    Tables t = dataTables();
    // Variables: p_X(COM), x_cond(COM) condensed, x_back(COM) backsolved;
    // VAL is linked to p_X.
    t.vcnam = {"p_X", "x_cond", "x_back"};
    t.vcstat = {"n", "c", "b"};
    t.vcnind = {1, 1, 1};
    t.vcstn = {1, 1, 1};
    t.vcpgch = {"n", "n", "n"};
    t.vclb = {"Prices", "Condensed quantities", "Backsolved quantities"};
    t.ncsmvc = {1, 0, 0};
    t.csmvc = {2};
    t.vclev = {1, 0, 0};
    t.vclevc = {"X_L", "", ""};
    t.vctp = {"p", "c", "c"};
    t.cvctp = {"c"};
    t.bvctp = {"c"};
    // Equations: E_X(COM) and E_TOT without arguments.
    t.eqnam = {"E_X", "E_TOT"};
    t.eqlb = {"Prices", "Total"};
    t.eqstat = {"n", "n"};
    t.eqnind = {1, 0};
    t.eqstn = {1};
    t.eqpgch = {"n", "n"};
    // A complementarity, its name in characters 4 to 23.
    t.cpint = {{{1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0}}};
    t.cpchar = {"   XLIM"};
    Head h = dataHead(t);
    h.condensation = {1, 1, 1, 1};
    h.flags[1] = true;   // the simulation part
    h.flags[3] = true;   // required with the simulation part
    h.flags[4] = true;   // condensation information
    h.flags[13] = true;  // required with the simulation part
    h.capabilities = {1, 0, 1, 2, 0};
    return {statementRecords(h), auxwrite::tableArrays(t)};
}

void writeModel(const AuxiliaryModel& model, const std::string& stem, services::CharField errtxt) {
    auxwrite::writeStatementFile(model.statements, stem + ".axs", errtxt);
    if (services::isError(errtxt)) return;
    auxwrite::writeTableFile(model.tables, stem + ".axt", errtxt);
}

}  // namespace test_models
