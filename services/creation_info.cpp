// Stand-in for reading the Creation Information of an existing file: the
// Creation Information routines replace it. It leaves the file rewound, as
// the real routine does, and reports nothing.
#include "services/creation_info.h"

#include "services/close_files.h"
#include "services/error_return.h"

namespace services {

// Stand-in: rewinds the file on IUNIT.
void rcrepw(int iunit, std::string_view /*kind*/, bool /*report*/, int /*dest*/, CharField errstr) {
    qvrew(iunit, errstr);
    failedWithTrace(errstr, "RCREPW");
}

}  // namespace services
