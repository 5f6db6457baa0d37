// The config record base on a record's stored bytes: the opcode loop and the
// parameter map of opcode 249 end at opcode 0 or at the end of the bytes, and
// the map stays sorted with one value a key.
#include "fuzz_registry.h"
#include "game/marrow5/config/config_type.h"

#include <cstdint>

#include "fuzz_input.h"

namespace {

class FuzzRecord final : public tvk::game::ConfigType<FuzzRecord> {
public:
    FuzzRecord() : ConfigType<FuzzRecord>(nullptr, 0) {}
    const tvk::DataStatus* DecodeType(tvk::Packet& packet, unsigned int opcode) override {
        if (opcode == 249) DecodeParams(packet);
        if (opcode == 2) return &tvk::DataStatus::NOTLOADED;
        return &tvk::DataStatus::READY;
    }
    void PostDecode() override {}
};

}  // namespace

TVK_FUZZ_TARGET(config_record) {
    tvk::Packet packet(data, size);
    FuzzRecord record;
    record.Decode(packet);
    if (const auto& params = record.GetParams()) {
        for (size_t i = 1; i < params->size(); ++i) FUZZ_CHECK((*params)[i - 1].first < (*params)[i].first);
    }
    return 0;
}
