/*
 * Holds the empty list in a function-local static, so concurrent first calls still construct it
 * once.
 */
#include "math/geometry/margins.h"

namespace tvk::math {

const Margins& GetEmptyMargins() {
    static const Margins s_empty{};
    return s_empty;
}

}  // namespace tvk::math
