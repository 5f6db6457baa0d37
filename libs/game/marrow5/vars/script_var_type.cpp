/*
 * Builds the table of script variable types and finds them by id or by one-byte key. Initialise
 * turns each row into an owned entry, enters it in two lookup maps and then sets the named
 * shortcuts from the id map. BaseVarType::Initialise must have run first, because each entry takes
 * its base pointer at that moment. Entries owns the objects; the maps and shortcuts only borrow
 * them and are emptied together with it.
 */
#include "game/marrow5/vars/script_var_type.h"

#include <memory>
#include <vector>

namespace tvk::game {

namespace {

enum Kind : uint8_t { I, L, S, C };
// Default: 0 for the zero-default kinds, else -1 (the string kind: empty,
// the coordinate kind: level -1 at the origin).
struct Row {
    // Ids have gaps (2 and 13 have no row), so an id is not an index into the table.
    uint32_t id;
    uint8_t key;
    Kind kind;
    bool zeroDefault;
};

// In creation order: where two rows share a key the first keeps it.
constexpr Row kRows[] = {
    {0, 105, I, true},   {1, 49, I, true},    {3, 58, I, false},   {4, 59, I, false},   {5, 64, I, false},
    {6, 65, I, false},   {7, 67, I, false},   {8, 72, I, false},   {9, 73, I, false},   {10, 75, I, false},
    {11, 77, I, false},  {12, 78, I, false},  {14, 80, I, false},  {16, 82, I, false},  {17, 83, I, false},
    {18, 84, I, false},  {19, 86, I, false},  {20, 94, I, false},  {21, 96, I, false},  {22, 99, I, false},
    {23, 100, I, false}, {24, 101, I, false}, {25, 102, I, false}, {26, 103, I, false}, {28, 106, I, false},
    {29, 107, I, false}, {30, 108, I, false}, {31, 109, I, false}, {32, 110, I, false}, {33, 111, I, false},
    {34, 112, I, false}, {36, 115, S, false}, {37, 116, I, false}, {38, 117, I, false}, {39, 118, I, false},
    {40, 120, I, false}, {41, 121, I, false}, {42, 122, I, false}, {43, 124, I, false}, {44, 128, I, false},
    {46, 135, I, false}, {47, 137, I, false}, {48, 138, I, false}, {49, 140, L, false}, {50, 142, C, false},
    {51, 154, I, false}, {53, 161, I, false}, {55, 163, I, false}, {56, 167, L, false}, {57, 171, I, false},
    {58, 174, I, false}, {59, 181, I, false}, {60, 182, I, false}, {61, 198, I, false}, {62, 215, I, false},
    {63, 222, I, false}, {64, 225, I, false}, {66, 233, I, false}, {67, 237, I, false}, {68, 238, I, false},
    {69, 243, I, false}, {70, 250, I, false}, {71, 251, L, false}, {72, 206, I, false}, {73, 74, I, false},
    {74, 208, I, false}, {89, 242, I, false}, {94, 234, I, false}, {95, 240, I, false}, {96, 229, I, false},
    {97, 97, I, false},  {98, 70, I, false},  {99, 76, I, false},  {100, 169, I, false}, {101, 221, I, false},
    {102, 172, I, false}, {103, 248, I, false}, {104, 228, I, false}, {105, 227, I, false}, {106, 226, I, false},
    {107, 224, I, false}, {108, 192, I, false}, {109, 210, I, false}, {110, 207, L, true},  {111, 204, I, false},
    {112, 201, I, false}, {113, 202, I, false}, {114, 247, I, false}, {117, 149, I, false}, {118, 194, L, false},
    {119, 195, I, false}, {120, 197, I, false}, {121, 203, I, false}, {122, 205, I, false}, {123, 213, I, false},
    {124, 178, I, false}, {125, 170, I, false}, {126, 63, I, true},   {127, 63, I, false},  {129, 216, I, false},
    {131, 152, I, false}, {133, 153, I, false}, {135, 132, I, false}, {136, 150, I, false}, {137, 139, I, false},
    {138, 47, I, false},  {209, 45, I, false},  {210, 61, I, false},  {211, 95, I, false},
};

// The value's type must match the base type that BaseOf picks for the same kind, hence the
// explicit casts. Row 110 (L, true) gives a 64-bit 0, row 49 (L, false) a 64-bit -1, and row 3 (I,
// false) a 32-bit -1.
VarValue DefaultOf(const Row& row) {
    switch (row.kind) {
        case L: return VarValue(int64_t(row.zeroDefault ? 0 : -1));
        case S: return VarValue(std::string());
        case C: return VarValue(CoordFine(-1, 0.0f, 0.0f, 0.0f));
        default: return VarValue(int32_t(row.zeroDefault ? 0 : -1));
    }
}

// Reads the static pointers at the time of the call, so before BaseVarType::Initialise it would
// return null and the entry would keep that.
const BaseVarType* BaseOf(Kind kind) {
    switch (kind) {
        case L: return BaseVarType::LONG;
        case S: return BaseVarType::STRING;
        case C: return BaseVarType::COORDFINE;
        default: return BaseVarType::INTEGER;
    }
}

// Owning, so that tables still built at exit are freed with it.
std::vector<std::unique_ptr<ScriptVarType>>& Entries() {
    // Created on first use, so it does not depend on the order in which static objects of
    // different source files are built.
    static std::vector<std::unique_ptr<ScriptVarType>> entries;
    return entries;
}

}  // namespace

std::map<uint32_t, const ScriptVarType*> ScriptVarType::LOOKUP_MAP;
std::map<uint8_t, const ScriptVarType*> ScriptVarType::CHAR_LOOKUP_MAP;
const ScriptVarType* ScriptVarType::INT = nullptr;
const ScriptVarType* ScriptVarType::BOOLEAN = nullptr;
const ScriptVarType* ScriptVarType::STRING = nullptr;
const ScriptVarType* ScriptVarType::LONG = nullptr;
const ScriptVarType* ScriptVarType::CLANHASH = nullptr;
const ScriptVarType* ScriptVarType::COORDFINE = nullptr;
const ScriptVarType* ScriptVarType::TELEMETRY_INTERVAL = nullptr;
const ScriptVarType* ScriptVarType::WORLD_AREA = nullptr;

void ScriptVarType::Initialise() {
    // A filled table doubles as the sign that setup is done, so repeated calls change nothing.
    if (!Entries().empty()) return;
    for (const Row& row : kRows) {
        auto* entry = new ScriptVarType(row.id, row.key, BaseOf(row.kind), DefaultOf(row));
        Entries().emplace_back(entry);
        LOOKUP_MAP.emplace(row.id, entry);
        // emplace does not overwrite. Rows 126 and 127 share key 63, so GetByChar(63) finds 126,
        // and 127 can be reached only by its id or through WORLD_AREA.
        CHAR_LOOKUP_MAP.emplace(row.key, entry);
    }
    // These follow the loop because they search the map it fills. An id removed from the table
    // would leave its shortcut null.
    INT = GetByID(0);
    BOOLEAN = GetByID(1);
    STRING = GetByID(36);
    // LONG is row 110, whose default is 0; CLANHASH below is also a 64-bit kind but defaults to
    // -1.
    LONG = GetByID(110);
    CLANHASH = GetByID(49);
    COORDFINE = GetByID(50);
    TELEMETRY_INTERVAL = GetByID(126);
    WORLD_AREA = GetByID(127);
}

void ScriptVarType::Destroy() {
    // The borrowing maps are emptied before the entries are freed, so no lookup can return a freed
    // object. Pointers that callers kept are no longer valid, and a later Initialise builds new
    // entries.
    LOOKUP_MAP.clear();
    CHAR_LOOKUP_MAP.clear();
    Entries().clear();
    INT = BOOLEAN = STRING = LONG = CLANHASH = COORDFINE = TELEMETRY_INTERVAL = WORLD_AREA = nullptr;
}

const ScriptVarType* ScriptVarType::GetByID(uint32_t id) {
    // find is used because operator[] would add a null entry for each unknown id.
    const auto found = LOOKUP_MAP.find(id);
    return found != LOOKUP_MAP.end() ? found->second : nullptr;
}

const ScriptVarType* ScriptVarType::GetByChar(uint8_t key) {
    const auto found = CHAR_LOOKUP_MAP.find(key);
    return found != CHAR_LOOKUP_MAP.end() ? found->second : nullptr;
}

}  // namespace tvk::game
