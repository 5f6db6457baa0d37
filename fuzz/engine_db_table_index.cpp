// The engine's database index files on stored bytes: whatever the bytes,
// reading ends, and lookups of any value in any element stay inside the
// index (an absent one gives the shared empty row list).
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/types/db_table_index.h"
#include "game/marrow5/vars/base_var_type.h"

TVK_FUZZ_TARGET(engine_db_table_index) {
    static const bool tables = [] {
        tvk::game::BaseVarType::Initialise();
        return true;
    }();
    (void)tables;
    tvk::Packet packet(data, size);
    const tvk::game::DBTableIndex index(packet);
    using tvk::game::VarValue;
    const auto& none = index.GetDBRowsForValue(VarValue(int32_t(-12345)), 99);
    FUZZ_CHECK(none.empty());
    for (int32_t element = -1; element <= int32_t(index.GetElementCount()); ++element) {
        for (const VarValue& v : {VarValue(int32_t(0)), VarValue(int64_t(1)), VarValue(std::string("a"))}) {
            const auto& rows = index.GetDBRowsForValue(v, element);
            FUZZ_CHECK(!rows.empty() || &rows == &none);
        }
    }
    return 0;
}
