#pragma once
// The marked-up texts of a component linked to an item: a number in its
// long form (digit groups, and past 99,999 the whole units with their
// suffix beside the full number), the item's name with its count, and the
// short count drawn over the item's sprite in the count colours of the
// graphics defaults. Suffixes follow the language; one without suffixes of
// its own gets the English ones.
#include <cstdint>

#include "tvl/string/fixed_string.h"
#include "ui/components/component_types.h"

namespace tvk {
struct Language;
}

namespace tvk::game {

class ConfigProvider;

// Replaces the content of out.
void AppendFormattedNumber(fixed_string<64>& out, uint64_t n, const Language* language);
// False, with an empty text, for id -1 or an item not (yet) had.
bool GetLinkObjTextString(fixed_string<256>* out, int32_t id, uint64_t count, const ConfigProvider& provider,
                          const Language* language);
// False, with an empty text, for id -1, a count with its top bit set, an
// item, count variant or graphics defaults not (yet) had; true with an
// empty text when the mode hides the count.
bool GetLinkObjCountString(fixed_string<32>* out, int32_t id, uint64_t count, ui::LinkObjCountDisplayMode mode,
                           ConfigProvider* provider, const Language* language);

}  // namespace tvk::game
