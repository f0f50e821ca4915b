// Status values of the file and memory operations, and their texts.
//
// Every operation of the file layer returns a status: 0 for success, the
// end-of-file value, one of the system's errno values, or one of the values
// of our own below. Each value has a fixed text that error reports print
// after the status value itself.
#pragma once

#include <string>

namespace platform {

// Success.
inline constexpr int kStatusOk = 0;
// A read found the end of the file.
inline constexpr int kStatusEndOfFile = -1;

// Values 1 to 4095 are the system's errno values (ENOSPC, EISDIR, ...).

// No file is connected to the unit.
inline constexpr int kStatusNotConnected = 9001;
// The unit number is neither 0 nor one of 51 to 290.
inline constexpr int kStatusBadUnit = 9002;
// The file is already connected to another unit.
inline constexpr int kStatusFileConnected = 9003;
// A write, or an end-file, on a file opened for reading only.
inline constexpr int kStatusReadOnlyFile = 9004;
// The operation does not suit the kind of file on the unit (a text read on
// a file of records, a record number on a sequential file, ...).
inline constexpr int kStatusWrongAccess = 9005;
// A read asked for more bytes than the record holds.
inline constexpr int kStatusRecordTooShort = 9006;
// A write gave more bytes than a record may hold.
inline constexpr int kStatusRecordTooLong = 9007;
// The length markers around a record are damaged (a negative length, or a
// trailing length that differs from the leading one).
inline constexpr int kStatusBadFraming = 9008;
// The record runs past the end of the file, or lies wholly beyond it.
inline constexpr int kStatusRecordBeyondEnd = 9009;
// A direct-access record number below 1.
inline constexpr int kStatusBadRecordNumber = 9010;
// A direct-access file opened without a positive record length.
inline constexpr int kStatusBadRecordLength = 9011;
// Memory could not be allocated.
inline constexpr int kStatusAllocFailed = 9101;
// Memory could not be released.
inline constexpr int kStatusFreeFailed = 9102;
// An array was to be allocated while it was still allocated.
inline constexpr int kStatusAlreadyAllocated = 9103;
// An array was to be freed while it was not allocated.
inline constexpr int kStatusNotAllocated = 9104;

// True for the end-of-file status, and for the value 80, which readers of
// byte streams also take as the end of the file.
bool isEndOfFile(int status);

// The fixed text for STATUS; empty for 0 and for values that have none.
std::string statusText(int status);

}  // namespace platform
