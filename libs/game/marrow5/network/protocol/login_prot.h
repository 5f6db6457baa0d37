#pragma once
// The engine protocol's login stages: the first byte a connection sends names
// what it is for. One static descriptor each (id, payload size), found by id
// through the map they enter when they are built.
#include <cstddef>
#include <cstdint>
#include <unordered_map>

namespace tvk {

class LoginProt {
public:
    static constexpr size_t LOOKUP_ENTRIES = 12;
    using Lookup = std::unordered_map<int32_t, const LoginProt*>;

    LoginProt(int32_t id, int32_t size);
    LoginProt(const LoginProt&) = delete;
    LoginProt& operator=(const LoginProt&) = delete;

    int32_t GetID() const { return m_id; }
    // A fixed length, -1 a one-byte length prefix, -2 a two-byte one.
    int32_t GetSize() const { return m_size; }

    static const Lookup& GetLookup() { return m_typeLookup; }
    // Null for an id no stage has.
    static const LoginProt* GetByID(int32_t id);

    static const LoginProt INIT_GAME_CONNECTION;
    static const LoginProt INIT_CASKREMOTE_CONNECTION;
    static const LoginProt GAMELOGIN;
    static const LoginProt LOBBYLOGIN;
    static const LoginProt REQUEST_WORLDLIST;
    static const LoginProt CHECK_WORLD_SUITABILITY;
    static const LoginProt GAMELOGIN_CONTINUE;
    static const LoginProt SSL_WEBCONNECTION;
    static const LoginProt CREATE_ACCOUNT_CONNECT;
    static const LoginProt INIT_SOCIAL_NETWORK_CONNECTION;
    static const LoginProt SOCIAL_NETWORK_LOGIN;
    static const LoginProt INIT_DEBUG_CONNECTION;

private:
    static Lookup m_typeLookup;

    int32_t m_id;
    int32_t m_size;
};

}  // namespace tvk
