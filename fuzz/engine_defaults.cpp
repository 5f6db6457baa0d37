// The engine's defaults records from the defaults archive: the first byte
// picks the record, the rest is its file. Whatever the bytes, decoding ends,
// reads nothing past the file and leaves every table at its size.
#include "fuzz_registry.h"
#include <cstdint>

#include "fuzz_input.h"
#include "game/marrow5/defaults/game_defaults.h"
#include "game/marrow5/defaults/skill_defaults.h"

// Decodes one of eight defaults records from a packet and checks what its getters then report. The
// choice and the packet come from the same input, and each case builds its record from that packet
// as a local or a temporary. The cases all meet again at the position check after the switch.
TVK_FUZZ_TARGET(engine_defaults) {
    tvk::fuzz::FuzzInput input(data, size);
    const uint32_t what = input.Choice(8);
    const std::string_view rest = input.Rest();
    // Positions count from the start of the record's file, so the last check compares with
    // rest.size(), not size.
    tvk::Packet packet(reinterpret_cast<const uint8_t*>(rest.data()), rest.size());
    using namespace tvk::game;
    switch (what) {
        case 0: {
            const GraphicsDefaults d(packet);
            // Two empty tables pass as well; only a difference in length fails.
            FUZZ_CHECK(d.GetHitmarkOffsetsX().size() == d.GetHitmarkOffsetsY().size());
            FUZZ_CHECK(d.GetPlayerRecolSource().size() == d.GetPlayerRecolDest().size());
            break;
        }
        case 1: {
            const WorldMapDefaults d(packet);
            (void)d.GetFontID(WorldMapDefaults::LARGE, WorldMapDefaults::ZOOM100);
            break;
        }
        case 2: {
            const WearposDefaults d(packet);
            // With 12 wearpos types, counts of 5 and 7 pass, while 6 and 7 fail.
            FUZZ_CHECK(d.GetType0Count() + d.GetType2Count() <= int32_t(d.GetWearposTypes().size()));
            // This table is optional: absent, or one value for each wearpos type.
            FUZZ_CHECK(d.GetValues7().empty() || d.GetValues7().size() == d.GetWearposTypes().size());
            break;
        }
        case 3: {
            const MiniMenuDefaults d(packet);
            // The four indices are asked for whatever the record held.
            for (int i = 0; i < 4; ++i) (void)d.GetInputEvent(i);
            break;
        }
        case 4: {
            const SkillDefaults d(packet);
            // A record without skills skips the loop.
            for (int i = 0; i < d.GetSkillCount(); ++i) {
                const PlayerSkill& skill = d.GetSkill(i);
                // Checked before the two lookups, which ask for the largest 32-bit value.
                FUZZ_CHECK(skill.GetTable() != nullptr);
                (void)skill.GetLevelFromXP(0xFFFFFFFFu);
                (void)skill.GetXPFromLevel(0xFFFFFFFFu);
            }
            break;
        }
        case 5: (void)MapDefaults(packet); break;
        case 6: (void)AudioDefaults(packet); break;
        // Takes the remaining choice, 7.
        default: (void)CustomizationDefaults(packet); break;
    }
    FUZZ_CHECK(packet.GetPos() <= rest.size());
    return 0;
}
