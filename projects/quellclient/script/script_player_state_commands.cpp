// Commands 3300 to 3399: the local player's inventories, skills and
// coordinates, and values of the session (tick counter, world, staff
// level, reboot timer, run energy and weight, pointer, idle time, the
// minimap flag). Coordinates pack as level << 28 | x << 14 | z.
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/clientvars/server_values.h"
#include "quellclient/config/config_document.h"
#include "quellclient/connection/game_session.h"
#include "quellclient/input/client_input_handler.h"
#include "quellclient/inventory/client_inv_cache.h"
#include "quellclient/login/login_attempt.h"
#include "quellclient/scene/build_area.h"
#include "quellclient/scene/client_player.h"
#include "quellclient/scene/player_table.h"
#include "quellclient/scene/world_effects.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/inv_type.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;

// Scripts address the second set of inventories by adding this.
constexpr int32_t SECOND_INVENTORY_SET = 0x8000;
constexpr int32_t SKILL_COUNT = 25;
// Player positions are in units of 128 to a tile: 6464 / 128 gives tile 50, the remainder dropped.
constexpr int32_t FINE_PER_TILE = 128;
// 3316 reports lower levels as 0, so level 1 reads the same as no staff level.
constexpr int32_t MIN_STAFF_LEVEL = 2;
// 3321 divides the stored energy by this, so 5050 reads as 50; 3331 gives the undivided value.
constexpr int32_t RUN_ENERGY_SCALE = 100;

// Level 1, x 3200, z 3200 gives 268435456 + 52428800 + 3200 = 320867456. The parts are added, not
// masked, so x and z must lie in 0 to 16383 or they carry into the field above.
int32_t Pack(int32_t level, int32_t x, int32_t z) {
    return static_cast<int32_t>((uint32_t(level) << 28) + (uint32_t(x) << 14) + uint32_t(z));
}

}  // namespace

// Works in two stages. The first switch takes the commands with operands and returns from each;
// the rest fall through to the second, which fills one value that is pushed at the end. Without a
// client the known commands still keep their stack effect, with 0 as the result.
int32_t ScriptRunnerImpl::ExecuteCommand3300To3399(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = static_cast<int32_t>(op);
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    switch (number) {
        case 3301:
        case 3302:
        case 3303:
        case 3313:
        case 3314:
        case 3315: {
            // The inventory id lies below this operand on the stack, so it is popped second.
            const int32_t second = PopInt();
            const int32_t inv = PopInt() + (number >= 3313 ? SECOND_INVENTORY_SET : 0);
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Folds both command groups onto the same three queries: 3301 and 3313 give 0 (type),
            // 3302 and 3314 give 1 (count), 3303 and 3315 give 2 (total). For 3314 that is 13 % 12
            // = 1.
            const int32_t kind = (number - 3301) % 12;
            PushInt(kind == 0   ? ClientInvCache::GetType(inv, second)
                    : kind == 1 ? ClientInvCache::GetCount(inv, second)
                                : ClientInvCache::InvTotal(inv, second));
            return DONE;
        }
        case 3304: {
            const int32_t inv = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            const shared_ptr<configdecoder::InvType> type = configdecoder::InvType::List(inv);
            // An id with no inventory type reads as size 0.
            PushInt(type ? type->m_size : 0);
            return DONE;
        }
        case 3305:
        case 3306:
        case 3307: {
            const int32_t skill = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // The skill arrays hold 25 entries: any other id reads 0.
            if (skill < 0 || skill >= SKILL_COUNT) {
                LOG_WARN("Skill %d outside 0 to %d", skill, SKILL_COUNT - 1);
                PushInt(0);
                return DONE;
            }
            // The range check above comes first, so a bad skill id warns even when there is no
            // client to read from.
            const ServerValues* values = client != nullptr ? &client->GetServerValues() : nullptr;
            PushInt(values == nullptr ? 0
                    : number == 3305  ? values->GetStatLevel(skill)
                    : number == 3306  ? values->GetStatBaseLevel(skill)
                                      : values->GetStatExperience(skill));
            return DONE;
        }
        case 3309:
        case 3310:
        case 3311: {
            const int32_t coord = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Undoes Pack. For 320867456, the shift by 14 leaves 19584, which still holds the
            // level bits; the mask takes them off and gives x 3200. The level sits at the top and
            // needs only the shift.
            PushInt(number == 3309 ? (coord >> 14) & 0x3FFF : number == 3310 ? coord >> 28 : coord & 0x3FFF);
            return DONE;
        }
        case 3325: {
            // The script pushes coordinate, dx, dlevel, dz, so they are popped from the last to
            // the first.
            const int32_t dz = PopInt();
            const int32_t dlevel = PopInt();
            const int32_t dx = PopInt();
            const int32_t coord = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            // Unsigned arithmetic lets negative offsets wrap to the right sum: dx -1 on 320867456
            // gives 320851072, which is x 3199. The fields are not kept apart, so an offset that
            // takes z below 0 borrows from x.
            PushInt(static_cast<int32_t>(uint32_t(coord) + uint32_t(dx) * 16384u + (uint32_t(dlevel) << 28) + uint32_t(dz)));
            return DONE;
        }
        default: break;
    }
    // Stays 0 for any command below that finds nothing to read.
    int32_t value = 0;
    if (client != nullptr) {
        switch (number) {
            case 3300: value = client->GetGameSession().GetLoopCycle(); break;
            case 3308: {
                const ClientPlayer* local = client->GetPlayerTable().GetLocalPlayer();
                // Leaves the switch, not the method, so a missing local player still pushes 0.
                if (local == nullptr) break;
                const BuildArea& area = client->GetBuildArea();
                // The player's position is relative to the build area, so it is cut down to tiles
                // and the area's origin added: origin 3200 and m_x 6464 give x 3250.
                value = Pack(client->GetBuildArea().GetCurrentLevel(), area.GetOriginX() + local->m_x / FINE_PER_TILE,
                             area.GetOriginZ() + local->m_z / FINE_PER_TILE);
                break;
            }
            case 3312: value = client->GetSettings().IsMembersWorld() ? 1 : 0; break;
            case 3316: {
                const int32_t level = client->GetLoginAttempt().GetStaffModLevel();
                value = level >= MIN_STAFF_LEVEL ? level : 0;
                break;
            }
            case 3317: value = client->GetGameSession().GetSystemUpdateTimer(); break;
            case 3318: value = client->GetSettings().GetWorldId(); break;
            case 3321: value = client->GetServerValues().GetRunEnergy() / RUN_ENERGY_SCALE; break;
            case 3322: value = client->GetServerValues().GetRunWeight(); break;
            case 3323: value = client->GetLoginAttempt().IsPlayerMod() ? 1 : 0; break;
            case 3324: value = client->GetConfigDocument().GetWorldFlags(); break;
            case 3326: value = client->GetInputHandler().GetCurrentPosition(0).x; break;
            case 3327: value = client->GetInputHandler().GetCurrentPosition(0).y; break;
            case 3328: value = client->GetIdleTimeRemaining(); break;
            // Has no result, so it returns before the shared push at the end; a break here would
            // leave an extra 0 on the stack.
            case 3329: client->ResetIdleTimeRemaining(); return DONE;
            case 3330: {
                const WorldEffects& effects = client->GetWorldEffects();
                const BuildArea& area = client->GetBuildArea();
                // The flag position is added as it is, without the division that 3308 makes,
                // because it already counts in tiles.
                value = Pack(client->GetBuildArea().GetCurrentLevel(), area.GetOriginX() + effects.GetDestinationFlagX(),
                             area.GetOriginZ() + effects.GetDestinationFlagZ());
                break;
            }
            case 3331: value = client->GetServerValues().GetRunEnergy(); break;
            default: return UNKNOWN;
        }
    } else {
        // Must list the same numbers as the cases of the switch above. A command added there but
        // not here would be unknown whenever there is no client, instead of reading 0.
        const bool known = number == 3300 || number == 3308 || number == 3312 || (number >= 3316 && number <= 3318) ||
                           (number >= 3321 && number <= 3324) || (number >= 3326 && number <= 3331);
        if (!known) return UNKNOWN;
        // Mirrors the case above: nothing to reset without a client, and nothing to push.
        if (number == 3329) return DONE;
    }
    PushInt(value);
    return DONE;
}

}  // namespace tvk::quellmark
