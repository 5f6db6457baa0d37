// The engine's player-group messages: the first byte picks a snapshot or a
// delta (applied to a group read from a fixed snapshot), the rest is the
// message. Whatever the bytes, decoding ends inside the message, a refused
// message changes nothing, and the owner slot names a member or none.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/config/config_provider.h"
#include "game/marrow5/defaults/skill_defaults.h"
#include "game/marrow5/group/player_group.h"
#include "game/marrow5/group/player_group_delta.h"

namespace {

// Five skills and no variable lists: a message with a variable is refused.
class FuzzGroupResources final : public tvk::game::PlayerGroupResourceProvider {
public:
    tvk::game::VarTypeList* GetVarPlayerTypeList() override { return nullptr; }
    tvk::game::VarBitTypeList* GetVarBitTypeList() override { return nullptr; }
    tvk::game::VarTypeList* GetVarPlayerGroupTypeList() override { return nullptr; }
    const tvk::game::SkillDefaults* GetSkillDefaults() override { return &m_skills; }

private:
    static tvk::Packet& SkillPacket() {
        static const uint8_t kFive[] = {1, 5, 0, 0, 99, 0, 0, 1, 0, 99, 0, 0, 2, 0, 99, 0, 0,
                                        3, 0, 99, 0, 0, 4, 0, 99, 0, 0, 0};
        static tvk::Packet packet(kFive, sizeof(kFive));
        return packet;
    }
    tvk::game::SkillDefaults m_skills{SkillPacket()};
};

void CheckOwner(const tvk::game::PlayerGroup& group) {
    const int16_t owner = group.GetOwnerSlot();
    FUZZ_CHECK(group.GetMembers().empty() ? owner == -1 : owner >= 0 && size_t(owner) < group.GetMembers().size());
    for (const tvk::game::PlayerGroupMember& m : group.GetMembers()) FUZZ_CHECK(m.GetStats().size() == 5);
}

}  // namespace

TVK_FUZZ_TARGET(player_group) {
    static FuzzGroupResources resources;
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t what = input.Choice(2);
    const std::string_view rest = input.Rest();
    tvk::Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    using namespace tvk::game;
    // Version 1, display names, update number 3, two members of ranks 1 and 2.
    static const uint8_t kGroup[] = {1, 4, 0, 0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
                                     0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 'A', 0, 0, 0, 0, 0, 0, 0, 1,
                                     0, 0, 'B', 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0};
    PlayerGroup group;
    tvk::Packet base(kGroup, sizeof(kGroup));
    FUZZ_CHECK(group.Decode(base, resources));
    if (what == 0) {
        const bool read = group.Decode(packet, resources);
        if (!read) FUZZ_CHECK(group.GetMembers().size() == 2 && group.GetUpdateNumber() == 3);
    } else {
        PlayerGroupDelta delta;
        const bool read = delta.Decode(packet, resources);
        const bool applied = delta.ApplyToGroup(group, resources);
        FUZZ_CHECK(!applied || read);
        FUZZ_CHECK(group.GetUpdateNumber() == (applied ? 4u : 3u));
    }
    CheckOwner(group);
    FUZZ_CHECK(packet.GetPos() <= rest.size());
    return 0;
}
