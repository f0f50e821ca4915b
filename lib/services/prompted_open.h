// Opening files with a prompted name: the name is asked for at the
// terminal (or taken from the Stored-input file), a fixed suffix is added,
// a default name may be accepted with a carriage return, the file is
// opened with opsfpn, and when it cannot be opened the user may try
// another name. A caller may give the name itself; nothing is asked then.
//
// The unit is taken from the pool by the caller. In batch mode a file that
// does not open is an error, also when its name was given.
#pragma once

#include <string_view>

#include "services/fixed_text.h"

namespace services {

// The opener under four switches: NAMGIV (the name, without suffix when
// SUFAUT, is NAMEXS), SUFAUT (SUFFIX is appended), DEFGIV (DEFNM is taken
// for a carriage return), ESSENT (not opening is an error). RECL is the
// record length asked for, RECLUS the one used; LUSNAM receives the name
// used and LNAME its length.
void opsfl(int iunit, bool namgiv, std::string_view namexs, std::string_view status,
           std::string_view type, bool sufaut, std::string_view suffix, bool defgiv,
           std::string_view defnm, int recl, int& reclus, CharField lusnam, int& lname, bool essent,
           bool& opened, CharField errstr);
// The given name NAMEXS with SUFFIX; nothing asked.
void opflps(int iunit, std::string_view status, std::string_view type, std::string_view namexs,
            std::string_view suffix, CharField lusnam, bool& opened, CharField errstr);
// A name asked for, suffix included.
void opfile(int iunit, std::string_view status, std::string_view type, CharField lusnam,
            bool& opened, CharField errstr);
// A name asked for, SUFFIX appended.
void opapps(int iunit, std::string_view status, std::string_view type, std::string_view suffix,
            CharField lusnam, bool& opened, CharField errstr);
// A name asked for with DEFNM offered, SUFFIX appended when SUFAUT.
void opsfod(int iunit, std::string_view defnm, std::string_view status, std::string_view type,
            bool sufaut, std::string_view suffix, CharField lusnam, bool& opened,
            CharField errstr);
// Asks whether to try another file name: AGAIN for "y" or a carriage
// return, false for "n".
void qvdfnm(bool& again, CharField errstr);

}  // namespace services
