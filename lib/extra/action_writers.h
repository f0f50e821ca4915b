// The writers of an accepted extra statement's action records on the EXS
// file: a set's group, a subset declaration's group, the "3t" group of a
// read, write or display (built from the statement's token stream), and a
// transfer's group. The statement handlers call them once the parser has
// entered the statement into the run's tables.
#pragma once

#include <cstdint>
#include <string_view>

#include "extra/set_statement.h"
#include "extra/token_stream.h"
#include "services/fixed_text.h"
#include "stores/model_tables.h"
#include "stores/run_tables.h"

namespace extra {

// What messages call the path stacks of the writers' subset walks.
inline constexpr std::string_view kSubsetWriterPathName = "DSSDEC declared locally in ZMCDSS";
inline constexpr std::string_view kActionWriterPathName = "MSSDE2 decared locally in ZMCD3T";
// The room for the subset maps of a SET-MAP record.
inline constexpr int kSetMapRoom = 60;
inline constexpr std::string_view kSetMapRoomName = "MXSSDN";
// The most indices a "3t" group may have active, and the most arguments
// of its object.
inline constexpr int kActionIndexLimit = 7;

// Writes the code record "st" and the SET record of set SETNUMBER of RUN
// (its name, szub, sttp and stelst), with the other fields from VALUES
// (SZST, the element file and header, SZCN, ISCN, IECN, fields 9 and 10,
// ISTEM) and the Postsim letter POSTSIM. The set condition and fields 16
// to 18 follow from the pair of codes ISCN, IECN.
void zmcdst(int exsUnit, int setNumber, char postsim, const tables::RunTables& run, const SetActionValues& values,
            services::CharField errtxt);

// The small set's intertemporal or set-expression numbers that a subset
// implied by a complement is written from: stiscn, stiecn, stisin, stiein.
struct ComplementNumbers {
    std::int32_t ISCN = 0;
    std::int32_t IECN = 0;
    std::int32_t start = 0;
    std::int32_t IEIN = 0;
};

// Writes the code record "ss", with KINDRECORD the KIND record, and the C-,
// N- or I-record of subset declaration SUBSETNUMBER of RUN. KIND: "C" a
// subset implied by a complement (the superset without the set SMALL.IEIN;
// the path from that set up to the superset is found through declarations
// 1 to nssbfi, the Postsim ones passed over when POSTSIM is "n"), "e" by
// elements, "n" by numbers (FILENUMBER and HEADER then go to the N-record).
// Two sets of different types get no third record.
void zmcdss(int exsUnit, int subsetNumber, char postsim, const tables::RunTables& run, char kind, int fileNumber,
            std::string_view header, const ComplementNumbers& small, bool kindRecord, services::CharField errtxt);

// Writes the code record "tr" and the TRANSFER record of transfer
// TRANSFERNUMBER of RUN.
void zmcdtr(int exsUnit, int transferNumber, const tables::RunTables& run, services::CharField errtxt);

// What the READ, WRITE or DISPLAY parser handed back for one statement, as
// the "3t" group carries it.
struct ReadWriteResults {
    // The position of the statement's first token in the token store.
    int firstToken = 1;
    // The write's 80-character information, or the display's.
    std::string_view text;
    // A read's letter and read number (for writes and displays "y" and 0).
    char readLetter = 'y';
    std::int32_t readNumber = 0;
    // The statement's Postsim letter, "y" or "n".
    char postsim = 'n';
    // The argument-form letter the parser returned.
    char formLetter = ' ';
    // A read of a set mapping whose values come as element names
    // (BY_ELEMENTS): written as an "me" group in place of a "3t" group.
    bool mappingByElements = false;
};

// The mode switches of zmcd3t: the "3t" code record, the statement-language
// mode EXTRAS, and the update mode (a read of updated values).
struct ReadWriteSwitches {
    bool codeRecord = true;
    bool EXTRAS = true;
    bool updateMode = false;
};

// Writes the "3t" group of action ACTION: a read ("rd"), write ("wr") or
// display ("ds"), walking the statement's token stream in TOKENS for its
// object, arguments, file, header and long name, with the coefficient and
// variable tables of MODEL and the sets, subset declarations (1 to nssbfi)
// and logical files of RUN. A read of a set mapping by element names
// writes the code record "me" and the MAPPING READ record instead, and is
// refused ("E-Too many set mappings") when its argument runs over a set
// more than kMappingReadChainRoom subset maps below the mapping's domain.
void zmcd3t(int action, int exsUnit, std::string_view actionCode, const ReadWriteResults& results,
            const tables::ModelTables& model, const tables::RunTables& run, const TokenStore& tokens,
            const ReadWriteSwitches& switches, services::CharField errtxt);

}  // namespace extra
