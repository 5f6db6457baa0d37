#include "quellmark/torvik3/cask/cask_net_thread.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include "logger/logger.h"

namespace tvk::quellmark::torvik3 {

namespace {
uint64_t NowMs() {
    const auto since = std::chrono::steady_clock::now().time_since_epoch();
    return uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(since).count());
}
// Map nodes kept for reuse at most (the loader keeps 200 requests in flight).
constexpr size_t kMaxSpareAwaiting = 256;
}  // namespace

bool CaskRemoteServerInfo::IsQuellmark() const {
    if (m_address == nullptr) return false;
    const char* scheme = std::strstr(m_address, ":/");
    if (scheme == nullptr) return true;
    return size_t(scheme - m_address) == std::strlen("quellmark") && std::strncmp(m_address, "quellmark", 9) == 0;
}

RAII_RequestFailureHandler::~RAII_RequestFailureHandler() {
    if (m_request == nullptr) return;
    m_request->m_error = Error(m_code);
    m_results.PushHead(m_request);
}

CaskNetThread::CaskNetThread(LockFreeStack<CaskRemoteRequestData>& results, CaskLocalCache& cache)
    : m_results(results), m_cache(cache) {
    m_thread.Start("CaskNetThread", nullptr, [this] { Run(); });
}

CaskNetThread::~CaskNetThread() { EndAndJoin(); }

bool CaskNetThread::Initialize(const CaskRemoteServerInfo* servers, bool connectNow) {
    m_socket.Initialize();
    std::vector<std::string> usable;
    for (const CaskRemoteServerInfo* s = servers; s != nullptr && s->m_address != nullptr; ++s) {
        if (!s->IsQuellmark()) continue;
        std::string address = s->m_address;
        const size_t scheme = address.find(":/");
        if (scheme != std::string::npos) {
            size_t host = scheme + 1;
            while (host < address.size() && address[host] == '/') ++host;
            address = address.substr(host);
        }
        usable.push_back(address);
    }
    // The thread reads the list only once a connection is wanted.
    m_servers = std::move(usable);
    if (connectNow) SetWantConnection(true);
    return !m_servers.empty();
}

void CaskNetThread::SetWantConnection(bool want) {
    m_wantConnection.store(want, std::memory_order_release);
    if (!want) m_socket.Interrupt();
    m_signal.RaiseSignal();
}

namespace {
// A request on the wire: priority (1 urgent), archive, group (big-endian).
void AppendRequest(std::vector<uint8_t>& out, const CaskRemoteRequestData& record) {
    out.insert(out.end(), {uint8_t(record.m_params.m_priority == CaskFetchPriority::URGENT ? 1 : 0),
                           uint8_t(record.m_key.m_archive), uint8_t(record.m_key.m_group >> 8),
                           uint8_t(record.m_key.m_group)});
}
}  // namespace

void CaskNetThread::RequestGroup(CaskRemoteRequestData& record) {
    record.m_kind = CaskRemoteRequestData::WRITE;
    if (!m_socket.IsOpen()) {
        record.m_error = Error(-1);
        m_results.PushHead(&record);
        return;
    }
    // Handed over before the request goes out, so no response can arrive
    // before its record. From here the record is this thread's: a failed
    // write means a lost connection, after which it is sent again.
    if (!m_handOver.PushHead(&record)) m_signal.RaiseSignal();
    AppendRequest(m_outgoing, record);
}

void CaskNetThread::SendRequests() {
    if (m_outgoing.empty()) return;
    m_socket.Write(m_outgoing.data(), uint32_t(m_outgoing.size()), nullptr);
    m_outgoing.clear();
}

void CaskNetThread::EndAndJoin() {
    if (!m_thread.Joinable()) return;
    m_quit.store(true, std::memory_order_release);
    // From here no connection is made: the one being made or greeted ends
    // at once, and so does the open one's wait for a response.
    m_socket.Stop();
    m_signal.RaiseSignal();
    m_thread.Join();
}

void CaskNetThread::TakeHandOver() {
    for (CaskRemoteRequestData* r = m_handOver.TakeStack(); r != nullptr;) {
        CaskRemoteRequestData* next = r->m_next;
        Await(r);
        r = next;
    }
}

void CaskNetThread::Await(CaskRemoteRequestData* record) {
    if (const auto it = m_awaiting.find(record->m_key); it != m_awaiting.end()) {
        it->second = record;
        return;
    }
    if (m_spareAwaiting.empty()) {
        m_awaiting.emplace(record->m_key, record);
        return;
    }
    AwaitingMap::node_type node = std::move(m_spareAwaiting.back());
    m_spareAwaiting.pop_back();
    node.key() = record->m_key;
    node.mapped() = record;
    m_awaiting.insert(std::move(node));
}

void CaskNetThread::PushStatus(int error) {
    // One record per event: the logic thread frees it after reading it.
    auto* status = new CaskRemoteRequestData();
    status->m_kind = CaskRemoteRequestData::STATUS;
    status->m_error = Error(error);
    m_results.PushHead(status);
}

bool CaskNetThread::ResendAwaiting() {
    std::vector<uint8_t> requests;
    requests.reserve(4 * m_awaiting.size());
    for (const auto& [key, record] : m_awaiting) AppendRequest(requests, *record);
    return m_socket.Write(requests.data(), uint32_t(requests.size()), nullptr);
}

void CaskNetThread::Run() {
    while (!m_quit.load(std::memory_order_acquire)) {
        if (m_isConnected.load(std::memory_order_relaxed)) {
            if (!m_wantConnection.load(std::memory_order_acquire)) m_socket.Close();
            const int error = Run_ReceivePacket();
            if (error != 0) {
                m_isConnected = false;
                m_wantConnection = false;
                m_socket.Close();
                PushStatus(error);
            }
            continue;
        }
        if (!Run_MakeConnection()) continue;
        TakeHandOver();
        if (!ResendAwaiting()) {
            m_isConnected = false;
            m_wantConnection = false;
            m_socket.Close();
            PushStatus(-1);
        }
    }
    TakeHandOver();
    for (auto& [key, record] : m_awaiting) {
        record->m_error = Error(-2);
        m_results.PushHead(record);
    }
    m_awaiting.clear();
    m_socket.Close();
}

bool CaskNetThread::Run_MakeConnection() {
    if (!m_wantConnection.load(std::memory_order_acquire)) {
        m_signal.WaitForAndLowerSignal();
        return false;
    }
    // The pause after a failed round runs out before the next; a signal
    // (a request, a quit) only wakes the thread to look again.
    if (const uint64_t left = m_connectBackOff.LeftMs(NowMs()); left != 0) {
        m_signal.WaitForAndLowerSignal(int(left));
        return false;
    }
    m_socket.Close();
    for (size_t tried = 0; tried < m_servers.size() && !m_quit.load(std::memory_order_acquire); ++tried) {
        const size_t index = (m_serverIndex + tried) % m_servers.size();
        const char* address = m_servers[index].c_str();
        Error error;
        if (!m_socket.Connect(address, &error)) {
            // An attempt the stop ended is no failure of the server's.
            if (m_socket.IsStopped()) return false;
            LOG_PRINTF("Connection to %s failed with %d!", address, error.GetCode());
            continue;
        }
        LOG_INFO("CASK Connected to %s", address);
        m_serverIndex = index;
        const uint8_t hello[5] = {HANDSHAKE_TYPE, uint8_t(PROTOCOL_VERSION >> 24), uint8_t(PROTOCOL_VERSION >> 16),
                                  uint8_t(PROTOCOL_VERSION >> 8), uint8_t(PROTOCOL_VERSION)};
        uint8_t answer = 0;
        m_socket.SetReadTimeOut(ReadTimeOut());
        const bool answered = m_socket.Write(hello, 5, &error) && m_socket.Read(&answer, 1, &error);
        if (!answered || answer != 0) {
            m_socket.Close();
            // A server's answer is said whenever it came; a handshake that
            // the stop cut short got none to say.
            if (!answered && m_socket.IsStopped()) {
                LOG_DEBUG("CASK handshake with %s ended by the stop", address);
                return false;
            }
            LOG_PRINTF("Connection to %s failed handshake! (server ver %u)", address, unsigned(answer));
            break;
        }
        m_isConnected = true;
        m_connectBackOff.Succeed();
        m_connectPauseMs.store(0, std::memory_order_relaxed);
        PushStatus(0);
        return true;
    }
    // No server let this thread in: the next round waits, longer each time.
    m_connectPauseMs.store(m_connectBackOff.Fail(NowMs()), std::memory_order_relaxed);
    return false;
}

CaskRemoteRequestData* CaskNetThread::Run_AdoptRequestFromMain(const CaskRequestKey& key) {
    TakeHandOver();
    const auto it = m_awaiting.find(key);
    if (it == m_awaiting.end()) return nullptr;
    CaskRemoteRequestData* record = it->second;
    // As many spares as requests were once outstanding at most, up to a cap.
    if (m_spareAwaiting.size() < kMaxSpareAwaiting) {
        m_spareAwaiting.push_back(m_awaiting.extract(it));
    } else {
        m_awaiting.erase(it);
    }
    return record;
}

int CaskNetThread::ReadTimeOut() const {
    const int ms = GetReceiveTimeOut();
    return ms > 0 ? ms : -1;
}

int CaskNetThread::Run_ReadFailed(const Error& error, int code) {
    if (error.GetCode() != ETIMEDOUT) return code;
    LOG_WARN("CASK received nothing for %d ms with requests outstanding; dropping the connection",
             GetReceiveTimeOut());
    return ETIMEDOUT;
}

int CaskNetThread::Run_WaitForResponse() {
    using Clock = std::chrono::steady_clock;
    bool outstanding = false;
    Clock::time_point since;
    for (;;) {
        const int timeOut = ReadTimeOut();
        if (!outstanding) {
            TakeHandOver();
            outstanding = !m_awaiting.empty();
            since = Clock::now();
        }
        // Idle, the wait is cut into quarters only to notice a request handed
        // over meanwhile: its time-out starts at most a quarter late.
        int waitMs = timeOut < 0 ? -1 : timeOut / 4 + 1;
        if (outstanding && timeOut >= 0) {
            const auto left = since + std::chrono::milliseconds(timeOut) - Clock::now();
            waitMs = int(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(left).count()));
        }
        m_socket.SetReadTimeOut(waitMs);
        uint8_t first = 0;
        Error error;
        if (m_socket.PeekByte(&first, &error)) return 0;
        if (error.GetCode() != ETIMEDOUT) return 54;
        if (outstanding && Clock::now() >= since + std::chrono::milliseconds(timeOut)) {
            return Run_ReadFailed(error, 54);
        }
    }
}

int CaskNetThread::Run_ReceivePacket() {
    if (const int waited = Run_WaitForResponse(); waited != 0) return waited;
    // From the first byte on a response is in progress: each later byte is
    // awaited for the time-out at most.
    m_socket.SetReadTimeOut(ReadTimeOut());
    m_parser.Reset();
    for (;;) {
        const int result = Run_ReceiveResponse();
        if (result != kPreempted) return result;
    }
}

bool CaskNetThread::Run_Feed(CaskResponseParser::Event* event, CaskRemoteRequestData* progress, Error* error) {
    *event = CaskResponseParser::Event::NONE;
    while (*event == CaskResponseParser::Event::NONE) {
        const uint8_t* data = nullptr;
        uint32_t size = 0;
        // A step that needs no byte (an empty container completing, a full
        // block turning to its marker) must not wait for one.
        const bool needsBytes = m_parser.Needed() > 0;
        if (needsBytes && !m_socket.Held(&data, &size, error)) return false;
        m_socket.Consume(uint32_t(m_parser.Feed(data, size, event)));
        if (progress) progress->m_received.store(m_parser.GetReceived(), std::memory_order_relaxed);
        if (!needsBytes && *event == CaskResponseParser::Event::NONE && m_parser.Needed() == 0) return false;
    }
    return true;
}

int CaskNetThread::Run_ReceiveResponse() {
    using Event = CaskResponseParser::Event;
    Error error;
    Event event = Event::NONE;
    if (!Run_Feed(&event, nullptr, &error)) return Run_ReadFailed(error, 54);
    const CaskRequestKey key = m_parser.GetKey();
    if (event == Event::TOO_LONG) {
        LOG_WARN("CASK response for %d/%d claims %u bytes; dropping the connection", key.m_archive, key.m_group,
                 m_parser.GetLength());
        return -1;
    }
    const uint32_t expected = m_parser.GetExpected();

    CaskRemoteRequestData* record = Run_AdoptRequestFromMain(key);
    if (record == nullptr) {
        LOG_WARN("CASK response for %d/%d matches no request; dropped", key.m_archive, key.m_group);
    }
    RAII_RequestFailureHandler guard(m_results, record, -1);
    CaskPacketPtr packet;
    if (record != nullptr) {
        record->m_expected.store(expected, std::memory_order_relaxed);
        record->m_received.store(m_parser.GetReceived(), std::memory_order_relaxed);
        packet = tvk::make_shared<CaskPacket>();
        m_parser.SetDestination(packet.get());
    } else {
        m_parser.SetDestination(nullptr);
    }
    if (!Run_Feed(&event, record, &error)) {
        return Run_ReadFailed(error, error.IsError() ? error.GetCode() : -1);
    }
    if (event != Event::COMPLETE) {
        // Another response preempts this one; the server repeats this one later.
        guard.Clear();
        if (record) Await(record);
        if (event == Event::PREEMPTED) return kPreempted;
        LOG_ERROR("Cask packets preempted too many times, giving up");
        m_socket.Close();
        return 94;
    }
    if (record == nullptr) return 0;
    record->m_received.store(expected, std::memory_order_relaxed);
    if (!CaskResponseMatchesRequest(packet->GetDataPtr(), packet->GetSize(), record->m_params.m_crc,
                                    record->m_params.m_version)) {
        LOG_WARN("CASK group %d/%d failed its CRC check", key.m_archive, key.m_group);
        guard.SetCode(CHECK_FAILED);
        return 0;  // the connection stays up
    }
    record->m_error = Error();
    packet->SetPos(0);
    record->m_data = std::move(packet);
    guard.Clear();
    m_cache.ProvideDataFromNetThread(*record);
    return 0;
}

}  // namespace tvk::quellmark::torvik3
