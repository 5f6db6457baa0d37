// Interface ops, the client's own buttons and the target verb.
#include "quellclient/interfaces/interface_buttons.h"

#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/script/script_runner.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"
#include "quellmark/vd2lib/shared/server_active.h"
#include "quellmark/vd2lib/util/player_model.h"

namespace tvk::quellmark {

using vd2lib::IfType;
using vd2lib::ServerActive;

InterfaceButtons::InterfaceButtons(Client& client)
    : m_client(client), m_designModel(std::make_shared<vd2lib::PlayerModel>()) {}

InterfaceButtons::~InterfaceButtons() = default;

// Runs in a fixed order: the op hook, then the client button, then the server message. Each later
// step sees what the earlier ones changed, so the server-enabled check reads the state the hook
// left behind.
void InterfaceButtons::IfButtonX(int32_t op, const std::shared_ptr<IfType>& component, const std::string& opText,
                                 int32_t object) {
    if (!component) return;
    // Held by the request while the hook runs: the hook may close the group.
    const std::shared_ptr<IfType> held = component;
    const IfType& c = *held;
    if (c.m_onOp.size() != 0) {
        HookReq request;
        request.m_source = held;
        request.m_opIndex = op;
        request.m_opBase = opText;
        // The request gets its own copy of the hook's arguments.
        request.m_args.assign(c.m_onOp.begin(), c.m_onOp.end());
        ScriptRunner::ExecuteScript(request, ScriptRunner::DEFAULT_MAX_OPS);
    }
    // The content type of a component doubles as its client button code.
    if (c.m_contentType > 0 && !ClientButton(c.m_contentType)) return;
    // The range test comes first because SendOp indexes its table with op - 1 and does no check of
    // its own. The enabled bits count from 0, so op 1 is tested as bit 0.
    if (op >= 1 && op <= OP_COUNT && ServerActive::HasOp(m_client.GetInterfaceTree().GetActive(c), op - 1)) {
        SendOp(op, c, object);
    } else if (m_client.GetInterfaceTree().GetDebugLogging()) {
        LOG_INFO("Skipping ifbuttonx transmit for op:%i as if_setevents not set for that op", op);
    }
}

// Needs op from 1 to 10; op 3 picks entry 2 of the table, IF_BUTTON3.
void InterfaceButtons::SendOp(int32_t op, const IfType& component, int32_t object) {
    GameSession& session = m_client.GetGameSession();
    shared::ClientMessage message = session.MakeMessage(OP_MESSAGES[size_t(op - 1)]);
    message.p.p4(uint32_t(component.m_id));
    message.p.p2(component.m_subId);
    message.p.p2(object);
    session.Send(std::move(message));
}

// The result decides whether IfButtonX goes on to the op message: the designer's choices stay on
// the client and return false, as does a code not handled here.
bool InterfaceButtons::ClientButton(int32_t code) {
    if (code == BUTTON_LOGOUT_GRACE) {
        m_client.GetGameSession().SetExpectedDisconnectTicks(LOGOUT_GRACE_TICKS);
        if (m_client.GetInterfaceTree().GetDebugLogging())
            LOG_INFO("Disconnects for the next 5 secs will be assumed to be deliberate");
        return true;
    }
    vd2lib::PlayerModel& design = *m_designModel;
    if (code >= BUTTON_DESIGN_PART_FIRST && code < BUTTON_DESIGN_COLOUR_FIRST) {
        // Codes come in pairs, the even one and the odd one passing opposite flags: 302 and 303
        // both mean part 1, with false and true. 300 to 313 make seven parts.
        design.IdkChangePart((code - BUTTON_DESIGN_PART_FIRST) / 2, (code & 1) != 0);
        return false;
    }
    if (code >= BUTTON_DESIGN_COLOUR_FIRST && code < BUTTON_DESIGN_BODY_0) {
        // The colours start at an even code too, so the low bit again tells the pair apart: 317 is
        // colour 1 with true.
        design.IdkChangeColour((code - BUTTON_DESIGN_COLOUR_FIRST) / 2, (code & 1) != 0);
        return false;
    }
    if (code == BUTTON_DESIGN_BODY_0 || code == BUTTON_DESIGN_BODY_1) {
        design.IdkChangeBodytype(code - BUTTON_DESIGN_BODY_0);
        return false;
    }
    if (code == BUTTON_DESIGN_ACCEPT) {
        GameSession& session = m_client.GetGameSession();
        shared::ClientMessage message = session.MakeMessage(shared::ClientProt::IF_PLAYERDESIGN);
        // The design is written into the message body before the message is moved into Send; after
        // that it must not be touched.
        design.IdkSaveDesign(message.p);
        session.Send(std::move(message));
        return true;
    }
    return false;
}

std::string InterfaceButtons::TargetVerb(const IfType& component) const {
    // Without a target mask the component cannot start target mode, so its verb stays hidden even
    // if one is set.
    if (ServerActive::TargetMask(m_client.GetInterfaceTree().GetActive(component)) == 0) return std::string();
    // Blank is no verb; otherwise the verb as it is, spaces and all.
    if (component.m_targetVerb.find_first_not_of(' ') == std::string::npos) return std::string();
    return component.m_targetVerb;
}

}  // namespace tvk::quellmark
