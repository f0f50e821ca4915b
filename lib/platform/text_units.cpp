// Text files on units, through the file layer.
#include "platform/text_units.h"

namespace platform {

int createTextFile(int unit, const std::string& path) {
    return openFile(unit, path, FileKind::Formatted, OpenStatus::Replace);
}

}  // namespace platform
