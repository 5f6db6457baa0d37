#pragma once
// Test support: the store client's ticket module with a fixed ticket (the
// one the test world's account accepts), ready once opened.
#include <string>
#include <utility>

#include "hal/platform/steam.h"

namespace tvk::test {

class FixedTicketAuth : public SteamAuth {
public:
    explicit FixedTicketAuth(std::string ticket) : m_ticket(std::move(ticket)) {}
    void OpenTicket() override { m_opened = true; }
    TicketStatus GetTicketStatus() const override { return m_opened ? TICKET_READY : TICKET_NONE; }
    std::string GetTicketHexString() const override { return m_ticket; }

private:
    std::string m_ticket;
    bool m_opened = false;
};

}  // namespace tvk::test
