#pragma once
// Carries out a chosen minimenu entry (Client::DoAction forwards here): the
// op code loses its deprioritised offset, then every op but the component
// target-verb op ends target mode; a world-map element's option runs its
// script. The op rows that walk, message the server and fire on-click
// triggers are not part of the client yet. A
// watcher (a test, the developer console) sees every request as it came.
// Logic thread only.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "quellclient/minimenu/minimenu_entry.h"

namespace tvk::quellmark {

class Client;

namespace actions {

struct ActionRequest {
    int32_t x = 0;  // tile x, or the component's sub-index
    int32_t z = 0;  // tile z, or the component id
    int32_t r = 0;  // the op code as stored, offset included
    int32_t t = 0;
    std::string verb;
    minimenu::MinimenuSubject subject;
    int32_t mouseX = -1;
    int32_t mouseY = -1;
    std::shared_ptr<vd2lib::IfType> component;
};

class ActionDispatch {
public:
    static void Dispatch(Client& client, const ActionRequest& request);
    using Watcher = std::function<void(const ActionRequest&)>;
    static void SetWatcher(Watcher watcher) { m_watcher = std::move(watcher); }

private:
    static inline Watcher m_watcher;
};

}  // namespace actions
}  // namespace tvk::quellmark
