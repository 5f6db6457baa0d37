// The graphics defaults record from the defaults archive: opcodes with their
// values; whatever the bytes, every group id stays -1 or a value read whole.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "quellclient/loading/graphics_defaults.h"

TVK_FUZZ_TARGET(graphics_defaults) {
    tvk::quellmark::defaults::GraphicsDefaults defaults;
    const bool closed = defaults.Decode(data, size);
    FUZZ_CHECK(defaults.GetGroup(0) == -1 && defaults.GetGroup(12) == -1);
    if (size == 0) FUZZ_CHECK(!closed);
    FUZZ_CHECK(defaults.GetUnknownOpcodes() <= int(size));
    return 0;
}
