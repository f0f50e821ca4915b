// The start of a run: run-control defaults, the temporary LOG that catches
// everything written before the user's LOG file is known, the command line,
// the banner; and the copy of the temporary LOG into the chosen LOG file.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The length of the program's identity line.
inline constexpr std::size_t kIdentityLength = 70;
// The line that ends the temporary LOG when it is copied.
inline constexpr std::string_view kTemporaryLogMarker = "$$$XYXYXY$$$";

// Starts a run: IDENT the program's identity line (70 characters), YEARS
// shown in the notice line when SHOWNOTE, OPTIONS asks for the basic-options
// dialogue, KIND the program kind ("ZGPROG"), VERSION its version number.
// ERRTXT is blanked first and is blank again after a successful start.
void qvstrt(std::string_view ident, std::string_view years, bool shownote, bool options,
            std::string_view kind, int version, CharField errtxt);

// Opens the temporary LOG file in the current folder, makes it the LOG
// (terminal and LOG) and writes its header naming the program IDENT.
void qvtlog(std::string_view ident, CharField errtxt);

// Writes the header of a new LOG file on UNIT: when it was created, by the
// program IDENT, and the library's release line. A failure adds the trace
// of TRACE; false then.
bool writeLogHeader(int unit, std::string_view ident, std::string_view trace, CharField errtxt);

// Writes the banner: the identity line and the library's release line.
void echprv(std::string_view ident, CharField errtxt);

// Copies the temporary LOG into the file open on NEWUNIT, has the copy
// written to that file, then closes the temporary LOG with delete (a
// failed write leaves the temporary LOG as it is). A signal that comes
// meanwhile is acted on after it. The caller makes NEWUNIT the LOG unit.
void qvplog(int newunit, CharField errtxt);

// Where the next line of the temporary LOG goes (a byte offset) while the
// run is silent (-los), writing its lines to the temporary LOG alone until
// the LOG file of the command line takes them over; -1 in any other run.
// The mark is kept, for endSilentStartAtFailedLog, until the silence ends.
std::int64_t silentStartMark();

// Ends the silence of a run (-los) whose LOG file of the command line has
// not taken over the temporary LOG (it could not be opened, or the run
// failed meanwhile): the lines the temporary LOG took from FROM (a mark of
// silentStartMark) on are shown on the terminal, and the temporary LOG goes
// on with the terminal, as with -lon, so that the lines that follow and
// the closing lines are shown too and the end of the run names the
// temporary LOG that holds them. Does nothing for FROM below 0.
void endSilentStart(std::int64_t from);

// Ends, as endSilentStart does from the mark that silentStartMark gave, a
// silent start whose temporary LOG has failed to take a line (a full
// disk), before the terminal takes the lines in the LOG's place, so that
// it shows them in the order of -lon. Does nothing when no silent start is
// pending (none was marked, it has ended, or the LOG file of the command
// line has taken the temporary LOG over).
void endSilentStartAtFailedLog();

}  // namespace services
