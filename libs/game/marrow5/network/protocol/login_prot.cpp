/*
 * Defines the login stages and the map that finds them by id. Each constructor enters its own
 * address in the map, so descriptors must outlive their entries.
 */
#include "game/marrow5/network/protocol/login_prot.h"

#include "core/assert.h"

namespace tvk {

// Defined before the stages so that it exists when they enter it.
LoginProt::Lookup LoginProt::m_typeLookup(LoginProt::LOOKUP_ENTRIES);

// A duplicate id leaves the earlier entry in place and trips the assertion.
LoginProt::LoginProt(int32_t id, int32_t size) : m_id(id), m_size(size) {
    const bool added = m_typeLookup.emplace(id, this).second;
    TVK_ASSERT_MSG(added, "LoginProt creation error");
}

const LoginProt* LoginProt::GetByID(int32_t id) {
    const auto found = m_typeLookup.find(id);
    return found == m_typeLookup.end() ? nullptr : found->second;
}

// The ids have gaps, such as 17, 18 and 25, so a map is used rather than an index equal to the id.
const LoginProt LoginProt::INIT_GAME_CONNECTION(14, 0);
const LoginProt LoginProt::INIT_CASKREMOTE_CONNECTION(15, -1);
const LoginProt LoginProt::GAMELOGIN(16, -2);
const LoginProt LoginProt::LOBBYLOGIN(19, -2);
const LoginProt LoginProt::REQUEST_WORLDLIST(23, 4);
const LoginProt LoginProt::CHECK_WORLD_SUITABILITY(24, -1);
const LoginProt LoginProt::GAMELOGIN_CONTINUE(26, 0);
const LoginProt LoginProt::SSL_WEBCONNECTION(27, 0);
const LoginProt LoginProt::CREATE_ACCOUNT_CONNECT(28, -2);
const LoginProt LoginProt::INIT_SOCIAL_NETWORK_CONNECTION(29, -2);
const LoginProt LoginProt::SOCIAL_NETWORK_LOGIN(30, -2);
const LoginProt LoginProt::INIT_DEBUG_CONNECTION(31, 4);

}  // namespace tvk
