/*
 * Sizes a run's locals from its script, zeroed or default-valued, and drops references on reset.
 */
#include "game/marrow5/script/script_state.h"

#include <utility>

namespace tvk::game {

ScriptState::ScriptState(std::shared_ptr<ClientScript> script) : m_script(std::move(script)) {
    // Without a script there are no counts, so the locals stay empty.
    if (!m_script) return;
    m_intLocals.assign(m_script->GetLocalIntCount(), 0);
    m_objLocals.assign(m_script->GetLocalObjCount(), VarValue());
    m_longLocals.assign(m_script->GetLocalLongCount(), 0);
}

void ScriptState::Reset() {
    m_script.reset();
    for (ActiveComponent& slot : m_activeComponents) slot.Reset();
    m_intValues.clear();
    m_objValues.clear();
}

}  // namespace tvk::game
