#pragma once
// One minimenu line: an op applied to a subject, with the arguments the action
// dispatcher needs. Entries live in the menu's fixed array and are refilled in
// place, so they are plain values.
#include <cstdint>
#include <memory>
#include <string>

#include "quellmark/vd2lib/configdecoder/if_type.h"

namespace tvk::quellmark::minimenu {

enum class MinimenuSubjType : int32_t {
    PICKED = 0,  // a picked world entity before its kind is known
    GROUND = 1,
    NPC = 2,
    LOC = 3,
    GROUND_OBJ = 4,
    HELD_OBJ = 5,  // an object held in a component
    PLAYER = 6,
    COMPONENT = 7,
    MAP_ELEMENT = 8,
};

// A weak hold on an interface component. Components made by scripts at run
// time can only be reached through the weak reference; any other component is
// fetched again by its identifier once the reference has expired.
class MinimenuComponent {
public:
    enum WhereToGetIfType : int32_t { NONE = 0, CREATED = 1, BY_ID = 2 };

    MinimenuComponent() = default;
    explicit MinimenuComponent(const vd2lib::IfType::Ptr& component);

    vd2lib::IfType::Ptr lock(int32_t id, int32_t subIndex) const;
    WhereToGetIfType Source() const { return m_source; }

private:
    std::weak_ptr<vd2lib::IfType> m_component;
    WhereToGetIfType m_source = NONE;
};

struct MinimenuSubject {
    std::string name;  // may hold colour markup
    MinimenuSubjType type = MinimenuSubjType::PICKED;
    int64_t typecode = -1;
    int32_t objCount = 0;
    int32_t objType = -1;
    MinimenuComponent component;

    static MinimenuSubject CreateSubject(std::string name, MinimenuSubjType type, int64_t typecode, int32_t count,
                                         int32_t objType);
    static MinimenuSubject CreateComponentSubject(std::string name,
                                                  const vd2lib::IfType::Ptr& component);
    static MinimenuSubject CreateHeldObjSubject(std::string name, const vd2lib::IfType::Ptr& component,
                                                int32_t count, int32_t objType);
};

class MinimenuEntry {
public:
    static constexpr int32_t FLAG_SHIFT_CLICKABLE = 1;
    static constexpr int32_t FLAG_IGNORE_SINGLE_CLICK = 2;
    static constexpr int32_t FLAG_GLOBAL = 4;

    MinimenuEntry() = default;
    MinimenuEntry(std::string verb, MinimenuSubject subject, int32_t x, int32_t z, int32_t r, int32_t t,
                  int32_t flags) {
        SetValues(std::move(verb), std::move(subject), x, z, r, t, flags);
    }

    void SetValues(std::string verb, MinimenuSubject subject, int32_t x, int32_t z, int32_t r, int32_t t,
                   int32_t flags);
    void CopyValues(const MinimenuEntry& other) { *this = other; }

    int32_t X() const { return m_x; }
    int32_t Z() const { return m_z; }
    // The op code as stored, with the deprioritised offset when it has one.
    int32_t R() const { return m_r; }
    int32_t T() const { return m_t; }
    int32_t Flags() const { return m_flags; }
    void SetX(int32_t x) { m_x = x; }
    void SetZ(int32_t z) { m_z = z; }
    const std::string& GetVerb() const { return m_verb; }
    bool IsShiftClickable() const { return (m_flags & FLAG_SHIFT_CLICKABLE) != 0; }
    bool IgnoreSingleClickMode() const { return (m_flags & FLAG_IGNORE_SINGLE_CLICK) != 0; }
    bool IsGlobalEntry() const { return (m_flags & FLAG_GLOBAL) != 0; }
    const MinimenuSubject& GetSubject() const { return m_subject; }
    const std::string& GetSubjectName() const { return m_subject.name; }
    MinimenuSubjType GetSubjectType() const { return m_subject.type; }
    int64_t GetSubjectTypecode() const { return m_subject.typecode; }
    int32_t GetObjCount() const { return m_subject.objCount; }
    int32_t GetObjType() const { return m_subject.objType; }
    void SetSubjectName(std::string name) { m_subject.name = std::move(name); }
    void SetSubjectTypecode(int64_t typecode) { m_subject.typecode = typecode; }
    // The subject's component, with Z as its identifier and X as sub-index.
    vd2lib::IfType::Ptr GetComponent() const { return m_subject.component.lock(m_z, m_x); }

private:
    int32_t m_x = 0;
    int32_t m_z = 0;
    int32_t m_r = 0;
    int32_t m_t = 0;
    int32_t m_flags = 0;
    std::string m_verb;
    MinimenuSubject m_subject;
};

}  // namespace tvk::quellmark::minimenu
