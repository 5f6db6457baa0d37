#include "quellclient/actions/action_dispatch.h"
#include "quellclient/client/client.h"

namespace tvk::quellmark {

void Client::DoAction(int32_t x, int32_t z, int32_t r, int32_t t, const std::string& verb,
                      const minimenu::MinimenuSubject& subject, int32_t mouseX, int32_t mouseY,
                      const std::shared_ptr<vd2lib::IfType>& component) {
    actions::ActionDispatch::Dispatch(*this, {x, z, r, t, verb, subject, mouseX, mouseY, component});
}

}  // namespace tvk::quellmark
