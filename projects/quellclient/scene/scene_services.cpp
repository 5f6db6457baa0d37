// Game-loop services of the scene: the key-frame downloads the entities
// wait for, and the client's developer commands forwarded to the server.
#include <algorithm>

#include "bytepacking/packet.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/torvik3/cask/cask_types.h"
#include "quellmark/torvik3/shared/client_prot.h"
#include "quellmark/vd2lib/configdecoder/seq_type.h"

namespace tvk::quellmark {

void SceneDraw::ServicePendingKeyFrameSets() {
    std::erase_if(m_pendingKeyFrameSets, [](int32_t seq) {
        const shared_ptr<configdecoder::SeqType> type = configdecoder::SeqType::List(seq);
        return !type || &type->GetKeyFrameSetStatus() != &DataStatus::MISSING;
    });
}

void SceneDraw::PreloadKeyFrameSet(int32_t seq) {
    const shared_ptr<configdecoder::SeqType> type = configdecoder::SeqType::List(seq);
    if (type && type->IsKeyFramed() && &type->GetKeyFrameSetStatus() == &DataStatus::MISSING)
        AddPendingKeyFrameSet(seq);
}

bool Client::SendCheatToServer(const std::string& text) {
    if (m_mainStates.GetMainState() != STATE_GAME) return false;
    // The text's own length byte counts its terminating zero; the message's
    // size byte counts that byte too, so both must stay below 256.
    const uint64_t encoded = Packet::predictLengthPStringUTF8ToCP1252(text, false);
    if (encoded + 1 > 255) {
        LOG_WARN("Not sending a server command of %llu bytes: it does not fit its length byte",
                 static_cast<unsigned long long>(encoded));
        return false;
    }
    return m_gameSession.SendNameMessage(shared::ClientProt::CLIENT_CHEAT, {static_cast<uint8_t>(encoded)}, &text);
}

}  // namespace tvk::quellmark
