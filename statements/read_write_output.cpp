// The writing half of the read, write and display executor: a due write or
// display. The writers of arrays, set elements and set mappings are not in
// this program yet, so such an action ends the run with its own error.
#include "services/error_return.h"
#include "statements/read_write_executor.h"

namespace statements {

void writeOrDisplay(ReadWriteContext&, ReadWriteAction&, services::CharField errmes) {
    services::failHere(errmes, "E-Writes and displays not yet available", "ZGSCRS", true);
}

}  // namespace statements
