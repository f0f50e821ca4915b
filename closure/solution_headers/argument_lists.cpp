// Argument lists in brackets.
#include "closure/solution_headers/argument_lists.h"

#include "services/error_return.h"

namespace closure {

// The stand-in: argument lists are parsed once the variables' choosers
// need them.
void clas(std::string_view, std::string_view, int, int, services::CharArrayView, bool, int, int&,
          std::span<std::int32_t>, services::CharField, bool& goon, bool& ok, bool& done, int&, bool,
          services::CharField errtxt) {
    goon = false;
    ok = false;
    done = false;
    services::failHere(errtxt, "E-Argument lists not yet available", "CLAS", true);
}

}  // namespace closure
