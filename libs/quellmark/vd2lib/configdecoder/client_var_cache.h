#pragma once
// The client's player variables: the values as the server last sent them
// and the working values the client reads (scripts may change these
// locally), 4000 of each, with varbit access to the working values.
#include <cstdint>

namespace tvk::quellmark {

class ClientVarCache {
public:
    static constexpr int VAR_COUNT = 4000;

    // Entry n is 2^(n + 1) - 1: the mask of a range n bits above its low bit.
    static const uint32_t MASK_LOOKUP[32];

    // The bits of the varbit's base variable; 0 for a varbit whose base
    // variable or bit range the arrays cannot hold.
    static int32_t GetVarbit(int id);
    // A value that does not fit the range is stored as 0; a varbit the
    // arrays cannot hold changes nothing.
    static void SetVarbit(int id, int32_t value);

    // Bounds-checked: an id outside 0 to 3999 reads 0 and writes nowhere.
    class Vars {
    public:
        int32_t Get(int id) const { return InRange(id) ? m_values[id] : 0; }
        bool Set(int id, int32_t value) {
            if (!InRange(id)) return false;
            m_values[id] = value;
            return true;
        }
        static bool InRange(int id) { return id >= 0 && id < VAR_COUNT; }
        void Clear() {
            for (int32_t& v : m_values) v = 0;
        }

    private:
        int32_t m_values[VAR_COUNT] = {};
    };

    static Vars m_varServ;
    static Vars m_var;
};

}  // namespace tvk::quellmark
