// Texts of the status values.
#include "platform/io_status.h"

#include <cstring>

namespace platform {

namespace {

// The value that byte-stream readers treat as the end of the file besides
// our own end-of-file value.
constexpr int kLegacyEndOfFile = 80;
// errno values lie below this.
constexpr int kErrnoLimit = 4096;

const char* ownText(int status) {
    switch (status) {
    case kStatusEndOfFile: return "End of file reached";
    case kStatusNotConnected: return "No file is connected to the unit";
    case kStatusBadUnit: return "Unit number is not 0 or one of 51 to 290";
    case kStatusFileConnected: return "File is already connected to another unit";
    case kStatusReadOnlyFile: return "File is open for reading only";
    case kStatusWrongAccess: return "Operation does not suit the way the file was opened";
    case kStatusRecordTooShort: return "Record is shorter than the items asked for";
    case kStatusRecordTooLong: return "Record is longer than the file allows";
    case kStatusBadFraming: return "Record length markers are damaged";
    case kStatusRecordBeyondEnd: return "Record extends beyond the end of the file";
    case kStatusBadRecordNumber: return "Record number must be at least 1";
    case kStatusBadRecordLength: return "Record length must be positive";
    case kStatusAllocFailed: return "Unable to allocate memory";
    case kStatusFreeFailed: return "Unable to release memory";
    case kStatusAlreadyAllocated: return "array already allocated";
    case kStatusNotAllocated: return "array not allocated";
    default: return nullptr;
    }
}

}  // namespace

bool isEndOfFile(int status) { return status == kStatusEndOfFile || status == kLegacyEndOfFile; }

std::string statusText(int status) {
    if (status == kLegacyEndOfFile) status = kStatusEndOfFile;
    if (const char* text = ownText(status)) return text;
    if (status > 0 && status < kErrnoLimit) {
        // strerrordesc_np gives no text (rather than "Unknown error") for
        // values the system does not know.
        if (const char* text = strerrordesc_np(status)) return text;
    }
    return {};
}

}  // namespace platform
