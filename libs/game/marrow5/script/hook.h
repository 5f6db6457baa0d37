#pragma once
// A component's script hook: the client script it runs (NO_SCRIPT, -2, when
// none is set) and the arguments passed to it, six of them held inline.
#include <cstdint>
#include <initializer_list>

#include "game/marrow5/config/var_value.h"
#include "tvl/containers/fixed_vector.h"

namespace tvk::game {

class Hook {
public:
    static constexpr int32_t NO_SCRIPT = -2;
    using Args = fixed_vector<VarValue, 6>;

    Hook() = default;
    // A hook with argCount undefined arguments and no script yet.
    explicit Hook(uint32_t argCount) { m_args.resize(argCount); }
    Hook(int32_t scriptId, std::initializer_list<VarValue> args) : m_scriptId(scriptId) {
        for (const VarValue& arg : args) m_args.push_back(arg);
    }

    bool IsInit() const { return m_scriptId != NO_SCRIPT; }
    int32_t GetScriptID() const { return m_scriptId; }
    void SetScriptID(int32_t id) { m_scriptId = id; }
    const Args& GetArgs() const { return m_args; }
    size_t GetArgCount() const { return m_args.size(); }
    // The index must lie within the arguments the hook was made with.
    void SetArg(int32_t index, const VarValue& value) {
        if (!TVK_VERIFY(index >= 0 && size_t(index) < m_args.size())) return;
        m_args[size_t(index)] = value;
    }

private:
    int32_t m_scriptId = NO_SCRIPT;
    Args m_args;
};

}  // namespace tvk::game
