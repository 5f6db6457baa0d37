#pragma once
// The named values of one animated entity that transition conditions compare
// and blend nodes mix by: unsigned and float variables in two separate name
// spaces. A value keeps its address for the life of the list, since
// conditions and blend nodes hold pointers to it taken once when they are made.
#include <cstddef>
#include <cstdint>
#include <map>
#include <string>

namespace tvk::graphics {

class VariableList {
public:
    VariableList() = default;

    void AddUintVariable(const std::string& var, uint32_t min, uint32_t max, uint32_t startingValue);
    void AddFloatVariable(const std::string& var, float min, float max, float startingValue);

    bool HasUintVariable(const std::string& var) const { return m_variables.count(var) != 0; }
    bool HasFloatVariable(const std::string& var) const { return m_fVariables.count(var) != 0; }
    bool HasVariable(const std::string& var) const { return HasUintVariable(var) || HasFloatVariable(var); }

    // Null (after the assertion) when there is no such variable.
    uint32_t* GetUintVariable(const std::string& var);
    float* GetFloatVariable(const std::string& var);

    // The range given when the variable was added is not applied.
    void SetUintVariable(const std::string& var, uint32_t value);

    size_t size() const { return m_variables.size() + m_fVariables.size(); }

private:
    // Node-based maps: adding a variable never moves another's value.
    std::map<std::string, uint32_t, std::less<>> m_variables;
    std::map<std::string, float, std::less<>> m_fVariables;
};

}  // namespace tvk::graphics
