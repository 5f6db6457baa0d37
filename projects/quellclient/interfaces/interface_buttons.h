#pragma once
// What a chosen interface op does: the component's op hook runs at once,
// its client button (if any) acts on the client, and the op's message goes
// to the server when the server enabled that op on the component. The
// client buttons are the disconnect grace (205), the character designer's
// part, colour and body-type choices (300 to 325, client side only) and
// accepting the design (326), whose message goes out. Also the verb a
// component shows as the source of target mode. Logic thread only.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "quellmark/torvik3/shared/client_prot.h"

namespace tvk::quellmark {

class Client;
namespace vd2lib {
class IfType;
class PlayerModel;
}  // namespace vd2lib

class InterfaceButtons {
public:
    static constexpr int32_t OP_COUNT = 10;
    // The message of each interface op 1 to 10.
    static constexpr std::array<int32_t, OP_COUNT> OP_MESSAGES = {
        shared::ClientProt::IF_BUTTON1, shared::ClientProt::IF_BUTTON2, shared::ClientProt::IF_BUTTON3,
        shared::ClientProt::IF_BUTTON4, shared::ClientProt::IF_BUTTON5, shared::ClientProt::IF_BUTTON6,
        shared::ClientProt::IF_BUTTON7, shared::ClientProt::IF_BUTTON8, shared::ClientProt::IF_BUTTON9,
        shared::ClientProt::IF_BUTTON10};
    static constexpr int32_t BUTTON_LOGOUT_GRACE = 205;
    static constexpr int32_t BUTTON_DESIGN_PART_FIRST = 300;
    static constexpr int32_t BUTTON_DESIGN_COLOUR_FIRST = 314;
    static constexpr int32_t BUTTON_DESIGN_BODY_0 = 324;
    static constexpr int32_t BUTTON_DESIGN_BODY_1 = 325;
    static constexpr int32_t BUTTON_DESIGN_ACCEPT = 326;
    // Ticks during which a disconnect counts as the player's own.
    static constexpr int32_t LOGOUT_GRACE_TICKS = 250;

    explicit InterfaceButtons(Client& client);
    ~InterfaceButtons();
    InterfaceButtons(const InterfaceButtons&) = delete;
    InterfaceButtons& operator=(const InterfaceButtons&) = delete;

    // Op 1 to 10 of the component; object is the chosen slot's object or -1.
    void IfButtonX(int32_t op, const std::shared_ptr<vd2lib::IfType>& component, const std::string& opText,
                   int32_t object);
    // True when the caller shall go on and tell the server.
    bool ClientButton(int32_t code);
    // Empty unless the server gave the component a target mask and its verb
    // is more than spaces.
    std::string TargetVerb(const vd2lib::IfType& component) const;
    // The appearance the character designer edits.
    vd2lib::PlayerModel& GetDesignModel() { return *m_designModel; }
    const std::shared_ptr<vd2lib::PlayerModel>& GetDesignModelPtr() const { return m_designModel; }

private:
    void SendOp(int32_t op, const vd2lib::IfType& component, int32_t object);

    Client& m_client;
    std::shared_ptr<vd2lib::PlayerModel> m_designModel;
};

}  // namespace tvk::quellmark
