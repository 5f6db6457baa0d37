/*
 * Assembles one login message in a single pass over a set of caller-filled fields. A plain block
 * is built and enciphered first, because its enciphered bytes have to be copied into the middle of
 * the message. The description of the client follows and is enciphered in place, and the length is
 * filled in last. A table drives the closing run of checksums, giving both the sequence and the
 * byte order of each. The login state supplies the nonce and is written only once the whole
 * message exists.
 */
#include "quellclient/connection/login_packet.h"

#include "logger/logger.h"
#include "quellmark/torvik3/shared/client_keys.h"
#include "quellmark/torvik3/shared/login_phase_prot.h"

namespace tvk::quellmark {

namespace {

// Takes the byte that otherwise holds the authenticator mode, so the value after it is read as a
// date of birth.
constexpr uint8_t DATE_OF_BIRTH = 4;

enum class Order : uint8_t { PLAIN, LITTLE, MIXED_A, MIXED_B };

// One row per checksum sent; archive indexes archiveCrcs and so must stay below ARCHIVE_COUNT.
struct ArchiveCheck {
    int32_t archive;
    Order order;
};

// The server reads the checksums in this order, each in its own byte order.
constexpr ArchiveCheck ARCHIVE_CHECKS[] = {
    {5, Order::LITTLE},  {15, Order::LITTLE},  {14, Order::LITTLE}, {9, Order::LITTLE},   {11, Order::LITTLE},
    {3, Order::MIXED_B}, {20, Order::PLAIN},   {4, Order::MIXED_A}, {0, Order::PLAIN},    {17, Order::LITTLE},
    {16, Order::LITTLE}, {19, Order::MIXED_B}, {13, Order::LITTLE}, {10, Order::MIXED_A}, {2, Order::LITTLE},
    {1, Order::MIXED_B}, {6, Order::MIXED_A},  {18, Order::PLAIN},  {7, Order::MIXED_A},  {8, Order::MIXED_B},
    {12, Order::PLAIN},
};
constexpr int32_t UNOPENED_ARCHIVE = 16;

void WriteChecksum(core::SuperPacket& p, uint32_t value, Order order) {
    switch (order) {
        case Order::PLAIN:
            p.p4(value);
            break;
        case Order::LITTLE:
            p.p4_alt1(value);
            break;
        case Order::MIXED_A:
            p.p4_alt2(value);
            break;
        case Order::MIXED_B:
            p.p4_alt3(value);
            break;
    }
}

}  // namespace

bool BuildLoginPacket(const LoginPacketFields& fields, const std::array<int, 4>& seeds, LoginState& state) {
    core::SuperPacket block(uint64_t(5000));
    block.p1(1);
    for (int seed : seeds) block.p4(seed);
    block.p8(fields.forcedLoginFailure != 0 ? LoginPacketFields::FORCED_FAILURE_NONCE : state.m_serverNonce);
    if (fields.reconnect) {
        // A reconnect sends the earlier session's seeds in place of any code or credential, making
        // the block 1 + 16 + 8 + 16 = 41 bytes.
        for (int seed : fields.previousSeeds) block.p4(seed);
    } else {
        if (fields.dobSubmitted) {
            block.p1(DATE_OF_BIRTH);
            block.p4(fields.dobValue);
        } else {
            block.p1(fields.authenticatorMode);
            switch (fields.authenticatorMode) {
                case 0:
                    block.p4(fields.rememberedPassCode);
                    break;
                case 1:
                case 3:
                    // Three bytes of digits and a zero fill the same four bytes as the other
                    // cases, so the credentials start at offset 30 whichever mode is used.
                    block.p3(fields.typedPin);
                    block.p1(0);
                    break;
                default:
                    block.p4(0);
                    break;
            }
        }
        if (fields.packCredentials) fields.packCredentials(block);
    }
    // RSA needs a plain value below the modulus, so the block must be at least one byte shorter:
    // with a 128-byte modulus, 127 bytes pass and 128 are refused.
    if (uint64_t(ClientKeys::login_rsan.GetByteSize()) <= block.GetPos()) {
        LOG_ERROR("Login block of %llu bytes does not fit the login key",
                  static_cast<unsigned long long>(block.GetPos()));
        return false;
    }
    block.rsaEncrypt(ClientKeys::login_rsae, ClientKeys::login_rsan);

    shared::ClientMessage message = shared::ClientMessage::MakeClientMessage();
    core::SuperPacket& p = message.p;
    p.p1(fields.reconnect ? shared::LoginPhaseProt::RECONNECTION : shared::LoginPhaseProt::LOGIN);
    // Holds the place of the length, which pSize2 fills in below; the count excludes the type byte
    // and these two bytes.
    p.p2(0);
    const uint64_t afterLength = p.GetPos();
    p.p4(LoginPacketFields::MAJOR_VERSION);
    p.p4(LoginPacketFields::MINOR_VERSION);
    p.p1(LoginPacketFields::CLIENT_TYPE);
    p.p1(fields.publishingPlatform);
    p.p1(fields.twoFactor ? 1 : 0);
    p.pArrayBuffer(block.GetDataPtr(), 0, block.GetPos());
    const uint64_t tailStart = p.GetPos();
    p.pStringUTF8ToCP1252(fields.loginName, false);
    // Bit 1 is resizable and bit 0 low memory, so both together give 3.
    p.p1((fields.resizable ? 2 : 0) + (fields.lowMemory ? 1 : 0));
    p.p2(fields.canvasWidth);
    p.p2(fields.canvasHeight);
    p.pArrayBuffer(fields.deviceIdentifier.data(), 0, fields.deviceIdentifier.size());
    p.pStringUTF8ToCP1252(fields.configText, false);
    p.p4(fields.configNumber);
    if (fields.serverMajorVersion > 213) {
        p.p1(static_cast<int>(fields.deepLinks.size()));
        for (int32_t id : fields.deepLinks) p.p4(id);
    }
    p.pArrayBuffer(fields.platformStats.data(), 0, fields.platformStats.size());
    p.p1(LoginPacketFields::CLIENT_TYPE);
    p.p4(fields.mobileLayout ? LoginPacketFields::BUILD_CHECK_MOBILE : LoginPacketFields::BUILD_CHECK_STANDARD);
    for (const ArchiveCheck& check : ARCHIVE_CHECKS) {
        const uint32_t crc =
            check.archive == UNOPENED_ARCHIVE ? 0 : fields.archiveCrcs[static_cast<size_t>(check.archive)];
        WriteChecksum(p, crc, check.order);
    }
    // Everything from the login name on must be written by now, since bytes added later would go
    // out unenciphered.
    p.tinyKeyEncrypt(seeds, tailStart, p.GetPos());
    p.pSize2(static_cast<uint16_t>(p.GetPos() - afterLength));
    // The writer thread seeds both ISAAC ciphers from these, so they must be the seeds packed into
    // the block.
    state.m_seeds = seeds;
    state.m_loginMessage = std::move(message);
    return true;
}

}  // namespace tvk::quellmark
