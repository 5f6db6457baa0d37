// Commands 3500 to 3599: the state of a key of the client's key codes, as
// the client's input handler saw it this tick. Outside a client no key is
// down.
#include "quellclient/client/client.h"
#include "quellclient/input/client_input_handler.h"
#include "quellclient/script/script_runner.h"

namespace tvk::quellmark {

int32_t ScriptRunnerImpl::ExecuteCommand3500To3599(ScriptOp op, const ClientScript&, bool) {
    using namespace command_result;
    const int32_t number = static_cast<int32_t>(op);
    if (number < 3500 || number > 3502) return UNKNOWN;
    const int32_t key = PopInt();
    if (m_errorCapture.IsRaised()) return STOPPED;
    Client* client = m_host != nullptr ? m_host->GetClient() : nullptr;
    bool state = false;
    if (client != nullptr) {
        const ClientInputHandler& input = client->GetInputHandler();
        state = number == 3500   ? input.KeyHeld(key)
                : number == 3501 ? input.KeyPressedThisTick(key)
                                 : input.KeyReleasedThisTick(key);
    }
    PushInt(state ? 1 : 0);
    return DONE;
}

}  // namespace tvk::quellmark
