#pragma once
// What a component that interprets an archive itself registers with the
// config provider: the decode callback each delivered file goes to, and a
// callback for when the whole archive has been delivered. With the in-order
// flag, groups are delivered in group order only.
#include <cstdint>
#include <functional>

#include "bytepacking/packet.h"
#include "tvl/shared_ptr.h"

namespace tvk {

struct ConfigDecoderInfo {
    // (group count, group id, file count, file id, packet, extra packets or null)
    using Decode = std::function<void(uint32_t, uint32_t, uint32_t, uint32_t, const shared_ptr<Packet>&,
                                      const std::vector<shared_ptr<Packet>>*)>;
    bool inOrder = false;
    Decode decode;
    std::function<void()> completed;
};

class CaskArchiveSettings;

// The face of the config provider that decoder owners see.
class IConfigProvider {
public:
    virtual ~IConfigProvider() = default;
    virtual void SetDecoder(const CaskArchiveSettings* archive, ConfigDecoderInfo&& info) = 0;
    // Null when none is registered.
    virtual ConfigDecoderInfo* GetDecoder(const CaskArchiveSettings* archive) = 0;
};

}  // namespace tvk
