/*
 * Builds, looks up and frees the script variable types by expanding one table macro three times:
 * for the static pointers, for their creation and for their deletion. The constructor enters each
 * object in LOOKUP_MAP, which GetByID searches, while the named pointers own the objects.
 */
#include "quellmark/vd2lib/vartypes/script_var_type.h"

#include "core/assert.h"

namespace tvk::quellmark {

std::map<uint32_t, const ScriptVarType*> ScriptVarType::LOOKUP_MAP;
#define TVK_DEFINE_SCRIPT_VAR_TYPE(id, name, kind, value) const ScriptVarType* ScriptVarType::name = nullptr;
TVK_CLASSIC_SCRIPT_VAR_TYPES(TVK_DEFINE_SCRIPT_VAR_TYPE)
#undef TVK_DEFINE_SCRIPT_VAR_TYPE

namespace {

// The table's number is ignored for the string kind; this is why its row can carry a 0.
game::VarValue DefaultOf(const game::BaseVarType* kind, int32_t value) {
    return kind == game::BaseVarType::STRING ? game::VarValue(std::string()) : game::VarValue(value);
}

}  // namespace

ScriptVarType::ScriptVarType(uint32_t id, const game::BaseVarType* baseType, game::VarValue defaultValue)
    : m_id(id), m_baseType(baseType), m_defaultValue(std::move(defaultValue)) {
    // emplace keeps the first entry of an id, so a row that repeated an id would exist by name but
    // not be found by GetByID.
    LOOKUP_MAP.emplace(id, this);
}

void ScriptVarType::Initialise() {
    TVK_ASSERT_MSG(game::BaseVarType::INTEGER != nullptr, "ScriptVarType needs the base variable types");
    // INT stands for the whole table: it is null before the first build and again after Destroy,
    // so a repeated call makes no second set.
    if (INT != nullptr) return;
#define TVK_MAKE_SCRIPT_VAR_TYPE(id, name, kind, value) \
    name = new ScriptVarType(id, game::BaseVarType::kind, DefaultOf(game::BaseVarType::kind, value));
    TVK_CLASSIC_SCRIPT_VAR_TYPES(TVK_MAKE_SCRIPT_VAR_TYPE)
#undef TVK_MAKE_SCRIPT_VAR_TYPE
}

void ScriptVarType::Destroy() {
#define TVK_FREE_SCRIPT_VAR_TYPE(id, name, kind, value) \
    delete name;                                        \
    name = nullptr;
    TVK_CLASSIC_SCRIPT_VAR_TYPES(TVK_FREE_SCRIPT_VAR_TYPE)
#undef TVK_FREE_SCRIPT_VAR_TYPE
    LOOKUP_MAP.clear();
}

const ScriptVarType* ScriptVarType::GetByID(uint32_t id) {
    TVK_ASSERT_MSG(LOOKUP_MAP.size() > 0, "ScriptVarType has not been initialised");
    const auto found = LOOKUP_MAP.find(id);
    return found != LOOKUP_MAP.end() ? found->second : nullptr;
}

}  // namespace tvk::quellmark
