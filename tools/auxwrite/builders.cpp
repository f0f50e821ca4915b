// The builders of the Auxiliary files' records and arrays.
#include "tools/auxwrite/builders.h"

#include <cstddef>
#include <utility>

namespace auxwrite {

namespace {

// Texts of the head's last two records.
constexpr std::size_t kInformationLength = 512;
// Shared by the head's last record and the "DTXT" array, so the stamp has one width in both
// places.
constexpr std::size_t kStampLength = 40;

// A data record of integers.
template <std::size_t N>
Record integerRecord(const std::array<std::int32_t, N>& values) {
    // The integers are gathered without a prefix, because dataRecord puts the blank field in
    // front. An array of 4 integers therefore becomes a record of 5 fields.
    Record r;
    for (std::int32_t v : values) r.push_back(integer(v));
    return dataRecord(r);
}

// The string constructor takes the count first and the character second, so 'n' becomes the
// one-character text "n".
Field letter(char c) { return text(std::string(1, c), 1); }

}  // namespace

// There is no blank field in front, unlike the records made by dataRecord, so the first four
// characters of a marker are its name.
Record marker(std::string_view name) { return {text(name, 4)}; }

// Callers pass only the values. A record that already starts with the blank field would get a
// second one, and the later fields would move one place along.
Record dataRecord(const Record& fields) {
    Record r{text("    ", 4)};
    r.insert(r.end(), fields.begin(), fields.end());
    return r;
}

// Goes through dataRecord, so a tag has two fields, the four blanks and the code, and differs from
// a marker although both hold only a short text.
Record tag(std::string_view code) { return dataRecord({text(code, 2)}); }

// The list has 13 records whose order is fixed by the initializer below. Only the four markers
// lack the blank prefix; each stands directly before the data records that belong to it.
RecordList headRecords(const Head& head) {
    // The flags become logical fields, not integers, so they cannot go through integerRecord. The
    // 17 flags and the blank prefix make 18 fields.
    Record flags;
    for (bool f : head.flags) flags.push_back(logical(f));
    return {
        marker("XSVN"),
        dataRecord({integer(head.version)}),
        marker("BENF"),
        integerRecord(head.condensation),
        integerRecord(head.actions),
        marker("GSEN"),
        integerRecord(head.sizes),
        marker("BPNF"),
        dataRecord(flags),
        integerRecord(head.counts),
        integerRecord(head.capabilities),
        dataRecord({text(head.informationFile, kInformationLength)}),
        dataRecord({text(head.stamp, kStampLength)}),
    };
}

// The 20 fields are the four blanks from dataRecord and the 19 values listed here. The order of
// the list is the layout of the record, and it is independent of the order of members in the
// struct, so a new member does not reach the file until it is added here.
Record setRecord(const SetRecord& s) {
    return dataRecord({integer(s.number), text(s.name, 12), integer(s.size), letter(s.type), letter(s.sizeStatus),
                       letter(s.elementStatus), integer(s.file), text(s.header, 4), integer(s.start), integer(s.end),
                       integer(s.sizeCoefficient), integer(s.startCoefficient), integer(s.endCoefficient),
                       text(s.stem, 6), letter(s.condition), integer(s.firstCompared), integer(s.secondCompared),
                       logical(s.expression), letter(s.postSimulation)});
}

// Nine values follow the blanks. Unlike the I-record, this one also carries the file and the
// header of the subset's elements, between the kind letter and the names.
Record nRecord(const NRecord& s) {
    return dataRecord({integer(s.subset), integer(s.smallSet), integer(s.bigSet), letter(s.kind), integer(s.file),
                       text(s.header, 4), text(s.subsetName, 12), text(s.supersetName, 12),
                       letter(s.postSimulation)});
}

// Seven values follow the blanks. The element status stands where the N-record has its kind
// letter, and the two names follow it directly.
Record iRecord(const IRecord& s) {
    return dataRecord({integer(s.subset), integer(s.smallSet), integer(s.bigSet), letter(s.elementStatus),
                       text(s.subsetName, 12), text(s.supersetName, 12), letter(s.postSimulation)});
}

// The only subset record of variable length. The chain's length is written before the chain, so
// the place of the names can be worked out from it. A chain of 4, 2 gives the two set numbers,
// then 2, 4, 2, the two names and the letter: eight values after the blanks. An empty chain writes
// 0 and the names follow at once.
Record cRecord(const CRecord& s) {
    Record fields{integer(s.complemented), integer(s.takenAway), integer(static_cast<std::int32_t>(s.chain.size()))};
    for (std::int32_t n : s.chain) fields.push_back(integer(n));
    fields.push_back(text(s.subsetName, 12));
    fields.push_back(text(s.supersetName, 12));
    fields.push_back(letter(s.postSimulation));
    return dataRecord(fields);
}

namespace {

// Adds the arrays of one table after another.
class Arrays {
public:
    // Appends one array of texts of LENGTH characters. Returning the object itself lets calls be
    // chained, and the order of the calls becomes the order of the arrays in the list.
    Arrays& texts(std::string_view header, std::size_t length, const std::vector<std::string>& values,
                  std::string_view longName) {
        list_.push_back(strings(header, longName, length, values));
        return *this;
    }
    // Stores the values as a matrix of one column whose row count is the length of the vector, so
    // an empty table still adds an array, with 0 rows.
    Arrays& column(std::string_view header, const std::vector<std::int32_t>& values, std::string_view longName) {
        list_.push_back(integers(header, longName, static_cast<std::int32_t>(values.size()), 1, values));
        return *this;
    }
    // One row of N integers per object, or (ACROSS false) one column per
    // object: rows x objects.
    template <std::size_t N>
    Arrays& table(std::string_view header, const std::vector<std::array<std::int32_t, N>>& rows, bool across,
                  std::string_view longName) {
        // COUNT is the number of objects and N the integers of each. They change places as row and
        // column sizes between the two branches below, and the order of the values has to change
        // with them.
        const auto count = static_cast<std::int32_t>(rows.size());
        std::vector<std::int32_t> values;
        // Values are listed with the row index running fastest. For the objects {1,2,3} and
        // {4,5,6}, ACROSS gives 1,4,2,5,3,6 with sizes 2 x 3; otherwise the list is 1,2,3,4,5,6
        // with sizes 3 x 2.
        if (across) {
            for (std::size_t j = 0; j < N; ++j)
                for (const auto& row : rows) values.push_back(row[j]);
            list_.push_back(integers(header, longName, count, static_cast<std::int32_t>(N), values));
        } else {
            // Here an object is a column, so its integers already lie together and can be appended
            // whole.
            for (const auto& row : rows) values.insert(values.end(), row.begin(), row.end());
            list_.push_back(integers(header, longName, static_cast<std::int32_t>(N), count, values));
        }
        return *this;
    }
    // Moves the list out instead of copying it, so this must be the last call on the object.
    ArrayList take() { return std::move(list_); }

private:
    ArrayList list_;
};

}  // namespace

// The position of a call in this chain sets the position of its array in the file, so a call must
// not be moved for tidiness. "DTXT", "90CD" and "NUCS" wrap a single value in braces to make an
// array of one entry, and "TPCR" does the same with the length of csvrst, so that count cannot
// differ from the "CSRT" array it describes.
ArrayList tableArrays(const Tables& t) {
    Arrays a;
    a.texts("DTXT", kStampLength, {t.stamp}, "Time and date the Auxiliary files were written")
        .texts("90CD", 1, {t.ch90cd}, "Generation of the library these files are written for")
        .texts("IGTP", 2, t.igtp, "Action codes")
        .column("NCSR", t.ncsrig, "Coefficients referenced by each action")
        .column("CSRI", t.csrig, "Coefficient numbers referenced by the actions")
        .texts("IGPS", 1, t.igpostsim, "Post-simulation actions")
        .texts("CSNM", 12, t.csnam, "Coefficient names")
        .column("CNIN", t.csnind, "Number of arguments of each coefficient")
        .column("CSTN", t.csstn, "Set numbers of the coefficients' arguments")
        .texts("CSOW", 1, t.csow, "Coefficient flags CSOW")
        .texts("CSSM", 1, t.cssmch, "Coefficient flags CSSM")
        .texts("CSTP", 1, t.cstp, "Coefficient value types")
        .texts("CSAS", 1, t.csas, "Coefficient flags CSAS")
        .texts("CSNU", 1, t.csnud, "Coefficient flags CSNU")
        .column("CSMD", t.csmpdm, "Domain sets of set mappings")
        .column("CSMC", t.csmpcd, "Codomain sets of set mappings")
        .texts("CSIU", 1, t.csiufm, "Coefficient flags CSIU")
        .column("CSDI", t.csdif, "Coefficient integers CSDI")
        .texts("CSLB", 80, t.cslb, "Coefficient labelling information")
        .column("CSRP", t.csvrp, "Positions of the coefficients' value ranges")
        .column("TPCR", {static_cast<std::int32_t>(t.csvrst.size())}, "Number of value-range entries")
        .texts("CSRT", 1, t.csvrst, "Value-range codes")
        .column("NUCS", {t.nucs}, "Coefficient count NUCS")
        .texts("CSPI", 1, t.cspostsim, "Post-simulation coefficients")
        .texts("STNM", 12, t.stnm, "Set names")
        .column("SZUB", t.szub, "Upper bounds of the set sizes")
        .column("ELAD", t.elad, "Positions of the sets' first elements")
        .texts("STLB", 80, t.stlb, "Set labelling information")
        .texts("STEH", 4, t.stelhd, "Headers of the sets' elements")
        .column("STEF", t.stelfn, "Logical files of the sets' elements")
        .texts("ELST", 1, t.stelst, "Element status of the sets")
        .texts("STTP", 1, t.sttp, "Set types")
        .column("STIS", t.stiscn, "Intertemporal start data STIS")
        .column("STIE", t.stiecn, "Intertemporal end data STIE")
        .column("STSI", t.stisin, "Intertemporal start data STSI")
        .column("STEI", t.stiein, "Intertemporal end data STEI")
        .texts("STTM", 6, t.stistm, "Intertemporal element stems")
        .texts("STPS", 1, t.stpostsim, "Post-simulation sets")
        .column("SSLS", t.ssltsn, "Small set of each subset")
        .column("SSBS", t.ssbgsn, "Big set of each subset")
        .column("SSEF", t.ssenfn, "Logical files of the subsets' elements")
        .texts("SSEH", 4, t.ssenhd, "Headers of the subsets' elements")
        .texts("SSPS", 1, t.sspostsim, "Post-simulation subsets")
        .texts("FLSM", 1, t.flsm, "Logical files used")
        .texts("FLTP", 3, t.fltyp, "Logical file types")
        .texts("FLST", 1, t.flstat, "Logical file status")
        .texts("FLFM", 1, t.flfm, "Logical file forms")
        .texts("FLLN", 20, t.fllnam, "Logical file names")
        .texts("FLAN", 40, t.flanam, "Actual names given in the model")
        .texts("FLTO", 3, t.fltoo, "Logical file letters FLTO")
        .texts("FLSP", 1, t.flspsp, "Logical file letters FLSP")
        .texts("FLUS", 1, t.fludst, "Updated logical files")
        .column("RDFN", t.rdfln, "Logical files of the READs")
        .table("RDAG", t.rdarg, true, "Arguments of the READs")
        .texts("RDIN", 1, t.rdinit, "READ letters RDIN")
        .texts("RDHD", 4, t.rdhd, "Headers of the READs")
        .column("TRF1", t.trfln1, "First files of the TRANSFERs")
        .column("TRF2", t.trfln2, "Second files of the TRANSFERs")
        .texts("TRHD", 4, t.trhd, "Headers of the TRANSFERs")
        .column("WRFN", t.wrfln, "Logical files of the WRITEs")
        .texts("WRHD", 4, t.wrhd, "Headers of the WRITEs")
        .texts("WRVL", 1, t.wrvltp, "WRITE letters WRVL")
        .texts("VCNM", 15, t.vcnam, "Variable names")
        .texts("VCST", 1, t.vcstat, "Variable status")
        .column("VNIN", t.vcnind, "Number of arguments of each variable")
        .column("VSTN", t.vcstn, "Set numbers of the variables' arguments")
        .texts("VCPG", 1, t.vcpgch, "Variable letters VCPG")
        .texts("VCLB", 80, t.vclb, "Variable labelling information")
        .column("NCSV", t.ncsmvc, "Coefficient links of each variable")
        .column("CSMV", t.csmvc, "Coefficient-to-variable links")
        .column("VCLV", t.vclev, "Variables with levels values")
        .texts("VCLC", 16, t.vclevc, "Levels names of the variables")
        .texts("VCTP", 1, t.vctp, "Variable types")
        .texts("CVTP", 1, t.cvctp, "Types of the condensed variables")
        .texts("BVTP", 1, t.bvctp, "Types of the backsolved variables")
        .texts("EQNM", 20, t.eqnam, "Equation names")
        .texts("EQLB", 80, t.eqlb, "Equation labelling information")
        .texts("EQST", 1, t.eqstat, "Equation status")
        .column("ENIN", t.eqnind, "Number of arguments of each equation")
        .column("ESTN", t.eqstn, "Set numbers of the equations' arguments")
        .texts("EQPG", 1, t.eqpgch, "Equation letters EQPG")
        .table("CPIN", t.cpint, false, "Integers of the complementarities")
        .texts("CPCH", 63, t.cpchar, "Texts of the complementarities")
        .texts("STEL", 12, t.stel, "Element names of the fixed sets");
    ArrayList arrays = a.take();
    // The further arrays are copied, since the tables are const, and come after "STEL" in the
    // order given.
    arrays.insert(arrays.end(), t.further.begin(), t.further.end());
    return arrays;
}

}  // namespace auxwrite
