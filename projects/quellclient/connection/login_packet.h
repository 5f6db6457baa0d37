#pragma once
// The login packet the writer sends once the server's nonce is known: a plain
// header, the RSA-enciphered block with the attempt's ISAAC seeds and the
// nonce (and, for a new login, the authentication code and the credential),
// then the client's description enciphered with XTEA keyed by the seeds.
// Everything the packet carries is gathered by the caller into the fields.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "quellmark/torvik3/core/bytepacking/super_packet.h"
#include "quellmark/torvik3/shared/login_state.h"

namespace tvk::quellmark {

struct LoginPacketFields {
    static constexpr int32_t MAJOR_VERSION = 216;
    static constexpr int32_t MINOR_VERSION = 1;
    static constexpr int32_t CLIENT_TYPE = 5;
    // The nonce sent instead of the server's when a failure is forced; the
    // server refuses it.
    static constexpr int64_t FORCED_FAILURE_NONCE = 0xBEEFCAFE;
    // Fixed per build and per layout; the server compares them.
    static constexpr uint32_t BUILD_CHECK_STANDARD = 0x51C0DE16;
    static constexpr uint32_t BUILD_CHECK_MOBILE = 0x51C0DE17;
    static constexpr int32_t ARCHIVE_COUNT = 22;

    bool reconnect = false;
    std::array<int, 4> previousSeeds{};
    int32_t forcedLoginFailure = 0;  // the console's forced reply code, 0 for none

    // A new login's authentication: a submitted date of birth, else the
    // authenticator mode with its code (0 the remembered pass code, 1 and 3
    // the typed six digits, 2 and 4 none).
    bool dobSubmitted = false;
    int32_t dobValue = 0;
    int32_t authenticatorMode = 2;
    int32_t rememberedPassCode = 0;
    int32_t typedPin = 0;
    // Appends the login kind and the password or game token to the block
    // (the login manager's part); nothing when empty.
    std::function<void(core::SuperPacket&)> packCredentials;

    int32_t publishingPlatform = 0;
    bool twoFactor = false;
    std::string loginName;  // UTF-8
    bool resizable = false;
    bool lowMemory = false;
    bool mobileLayout = false;
    int32_t canvasWidth = 0;
    int32_t canvasHeight = 0;
    std::vector<uint8_t> deviceIdentifier;
    std::string configText;    // configuration parameter 9
    int32_t configNumber = 0;  // configuration parameter 14
    int32_t serverMajorVersion = 0;
    std::vector<int32_t> deepLinks;
    std::vector<uint8_t> platformStats;
    // Index checksums by archive; archive 16 is never opened and goes as 0.
    std::array<uint32_t, ARCHIVE_COUNT> archiveCrcs{};
};

// Builds the packet into state.m_loginMessage with these seeds, which the
// state keeps. False, nothing built, when the plain block would not be
// shorter than the login key's modulus (a credential too long to encipher).
bool BuildLoginPacket(const LoginPacketFields& fields, const std::array<int, 4>& seeds, LoginState& state);

}  // namespace tvk::quellmark
