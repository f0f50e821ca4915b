// The shared records of the extra-statement parsers that the driver of the
// extra-statement phase sets up: the parsers' units, the statement flags,
// the reading position in the statement store and the Postsim letters of
// the xpostsim brackets.
//
// Members are numbered as the records number them (from 1); each member's
// comment begins with its number. Only the members this library uses are
// held.
#pragma once

#include <cstdint>

namespace extra {

// units1: the units of the parsers.
struct ParserUnits {
    // 3: the INF file, which receives a copy of the parsers' messages.
    std::int32_t INFUN = 0;
    // 4: the token stream (0: held in memory).
    std::int32_t TokenUnit = 0;
    // 11: the EL2 scratch file of element names.
    std::int32_t EL2UN = 0;
};
inline ParserUnits units1;

// pflgl: the flags of the phase.
struct PhaseFlags {
    // 4: semantic checks are on (SEMCHK).
    bool SEMCHK = false;
    // 9: no extra statement has had an error so far (ALLOK).
    bool ALLOK = false;
};
inline PhaseFlags pflgl;

// zmsdl: the flags of the statement being parsed.
struct StatementFlags {
    // 1: a reading position is saved (POSSAV).
    bool POSSAV = false;
    // 3: the statement has had no error so far (STMTOK).
    bool STMTOK = false;
};
inline StatementFlags zmsdl;

// zmsdi: the reading position in the statement store.
struct ReadingPosition {
    // 2: the position in cmch of the last character read (RDCPOS).
    std::int32_t RDCPOS = 0;
    // 7: the saved copy of RDCPOS.
    std::int32_t Saved = 0;
};
inline ReadingPosition zmsdi;

// zmsdc2: the Postsim letters, "y" or "n".
struct PostsimLetters {
    // 1: the letter of the xpostsim bracket (BracketPostsim).
    char BracketPostsim = ' ';
    // 2: the letter of the current construct (CurrentPostsim). Only the
    // driver (at the start) and the READ/WRITE/DISPLAY parser set it, so a
    // SET or SUBSET statement sees the letter the last of those left, as the
    // statement language has it.
    char CurrentPostsim = ' ';
};
inline PostsimLetters zmsdc2;

// nssbfi: the number of subset declarations before the current statement.
inline std::int32_t nssbfi = 0;

// rvl1: two switches of the statement readers, set to true and false for
// the extra statements.
struct ReaderSwitches {
    bool Member1 = false;
    bool Member2 = false;
};
inline ReaderSwitches rvl1;

// zmsdl3: a switch of the statement readers, false for the extra
// statements.
inline bool zmsdl3 = false;

}  // namespace extra
