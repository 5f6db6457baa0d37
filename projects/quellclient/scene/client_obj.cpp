/*
 * Keeps an object's id, count and model source, and asks that source for a model on demand.
 */
#include "quellclient/scene/client_obj.h"

#include <utility>

namespace tvk::quellmark {

ClientObj::ClientObj(int32_t id, int32_t count, ModelFn model) : m_id(id), m_count(count), m_model(std::move(model)) {}

shared_ptr<dash3d::ModelLit> ClientObj::GetTempModel(int) {
    if (!m_model) return {};
    return m_model(m_count);
}

}  // namespace tvk::quellmark
