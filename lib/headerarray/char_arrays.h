// Character arrays on Header Array files: lists of strings of one length,
// data type "1C", storage "FULL".
//
// After the header record and the amount-of-data record (dimensions: the
// number of strings NS and their length L) come one or more data records,
// each: 4 blanks, the records-left counter, NS, the number of strings in
// this record, and those strings of L characters. A record holds at most
// (30000 - 4) / E strings, where E is the declared length of the elements
// of the caller's array; an empty list still has one data record.
//
// The caller's list is the array of D elements from element S (1-based);
// strings are written from, and read into, the first L characters of the
// elements, and the rest of a receiving element keeps its contents. The
// arrays hold at least D elements.
#pragma once

#include <string_view>

#include "headerarray/char_array_ref.h"
#include "services/fixed_text.h"

namespace headerarray {

// Writes NS strings of length L, elements S to S+NS-1 of ARRAY, at HEADER
// with LONGNAME (cut to 70 characters with a warning), and echoes the write.
void putcv(int unit, std::string_view header, services::CharArrayView array, int d, int s, int ns,
           int l, std::string_view longName, services::CharField errtxt);

// Writes the data records of elements S to S+NS-1 of ARRAY, each record
// within RECORDLIMIT characters and beginning with BLANKS.
void xmpwcb(int unit, int d, services::CharArrayView array, int s, int ns, int l,
            int recordLimit, std::string_view blanks, services::CharField errtxt);

// Finds HEADER and reads its list, which must have exactly NS strings of
// length L, into elements S onwards of ARRAY; echoes the read.
void getcvc(int unit, std::string_view header, CharArrayRef array, int d, int s, int ns, int l,
            services::CharField longName, services::CharField errtxt);

// As getcvc, with NS and L taken from the file.
void getcvn(int unit, std::string_view header, CharArrayRef array, int d, int s, int& ns, int& l,
            services::CharField longName, services::CharField errtxt);

// Reads the data records of one list at the current position into elements
// S onwards of ARRAY, LENTOREAD characters each; NREAD := the list's number
// of strings. Records must begin with BLANKS (read into BUFFER, a work
// field of the same length). DIMNAME names D in messages.
void xmrcbd(int unit, int d, std::string_view dimName, CharArrayRef array, int s, int lenToRead,
            int& nRead, std::string_view blanks, services::CharField buffer,
            services::CharField errtxt);

// Writes TEXT (without its trailing blanks) at HEADER as a list of pieces
// of G characters, at most 10 pieces of at most 1024 characters.
void putcsha(std::string_view text, int unit, std::string_view header, std::string_view longName,
             int g, services::CharField errtxt);

}  // namespace headerarray
