/*
 * Builds the test world out of its servers and connects them through web endpoints. The
 * constructor sets up the asset, store and game servers, registers a handler for each endpoint and
 * starts the web server last. Tests then steer the world from their own threads through the
 * setters, while the handlers read the same fields on the web thread, so each group of fields has
 * its own mutex and the getters return copies. The configuration document is put together anew for
 * each request, so a changed parameter shows in the next one.
 */
#include "testworld/world.h"

#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "testworld/assets/loopback_listener.h"
#include "testworld/world_messages/interface_messages.h"
#include "testworld/world_messages/variable_messages.h"
#include "testworld/world_script.h"
#include "quellmark/torvik3/shared/server_prot.h"

namespace tvk::testworld {

namespace {

// The private half of the test deployment's login key, which the game
// server opens login blocks with; without it no login can be opened.
cachegen::RsaKeyText DeploymentKey(const char* name, const std::function<void(const std::string&)>& log) {
    // A key that fails to load is logged, if there is a log, and does not stop the world from
    // being built.
    cachegen::RsaKeyText key;
    std::string error;
    if (!cachegen::LoadDeploymentKey(TVK_TEST_DEPLOYMENT_KEYS, name, key, error) && log) {
        log(std::string("no ") + name + " key for the test world: " + error);
    }
    return key;
}

}  // namespace

// The asset port is taken from 40000 + 999 + 1 = 41000 up to 40000 + 9999 = 49999, and WorldId is
// that port less 40000, so port 41234 means world 1234. The web server is declared before the
// account services, which are constructed with a reference to it.
World::World(const cachegen::StoredContainers& stored, std::function<void(const std::string&)> log)
    : m_assets(kAssetPortBase + kLastSteadyWorldId + 1, kAssetPortBase + kHighestWorldId), m_game(DeploymentKey("login", log)),
      m_appeal(m_web, DeploymentKey("accountAppeal", log)) {
    if (stored.empty()) {
        // With no stored containers the master index is still served, as an index without entries.
        m_assets.SetGroup(255, 255, cachegen::EncodeMasterIndex({}));
    } else {
        m_assets.ServeStored(stored);
    }
    m_assets.SetObserver(log);
    m_web.SetObserver(log);
    m_log = log;
    // Each web endpoint is one handler here.
    m_web.Handle("/jav_config.ws", [this](const std::string&) {
        return WebResponse{200, "text/plain; charset=utf-8", ConfigDocument()};
    });
    // The newer store's downloads over HTTP.
    m_web.Handle("/ms", [this](const std::string& query) {
        const StoreServer::HttpResult r = m_store.HttpReply(query);
        return WebResponse{r.status, r.contentType, r.body};
    });
    m_store.SetObserver(log);
    m_game.SetObserver(log);
    // "/release?5/2": a withheld group is answered from now on.
    m_web.Handle("/release", [this](const std::string& query) {
        unsigned archive = 0;
        unsigned group = 0;
        // The range tests come first, so the casts after them lose nothing. The single | is
        // deliberate: it asks both servers, where || would skip the store once the asset server
        // had released the group. One success is enough for the 200.
        if (std::sscanf(query.c_str(), "%u/%u", &archive, &group) != 2 || archive > 255 || group > 65535 ||
            !(m_assets.Release(uint8_t(archive), uint16_t(group)) | m_store.Release(uint8_t(archive), group))) {
            return WebResponse{404, "text/plain; charset=utf-8", "not withheld\n"};
        }
        return WebResponse{200, "text/plain; charset=utf-8", "released\n"};
    });
    // The client's error reports: answered, and their queries kept.
    m_web.Handle("/clienterror.ws", [this](const std::string& query) {
        // The test's thread may be copying this list through ClientErrorReports at the same
        // moment.
        std::lock_guard<std::mutex> lock(m_parametersLock);
        m_clientErrors.push_back(query);
        return WebResponse{200, "text/plain; charset=utf-8", "ok\n"};
    });
    m_web.HandleRequest("/vyrclienterror.ws", [this](const WebRequest& request) {
        std::lock_guard<std::mutex> lock(m_parametersLock);
        m_engineErrors.push_back(request);
        return WebResponse{200, "text/plain; charset=utf-8", "ok\n"};
    });
    m_web.Handle("/webcontent", [this](const std::string& query) {
        std::lock_guard<std::mutex> lock(m_webContentLock);
        // The query is used as the name just as it arrives, with no decoding, and is counted
        // before the lookup so that misses count too.
        ++m_webContentRequests[query];
        const auto it = m_webContent.find(query);
        return it == m_webContent.end() ? WebResponse{404, "text/plain; charset=utf-8", "no such content\n"}
                                        : it->second;
    });
    m_web.HandleRequestPrefix("/img/", [this](const WebRequest& request) {
        int32_t number = -1;
        char tail = 0;
        // sscanf alone is too lenient: it reads 7 from "/img/image_007.png" and ignores text after
        // the "g". Rebuilding the path from the number and comparing leaves one accepted spelling
        // for each image, here "/img/image_7.png".
        const bool named = std::sscanf(request.path.c_str(), "/img/image_%d.pn%c", &number, &tail) == 2 &&
                           tail == 'g' && request.path == "/img/image_" + std::to_string(number) + ".png";
        std::lock_guard<std::mutex> lock(m_webContentLock);
        if (!named) return WebResponse{404, "text/plain; charset=utf-8", "no such image\n"};
        ++m_remoteImageRequests[number];
        const auto it = m_remoteImages.find(number);
        return it == m_remoteImages.end() ? WebResponse{404, "text/plain; charset=utf-8", "no such image\n"}
                                          : it->second;
    });
    m_web.Handle("/slr.ws", [this](const std::string& query) {
        std::lock_guard<std::mutex> lock(m_worldListLock);
        // Recorded before the failure check, so a request answered with 500 is in the list too.
        // With two failures set, the first two requests get 500 and the third gets the world list.
        m_worldListRequests.push_back(query);
        if (m_worldListFailures > 0) {
            --m_worldListFailures;
            return WebResponse{500, "text/plain; charset=utf-8", "world list unavailable\n"};
        }
        // OwnWorld takes m_parametersLock while m_worldListLock is held. Code holding
        // m_parametersLock must therefore never ask for m_worldListLock, or the two threads could
        // block each other for good.
        const std::vector<uint8_t> list = m_worldList.empty() ? EncodeWorldList({OwnWorld()}) : m_worldList;
        return WebResponse{200, "application/octet-stream", std::string(list.begin(), list.end())};
    });
    m_web.Handle("/runclientscript", [this](const std::string& query) {
        char* end = nullptr;
        const long script = std::strtol(query.c_str(), &end, 10);
        // The empty query needs its own test, because strtol would turn it into script 0 with
        // nothing left over. "12x" is refused because end stops at the "x".
        if (query.empty() || *end != 0 || script < 0 || script > 65535)
            return WebResponse{404, "text/plain; charset=utf-8", "no such script\n"};
        m_game.SendServerMessage(quellmark::shared::ServerProt::RUNCLIENTSCRIPT, iface::RunClientScript(int32_t(script), {}));
        return WebResponse{200, "text/plain; charset=utf-8", "queued\n"};
    });
    // "/varp?<id>=<value>": the session's player variable id takes the value.
    m_web.Handle("/varp", [this](const std::string& query) {
        unsigned id = 0;
        int value = 0;
        char tail = 0;
        // The %c is there to catch trailing text: "5=7" fills two fields and passes, "5=7x" fills
        // three and is refused.
        if (std::sscanf(query.c_str(), "%u=%d%c", &id, &value, &tail) != 2 || id > 65535)
            return WebResponse{404, "text/plain; charset=utf-8", "no such variable\n"};
        // The small message is used for values that fit a signed byte, the large one for the rest:
        // 127 goes out as VARP_SMALL, 128 as VARP_LARGE.
        if (value >= -128 && value <= 127)
            m_game.SendServerMessage(quellmark::shared::ServerProt::VARP_SMALL, vars::VarpSmall(int32_t(id), value));
        else
            m_game.SendServerMessage(quellmark::shared::ServerProt::VARP_LARGE, vars::VarpLarge(int32_t(id), value));
        return WebResponse{200, "text/plain; charset=utf-8", "queued\n"};
    });
    // "/ann?merge": Ann carries the location beside her for a while;
    // "/ann?carry": a crate beside her, which stands nowhere else.
    m_web.Handle("/ann", [this](const std::string& query) {
        const bool crate = query == "carry";
        if (query != "merge" && !crate) return WebResponse{404, "text/plain; charset=utf-8", "no such order\n"};
        // One order can be several messages, sent in the sequence the script gives them.
        for (const auto& [type, payload] :
             crate ? WorldScript::AnnCarriesACrate() : WorldScript::AnnMergesWithTheLocation())
            m_game.SendServerMessage(type, payload);
        m_game.Log(std::string(crate ? "Ann carries a crate" : "Ann merges with the location") + " for " +
                   std::to_string(WorldScript::MERGE_CYCLES) + " cycles");
        return WebResponse{200, "text/plain; charset=utf-8", "queued\n"};
    });
    // "/drop": the game connection ends, as a lost connection does.
    m_web.Handle("/drop", [this](const std::string&) {
        m_game.Log("game connection dropped");
        m_game.DropConnection();
        return WebResponse{200, "text/plain; charset=utf-8", "dropped\n"};
    });
    m_web.Handle("/wanderer", [this](const std::string& query) {
        std::lock_guard<std::mutex> lock(m_wandererLock);
        // The control runs with m_wandererLock held, so replacing it waits for an order in
        // progress. A control must not call SetWandererControl itself, since the mutex cannot be
        // locked twice by one thread. A control that returns false gives the same 404 as having
        // none.
        if (!m_wanderer || !m_wanderer(query)) return WebResponse{404, "text/plain; charset=utf-8", "no such order\n"};
        return WebResponse{200, "text/plain; charset=utf-8", "ok\n"};
    });
    // Comes after the handlers above are registered, because the web thread reads the handler maps
    // without a lock.
    m_web.Start();
}

void World::SetWandererControl(WandererControl control) {
    std::lock_guard<std::mutex> lock(m_wandererLock);
    m_wanderer = std::move(control);
}

World::~World() {
    if (m_refusingListSocket >= 0) ::close(m_refusingListSocket);
}

// The failure count is replaced, not added to, so a call with the default 0 also cancels failures
// still pending from FailWorldList.
void World::SetWorldList(const std::vector<ListedWorld>& worlds, int failures) {
    std::lock_guard<std::mutex> lock(m_worldListLock);
    m_worldList = EncodeWorldList(worlds);
    m_worldListFailures = failures;
}

void World::FailWorldList(int failures) {
    std::lock_guard<std::mutex> lock(m_worldListLock);
    m_worldListFailures = failures;
}

// Takes m_worldListLock, so it must not be called by code that already holds it, such as the
// "/slr.ws" handler.
std::string World::WorldListUrl() const {
    std::lock_guard<std::mutex> lock(m_worldListLock);
    const uint16_t port = m_refusingListSocket >= 0 ? m_refusingListPort : HttpPort();
    return "http://127.0.0.1:" + std::to_string(port) + "/slr.ws?order=LPWM";
}

bool World::RefuseWorldList() {
    // Bound, so no other program takes the port while the world runs, and
    // never listening, so the system refuses every connection to it.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    // Port 0 lets the system pick, and getsockname then writes the chosen port back into address.
    sockaddr_in address = LoopbackAddress(0);
    socklen_t length = sizeof(address);
    if (fd < 0 || ::bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (fd >= 0) ::close(fd);
        return false;
    }
    std::lock_guard<std::mutex> lock(m_worldListLock);
    // The new socket is ready before the old one is closed, so a failed call leaves the earlier
    // address in force. A second successful call moves the list to another port.
    if (m_refusingListSocket >= 0) ::close(m_refusingListSocket);
    m_refusingListSocket = fd;
    // The socket address holds the port in network byte order.
    m_refusingListPort = ntohs(address.sin_port);
    return true;
}

// For firstId 1 and count 3 this gives worlds 1, 2 and 3 with 2, 10 and 20 players, then world 4
// as the closed one. The caller must leave that one extra id free.
std::vector<ListedWorld> World::RunWorlds(uint16_t firstId, uint16_t count) {
    static const char* const kActivities[] = {"The test world", "A quiet world", "A members' world"};
    std::vector<ListedWorld> worlds;
    for (uint16_t i = 0; i < count; ++i) {
        ListedWorld w;
        w.id = uint16_t(firstId + i);
        // The third is a members' world, so both kinds show.
        w.flags = i == 2 ? 1 : 0;
        w.activity = kActivities[i % 3];
        w.location = uint8_t(i % 3);
        w.players = int16_t(i == 0 ? 2 : 10 * i);
        worlds.push_back(w);
    }
    ListedWorld closed;
    closed.id = uint16_t(firstId + count);
    closed.activity = "Closed";
    // The count of -1 marks the world as offline; an empty world would have 0.
    closed.players = -1;
    worlds.push_back(closed);
    return worlds;
}

// Sees the values given to SetParameter, not the defaults ConfigDocument fills in, so callers pass
// the matching default as otherwise.
std::string World::Parameter(int number, const std::string& otherwise) const {
    std::lock_guard<std::mutex> lock(m_parametersLock);
    const auto it = m_parameters.find(number);
    return it == m_parameters.end() ? otherwise : it->second;
}

// Follows parameter 12 once it is set, while WorldId stays tied to the asset port. Text that is
// not a number gives 0.
int World::ConfiguredWorldId() const { return std::atoi(Parameter(12, std::to_string(WorldId())).c_str()); }

ListedWorld World::OwnWorld() const {
    const auto parameter = [this](int number, const std::string& otherwise) { return Parameter(number, otherwise); };
    ListedWorld own;
    own.id = uint16_t(ConfiguredWorldId());
    // The flags' bit 0 is the membership, which the document says apart.
    own.flags = uint32_t(std::atoi(parameter(5, "0").c_str())) & ~1u;
    // Bit 0 comes from parameter 3 alone, in upper or lower case. With parameter 5 at "5", the
    // mask leaves 4, and "TRUE" in parameter 3 makes it 5 again.
    if (strcasecmp(parameter(3, "false").c_str(), "true") == 0) own.flags |= 1;
    own.activity = "The test world";
    own.players = 1;
    return own;
}

// The copy is made under the lock, so the caller can walk through it while new requests are being
// added.
std::vector<std::string> World::WorldListRequests() const {
    std::lock_guard<std::mutex> lock(m_worldListLock);
    return m_worldListRequests;
}

// Content set again under the same name replaces the old, and the request count carries on.
void World::SetWebContent(const std::string& name, const std::string& contentType, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_webContentLock);
    m_webContent[name] = WebResponse{200, contentType, body};
}

int World::WebContentRequests(const std::string& name) const {
    std::lock_guard<std::mutex> lock(m_webContentLock);
    const auto it = m_webContentRequests.find(name);
    return it == m_webContentRequests.end() ? 0 : it->second;
}

// Shares m_webContentLock with the web content, as the "/img/" handler does.
void World::SetRemoteImage(int32_t number, const std::string& contentType, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_webContentLock);
    m_remoteImages[number] = WebResponse{200, contentType, body};
}

int World::RemoteImageRequests(int32_t number) const {
    std::lock_guard<std::mutex> lock(m_webContentLock);
    const auto it = m_remoteImageRequests.find(number);
    return it == m_remoteImageRequests.end() ? 0 : it->second;
}

// These entries share m_parametersLock with the numbered parameters, so the document can copy both
// in one step.
void World::SetConfigEntry(const std::string& name, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_parametersLock);
    m_configEntries[name] = value;
}

std::vector<std::string> World::ClientErrorReports() const {
    std::lock_guard<std::mutex> lock(m_parametersLock);
    return m_clientErrors;
}

std::vector<WebRequest> World::EngineErrorReports() const {
    std::lock_guard<std::mutex> lock(m_parametersLock);
    return m_engineErrors;
}

// Changes what the document says, not the servers: a new parameter 12 moves no port. A value for
// 17 takes the place of the address from WorldListUrl, even after RefuseWorldList.
void World::SetParameter(int number, const std::string& value) {
    std::lock_guard<std::mutex> lock(m_parametersLock);
    m_parameters[number] = value;
}

std::string World::ConfigUri() const {
    const uint16_t port = m_silentConfig ? m_silentConfig->Port() : HttpPort();
    return "http://127.0.0.1:" + std::to_string(port) + "/jav_config.ws";
}

// m_silentConfig has no lock, so this must be called before another thread may use ConfigUri or
// PortsJson. The web server goes on serving the document at its own port; it is the address handed
// out that changes.
bool World::MakeConfigSilent() {
    m_silentConfig = std::make_unique<SilentServer>("config");
    if (!m_silentConfig->IsListening()) return false;
    m_silentConfig->SetObserver(m_log);
    m_silentConfig->Start();
    return true;
}

// The text needs no JSON escaping, since the values are numbers and an address made of fixed text
// and a port.
std::string World::PortsJson() const {
    return "{\"http\": " + std::to_string(HttpPort()) + ", \"asset\": " + std::to_string(AssetPort()) +
           ", \"store\": " + std::to_string(StorePort()) + ", \"game\": " + std::to_string(GamePort()) +
           ", \"worldId\": " + std::to_string(ConfiguredWorldId()) + ", \"configURI\": \"" + ConfigUri() + "\"}";
}

std::string World::ConfigDocument() const {
    // The client takes its game and asset host from the code base and its
    // asset ports from the world id (parameter 12); 15 is the environment
    // (4, a local one), 17 the world list's address, 25 the server version.
    std::map<int, std::string> parameters = {{3, "false"}, {5, "0"}, {6, "0"}, {7, "0"},
                                             {12, std::to_string(WorldId())}, {15, "4"},
                                             {17, WorldListUrl()}, {25, "216.1"}};
    std::map<std::string, std::string> entries;
    {
        // The defaults above, WorldListUrl among them, are worked out before this lock is taken,
        // which keeps to the lock order the "/slr.ws" handler relies on. Set parameters overwrite
        // defaults of the same number, so each number appears once in the document.
        std::lock_guard<std::mutex> lock(m_parametersLock);
        for (const auto& [number, value] : m_parameters) parameters[number] = value;
        entries = m_configEntries;
    }
    std::string document = "# The test world's configuration document.\n"
                           "codebase=http://127.0.0.1:" + std::to_string(HttpPort()) + "/\n";
    for (const auto& [name, value] : entries) document += name + "=" + value + "\n";
    // The map is sorted by number, so the param lines come out in ascending order whatever order
    // they were set in.
    for (const auto& [number, value] : parameters) {
        document += "param=" + std::to_string(number) + "=" + value + "\n";
    }
    return document;
}

}  // namespace tvk::testworld
