// The scripts' side-bar requests on the client object.
#include <string>

#include "quellclient/client/client.h"

namespace tvk::quellmark {

void Client::RequestOpenPopoutSideBar(sidebars::SideBarData data) {
    std::string refusal;
    if (!m_sideBars.RequestOpen(data, refusal)) AddChat(refusal);
}

void Client::RequestClosePopoutSideBar(int32_t id) {
    std::string refusal;
    if (!m_sideBars.RequestClose(id, refusal)) AddChat(refusal);
}

}  // namespace tvk::quellmark
