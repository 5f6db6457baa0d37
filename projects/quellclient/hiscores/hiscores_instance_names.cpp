#include "quellclient/hiscores/hiscores_instance_names.h"

#include "core/assert.h"

namespace tvk::quellmark {

const std::array<std::string, size_t(HiscoresInstance::COUNT)> typeToInstance = {
    "hiscore_quellmark",
    "hiscore_quellmark_vudivad",
    "hiscore_quellmark_hardcore_vudivad",
    "hiscore_quellmark_lastlight",
    "hiscore_quellmark_seasonal",
    "hiscore_quellmark_ultimate",
    "hiscore_quellmark_tournament",
    "quellmark_gim_hiscores",
    "quellmark_hardcore_gim_hiscores",
    "hiscore_quellmark_fresh_start",
};

void HiscoresInstanceToName(std::string& out, HiscoresInstance instance) {
    const int32_t index = int32_t(instance);
    TVK_ASSERT(index >= 0 && index < int32_t(HiscoresInstance::COUNT));
    out = typeToInstance[size_t(index)];
}

}  // namespace tvk::quellmark
