// File names: suffixes by codeword, temporary names in the current folder,
// "<cmf>" replacement, removal of a suffix or of enclosing double quotes,
// replacement of an extension, and the length of a name.
//
// Names are blank-padded fields; a name's length is its length without
// trailing blanks. Work buffers hold 1024 characters, so longer names are
// refused where a buffer is used. Folders are separated by "/".
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The longest name the name routines work on.
inline constexpr int kNameBufferLength = 1024;

// Gives the four-character suffix (".sl4") of CODEWORD ("sln"); LSUF is 4.
void qvsuf(std::string_view codeword, CharField suffix, int& lsuf, CharField errstr);
// Gives a name qvxx1 to 99999 (qvxx1 .. qvx99, qv100 .. 99999) followed
// by SUFFIX that no file in the current folder has; fails when none is free.
void qvtmpn(std::string_view suffix, CharField name, CharField errstr);
// As qvtmpn, never giving a name equal to AVOID (letter case ignored).
void qvtmn2(std::string_view suffix, std::string_view avoid, CharField name, CharField errstr);
// Replaces every "<KEY>" in TEXT (KEY in any case) by NEWSTR without its
// trailing blanks, when REPOK allows it; TEXT loses enclosing double quotes.
void qvreps(std::string_view key, bool repok, std::string_view newstr, CharField text,
            CharField errstr);
// Removes SUFFIX (letter case ignored) from the end of NAME; NAME loses
// enclosing double quotes.
void qvomsf(CharField name, std::string_view suffix, CharField errstr);
// Removes enclosing double quotes from NAME.
void qvomq(CharField name, CharField errstr);
// NEWNAME := NAME with the extension of its last part replaced by EXT
// (EXT added when that part has none).
void qvcfe(std::string_view name, std::string_view ext, CharField newname, CharField errstr);
// Finds the last CH in STR: FOUND and its 1-based position POS, or false and 0.
void qvfplc(std::string_view str, char ch, bool& found, int& pos, CharField errstr);
// The length of NAME without trailing blanks (1 for a blank name, 0 for a
// field of length 0); LEN is not used.
int nlfnam(std::string_view name, int len, CharField errstr);

}  // namespace services
