/*
 * Builds the subjects that menu lines act on and fills the lines in place. A subject made from a
 * component keeps a weak hold on it plus a note of whether it can be fetched again. That note is
 * settled at construction and read later, when an entry resolves its component through lock with
 * its own Z and X.
 */
#include "quellclient/minimenu/minimenu_entry.h"

namespace tvk::quellmark::minimenu {

using vd2lib::IfType;

// A null component leaves the source at NONE, so lock then yields null whatever identifier it is
// given.
MinimenuComponent::MinimenuComponent(const IfType::Ptr& component) : m_component(component) {
    // Dynamic children exist only while a script keeps them; nothing can
    // fetch them again by identifier.
    if (component) m_source = component->m_subId >= 0 ? CREATED : BY_ID;
}

IfType::Ptr MinimenuComponent::lock(int32_t id, int32_t subIndex) const {
    if (IfType::Ptr held = m_component.lock()) return held;
    // Reached once the weak reference has expired. The caller must pass the identifier and
    // sub-index of the same component, since none are stored here.
    if (m_source == BY_ID) return IfType::Get(id, subIndex);
    return nullptr;
}

MinimenuSubject MinimenuSubject::CreateSubject(std::string name, MinimenuSubjType type, int64_t typecode,
                                               int32_t count, int32_t objType) {
    MinimenuSubject subject;
    subject.name = std::move(name);
    subject.type = type;
    subject.typecode = typecode;
    subject.objCount = count;
    subject.objType = objType;
    return subject;
}

MinimenuSubject MinimenuSubject::CreateComponentSubject(std::string name, const IfType::Ptr& component) {
    // A null component is accepted and gives count 0 and object type -1.
    MinimenuSubject subject = CreateSubject(std::move(name), MinimenuSubjType::COMPONENT, -1, component ? component->m_objCount : 0,
                                            component ? component->m_objId : -1);
    subject.component = MinimenuComponent(component);
    return subject;
}

MinimenuSubject MinimenuSubject::CreateHeldObjSubject(std::string name, const IfType::Ptr& component, int32_t count,
                                                      int32_t objType) {
    MinimenuSubject subject = CreateSubject(std::move(name), MinimenuSubjType::HELD_OBJ, -1, count, objType);
    subject.component = MinimenuComponent(component);
    return subject;
}

// Overwrites every field, so nothing of the line that used this slot before survives a refill.
void MinimenuEntry::SetValues(std::string verb, MinimenuSubject subject, int32_t x, int32_t z, int32_t r, int32_t t,
                              int32_t flags) {
    m_verb = std::move(verb);
    m_subject = std::move(subject);
    m_x = x;
    m_z = z;
    m_r = r;
    m_t = t;
    m_flags = flags;
}

}  // namespace tvk::quellmark::minimenu
