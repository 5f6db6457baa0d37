#pragma once
// Functions the client runs on its logic tick once their interval has
// passed, by identifier: one that returns true is due again an interval
// later, one that returns false is dropped. A function may add or remove
// scheduled functions (itself included) while it runs.
#include <cstdint>
#include <functional>
#include <map>

namespace tvk::quellmark {

class ScheduledFunctions {
public:
    struct ScheduledFunction {
        std::function<bool()> function;
        int64_t nextTime = 0;
        int64_t interval = 0;
    };

    // id -1 asks for a new identifier; a function already under the id is
    // replaced. Due intervalMs after nowMs; returns the identifier.
    int64_t Add(const std::function<bool()>& function, uint64_t intervalMs, int64_t id, int64_t nowMs);
    // The same, due from the system timer's now.
    int64_t Add(const std::function<bool()>& function, uint64_t intervalMs, int64_t id);
    bool Remove(int64_t id) { return m_functions.erase(id) != 0; }
    // Runs every function due at nowMs, in identifier order.
    void Execute(int64_t nowMs);
    // Runs every function due at the system timer's now.
    void Execute();
    void Clear() { m_functions.clear(); }
    size_t GetCount() const { return m_functions.size(); }

private:
    std::map<int64_t, ScheduledFunction> m_functions;
    int64_t m_nextId = 0;
};

}  // namespace tvk::quellmark
