// Commands 6900 to 6999: the active player (chosen by the player triggers
// or by 6901), the minimenu's player op texts and the active tile. Reads of
// an active player that has gone push neutral values and the run goes on;
// only an op number outside the eight options is a script fault.
#include <cstdint>
#include <string>

#include "logger/logger.h"
#include "quellclient/minimenu/minimenu.h"
#include "quellclient/minimenu/player_op_choices.h"
#include "quellclient/script/script_runner.h"
#include "quellclient/script/script_scene_access.h"

namespace tvk::quellmark {

namespace {

using namespace command_result;
using minimenu::PlayerOpChoices;
namespace sa = scene_access;

}  // namespace

// Handles the 6900 row: reads and writes on the active player, picking the local player, the
// player op texts and the active tile. Operands are popped first and the error capture is checked
// before anything is changed or pushed, so a failed pop stops the script without side effects.
int32_t ScriptRunnerImpl::ExecuteCommand6900To6999(ScriptOp op, const ClientScript&, bool) {
    const int32_t number = op;
    Client* client = sa::ClientOf(*this);
    switch (number) {
        case 6900:
        case 6902:
        case 6903:
        case 6906: {
            int32_t index = 0, ticks = 0;
            std::string text;
            if (number == 6903) index = PopInt();
            if (number == 6906) {
                ticks = PopInt();
                text = PopString();
            }
            // A raised pop leaves index, ticks or text meaningless, so the command must stop
            // before the player is touched.
            if (m_errorCapture.IsRaised()) return STOPPED;
            ClientPlayer* player = sa::ActivePlayer(*this);
            if (player == nullptr) {
                // An index of -1 means no player was ever chosen and stays quiet; the warning is
                // for a chosen player who has since gone.
                if (m_activePlayer != -1) LOG_WARN("Active player doesn't exist");
                if (number == 6900) PushString(std::string());
                if (number == 6902) PushInt(0);
                if (number == 6903) PushInt(-1);
                // 6906 has no result, so it pushes nothing here. The other three must push even
                // without a player, or the script's stack would be one entry short.
                return DONE;
            }
            switch (number) {
                case 6900: PushString(player->GetName()); break;
                case 6902: PushInt(player->m_routeLength); break;
                case 6903: PushInt(sa::RouteWaypoint(*client, *player, index)); break;
                // Only 6906 can reach this branch, since the outer cases admit just four numbers.
                default:
                    player->m_chatText = text;
                    player->m_chatTimer = ticks;
                    break;
            }
            return DONE;
        }
        case 6901: {
            const int32_t local = client != nullptr ? client->GetPlayerTable().GetLocalPlayerIndex() : -1;
            // The range test runs before the table lookup, and a missing client has already given
            // -1, so the client is not dereferenced when null.
            const bool found = local >= 0 && local < PlayerTable::MAX_PLAYERS &&
                               client->GetPlayerTable().GetPlayer(local) != nullptr;
            if (found) ScriptRunner::SetActivePlayer(local);
            // The answer is 1 or -1, not 0. On -1 the previously active player stays chosen.
            PushInt(found ? 1 : -1);
            return DONE;
        }
        case 6904: PushInt(m_activePlayer); return DONE;
        case 6905: PushInt(client != nullptr ? client->GetPlayerTable().GetLocalPlayerIndex() : -1); return DONE;
        case 6907: {
            // Operands come off in reverse: the script pushes the op number, then the markup.
            const int32_t markup = PopInt();
            const int32_t opNumber = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            if (opNumber < 1 || opNumber > PlayerOpChoices::COUNT) {
                // The error end reports the fault: the handler has done its part.
                sa::Fault(*this, "Player op index out of bounds. Must be between 1 and %d; received %d",
                          PlayerOpChoices::COUNT, opNumber);
                return DONE;
            }
            // Scripts count ops from 1 and the table from 0, so op 1 reads entry 0. Without a
            // client the text is empty but still pushed.
            const std::string text =
                client != nullptr ? client->GetMinimenu().GetPlayerOpChoices().GetText(opNumber - 1) : std::string();
            PushString(sa::Marked(text, markup));
            return DONE;
        }
        case 6950: PushInt(m_activeTile.ToBitPacked()); return DONE;
        case 6951: {
            const int32_t packed = PopInt();
            if (m_errorCapture.IsRaised()) return STOPPED;
            PushInt(client != nullptr && sa::InBuildArea(sa::BuildFromWorld(*client, packed)) ? 1 : 0);
            return DONE;
        }
        default: return UNKNOWN;
    }
}

}  // namespace tvk::quellmark
