// Stand-in for the basic-options dialogue: the basic options replace it.
// A run whose command line asks for them (-sti, -log, -lon) ends here.
#include "services/basic_options.h"

#include "services/error_return.h"

namespace services {

// Stand-in: refuses the dialogue.
void qvcbop(std::string_view /*ident*/, bool /*fromkeys*/, bool /*cmdonly*/, CharField err) {
    failHere(err, "E-Basic options not yet available", "QVCBOP", true);
}

}  // namespace services
