// The library's release line and release number.
#include "services/release.h"

#include "services/run_control.h"

namespace services {

namespace {

constexpr std::string_view kReleaseLine = "<QOLVENT  Release 9.0-003  August 2006>";
constexpr int kReleaseNumber = 90030;
static_assert(kReleaseLine.size() == kReleaseLineLength);

}  // namespace

// Gives the release line and records the release number.
void relinf(CharField release, CharField /*errtxt*/) {
    release.assign(kReleaseLine);
    runInt(14) = kReleaseNumber;
}

}  // namespace services
