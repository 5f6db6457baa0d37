// A client variables file of any version: whatever fits is stored and reads
// back through the getters; nothing is read outside the file.
#include "fuzz_registry.h"
#include <cstdint>
#include <vector>

#include "fuzz_input.h"
#include "quellclient/clientvars/client_var_values.h"

TVK_FUZZ_TARGET(client_var_file) {
    tvk::quellmark::ClientVarDefinitions definitions;
    definitions.varcPersistent = {true, false, true, true};
    definitions.veccPersistent = {true, false, true};
    definitions.legacyStringCount = 1;
    tvk::quellmark::ClientVarValues values(definitions, "live");
    values.ResetForNewLogin();
    const bool whole = values.LoadFromBytes(std::vector<uint8_t>(data, data + size));
    for (int32_t id = 0; id < values.GetVarcCount(); ++id) {
        values.GetVarValueInt(id);
        values.getVarValueString(id);
    }
    for (int32_t id = 0; id < values.GetVeccCount(); ++id) {
        tvk::quellmark::vd2lib::StringVector* strings = values.GetVeccValue(id);
        FUZZ_CHECK(strings != nullptr);
        // Temporary vectors never load.
        if (id == 1) FUZZ_CHECK(strings->Size() == 0);
    }
    FUZZ_CHECK(values.GetVarValueInt(1) == -1);
    if (whole) FUZZ_CHECK(!values.ArePermVarsModified());
    return 0;
}
