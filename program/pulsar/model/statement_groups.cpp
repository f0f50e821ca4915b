// The model pulsar's statement groups. They carry out no statements yet:
// each reads no record and leaves the error text blank.
#include "statements/model_interface.h"

namespace statements {

void m00001(GroupContext&, services::CharField) {}

void m00002(GroupContext&, services::CharField) {}

void m00003(GroupContext&, services::CharField) {}

}  // namespace statements
