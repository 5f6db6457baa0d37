#pragma once
// The state of one engine script run: the script and where it is, its
// locals of the three kinds, its local arrays, three stacks of 1000 entries,
// the suspended callers, the two active components of the newer interface
// toolkit and two maps of run values. Reset lets go of everything the run
// held.
#include <array>
#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "game/marrow5/config/var_value.h"
#include "game/marrow5/script/client_script.h"

namespace tvk::ui {
class Component;
class Interface;
}  // namespace tvk::ui

namespace tvk::game {

// A component of the newer toolkit and its interface. Finding one by id
// waits for the toolkit's interface list; until then a slot is only set and
// reset.
struct ActiveComponent {
    std::shared_ptr<ui::Component> m_component;
    std::shared_ptr<ui::Interface> m_parentInterface;
    void Reset() {
        m_component.reset();
        m_parentInterface.reset();
    }
};

struct GoSubFrame {
    std::shared_ptr<ClientScript> m_script;
    int32_t m_pc = 0;
    std::vector<int32_t> m_intLocals;
    std::vector<VarValue> m_objLocals;
    std::vector<int64_t> m_longLocals;
};

class ScriptState {
public:
    static constexpr int32_t STACK_SIZE = 1000;
    static constexpr int32_t MAX_FRAMES = 50;
    static constexpr int32_t ARRAY_COUNT = 5;

    template <class T>
    struct Stack {
        std::array<T, STACK_SIZE> m_entries {};
        int32_t m_size = 0;
    };

    ScriptState() = default;
    // Locals sized from the script's counts.
    explicit ScriptState(std::shared_ptr<ClientScript> script);
    virtual ~ScriptState() = default;
    virtual void Reset();

    std::shared_ptr<ClientScript> m_script;
    int32_t m_pc = 0;
    int32_t m_opCount = 0;
    int32_t m_lastOp = -1;
    std::vector<int32_t> m_intLocals;
    std::vector<VarValue> m_objLocals;
    std::vector<int64_t> m_longLocals;
    std::array<std::vector<int32_t>, ARRAY_COUNT> m_arrays;
    Stack<int32_t> m_intStack;
    Stack<VarValue> m_objStack;
    Stack<int64_t> m_longStack;
    int32_t m_gosubDepth = 0;
    std::array<GoSubFrame, MAX_FRAMES> m_frames;
    std::array<ActiveComponent, 2> m_activeComponents;
    std::unordered_map<int32_t, int32_t> m_intValues;
    std::unordered_map<int32_t, VarValue> m_objValues;
};

}  // namespace tvk::game
