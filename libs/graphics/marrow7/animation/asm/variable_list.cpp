/*
 * Keeps named unsigned and float values in two separate maps and hands out pointers into them. A
 * name has to be added before it is looked up or set; the range passed while adding is checked
 * against the starting value and then dropped.
 */
#include "graphics/marrow7/animation/asm/variable_list.h"

#include "core/assert.h"

namespace tvk::graphics {

void VariableList::AddUintVariable(const std::string& var, uint32_t min, uint32_t max, uint32_t startingValue) {
    TVK_ASSERT(m_variables.count(var) == 0);
    TVK_ASSERT(startingValue >= min && startingValue <= max);
    // emplace leaves an existing entry alone, so a name added twice keeps its first value, and
    // pointers already taken stay valid.
    m_variables.emplace(var, startingValue);
}

void VariableList::AddFloatVariable(const std::string& var, float min, float max, float startingValue) {
    TVK_ASSERT(m_fVariables.count(var) == 0);
    TVK_ASSERT(startingValue >= min && startingValue <= max);
    m_fVariables.emplace(var, startingValue);
}

uint32_t* VariableList::GetUintVariable(const std::string& var) {
    const auto it = m_variables.find(var);
    if (!TVK_VERIFY(m_variables.count(var))) return nullptr;
    return &it->second;
}

float* VariableList::GetFloatVariable(const std::string& var) {
    const auto it = m_fVariables.find(var);
    if (!TVK_VERIFY(m_fVariables.count(var))) return nullptr;
    return &it->second;
}

void VariableList::SetUintVariable(const std::string& var, uint32_t value) {
    const auto it = m_variables.find(var);
    if (!TVK_VERIFY(m_variables.count(var))) return;
    it->second = value;
}

}  // namespace tvk::graphics
