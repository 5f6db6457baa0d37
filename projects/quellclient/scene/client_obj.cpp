#include "quellclient/scene/client_obj.h"

#include <utility>

namespace tvk::quellmark {

ClientObj::ClientObj(int32_t id, int32_t count, ModelFn model) : m_id(id), m_count(count), m_model(std::move(model)) {}

shared_ptr<dash3d::ModelLit> ClientObj::GetTempModel(int) {
    if (!m_model) return {};
    return m_model(m_count);
}

ObjStackShown PickShownObjects(const std::list<ClientObj>& sorted) {
    ObjStackShown shown;
    for (auto it = sorted.rbegin(); it != sorted.rend(); ++it) {
        const ClientObj& obj = *it;
        if (shown.top == nullptr) {
            shown.top = &obj;
        } else if (shown.middle == nullptr) {
            if (obj.m_id != shown.top->m_id) shown.middle = &obj;
        } else if (obj.m_id != shown.top->m_id && obj.m_id != shown.middle->m_id) {
            shown.bottom = &obj;
            break;
        }
    }
    return shown;
}

}  // namespace tvk::quellmark
