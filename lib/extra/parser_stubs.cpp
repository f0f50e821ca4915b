// The refusing routines of the statement language.
#include "extra/parser_stubs.h"

#include "services/error_return.h"

namespace extra {

namespace {

// Refuses the call of the routine NAME.
void refuseRoutineCall(std::string_view name, services::CharField errtxt) {
    // The call is reported and ERRTXT set first; the trace line follows it, so that the trace
    // names the routine under its own error.
    services::qvncal(name, errtxt);
    services::peret(name);
}

}  // namespace

// Each routine passes its own name in upper case, the same text that kRefusedRoutines pairs with
// it. A new one therefore needs a definition here, a declaration in the header and an entry in
// that table, whose size of 15 must grow with it. None of them takes any argument but ERRTXT, so a
// refused call changes no parser state here.
void zmcdfa(services::CharField errtxt) { refuseRoutineCall("ZMCDFA", errtxt); }
void zmcdsc(services::CharField errtxt) { refuseRoutineCall("ZMCDSC", errtxt); }
void zmsaor(services::CharField errtxt) { refuseRoutineCall("ZMSAOR", errtxt); }
void zmscvi(services::CharField errtxt) { refuseRoutineCall("ZMSCVI", errtxt); }
void zmsel(services::CharField errtxt) { refuseRoutineCall("ZMSEL", errtxt); }
void zmsesc(services::CharField errtxt) { refuseRoutineCall("ZMSESC", errtxt); }
void zmsgnl(services::CharField errtxt) { refuseRoutineCall("ZMSGNL", errtxt); }
void zmsgnt(services::CharField errtxt) { refuseRoutineCall("ZMSGNT", errtxt); }
void zmsgsc(services::CharField errtxt) { refuseRoutineCall("ZMSGSC", errtxt); }
void zmsme(services::CharField errtxt) { refuseRoutineCall("ZMSME", errtxt); }
void zmsse(services::CharField errtxt) { refuseRoutineCall("ZMSSE", errtxt); }
void zmssnm(services::CharField errtxt) { refuseRoutineCall("ZMSSNM", errtxt); }
void zmttk9(services::CharField errtxt) { refuseRoutineCall("ZMTTK9", errtxt); }
void zmincp(services::CharField errtxt) { refuseRoutineCall("ZMINCP", errtxt); }
void zmtmo(services::CharField errtxt) { refuseRoutineCall("ZMTMO", errtxt); }

}  // namespace extra
