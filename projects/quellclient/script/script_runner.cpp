#include "quellclient/script/script_runner.h"

namespace tvk::quellmark {

ScriptRunnerImpl g_SRStatics;

bool ScriptRunnerImpl::ExecuteScript(vd2lib::ClientTriggerType::ID trigger, int32_t subject, int32_t category,
                                     int32_t maxOps) {
    if (m_engine == nullptr) {
        return false;
    }
    return m_engine->RunTrigger(trigger, subject, category, maxOps);
}

void ScriptRunnerImpl::ExecuteScript(const HookReq& request, int32_t maxOps) {
    if (m_engine != nullptr) {
        m_engine->RunHook(request, maxOps);
    }
}

}  // namespace tvk::quellmark
