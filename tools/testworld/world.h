#pragma once
// The test world: a web server (the configuration document "jav_config.ws",
// its parameters pointing at this world's own ports, and the account web
// service), the classic asset server (serving a fixture's containers) and the
// scripted game server (holding the test deployment's private login key), all
// on loopback with ports the system chooses. The asset port lies in 41000 to 49999, because the client
// derives its asset ports from the configured world id (40000 + world id);
// the world id is chosen to match, above the ids kept for worlds asked for
// by number.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "cachegen/fixture_builder.h"
#include "testworld/account_appeal_service.h"
#include "testworld/account_service.h"
#include "testworld/assets/asset_server.h"
#include "testworld/assets/store_server.h"
#include "testworld/game_server.h"
#include "testworld/silent_server.h"
#include "testworld/web_server.h"
#include "testworld/world_messages/world_list_reply.h"

namespace tvk::testworld {

class World {
public:
    static constexpr uint16_t kAssetPortBase = 40000;
    static constexpr uint16_t kHighestWorldId = 9999;
    // World ids 1 to kLastSteadyWorldId are kept for worlds asked for by
    // number (the run command's, whose default world must be there again at
    // the next run); every other world takes its ports above them.
    static constexpr uint16_t kLastSteadyWorldId = 999;
    // The run's worlds a login reaches, each on a port of its own.
    static constexpr uint16_t kRunWorldPorts = 3;

    // Log lines go to log (any thread).
    World(const cachegen::StoredContainers& stored, std::function<void(const std::string&)> log);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;
    bool IsRunning() const {
        return m_web.IsListening() && m_assets.Port() != 0 && m_store.Port() != 0 && m_game.Port() != 0;
    }

    uint16_t HttpPort() const { return m_web.Port(); }
    uint16_t AssetPort() const { return m_assets.Port(); }
    uint16_t StorePort() const { return m_store.Port(); }
    uint16_t GamePort() const { return m_game.Port(); }
    // The newer store's HTTP base URL ("/ms?..." is appended to it).
    std::string StoreHttpBase() const { return "http://127.0.0.1:" + std::to_string(HttpPort()); }
    int WorldId() const { return int(m_assets.Port()) - kAssetPortBase; }
    // The world id the document names (parameter 12): WorldId() unless set
    // (the run's world names its shared port's).
    int ConfiguredWorldId() const;
    std::string ConfigUri() const;
    // The configuration address from now on names a port that takes the
    // connection and never answers (the configuration peer that hangs);
    // false when that port cannot listen.
    bool MakeConfigSilent();
    // {"http": P, "asset": P, "store": P, "game": P, "worldId": N, "configURI": "http://..."}, N the
    // configured world id
    std::string PortsJson() const;
    // The configuration document as served.
    std::string ConfigDocument() const;
    // Parameter number's line in the document becomes "param=<number>=<value>"
    // (added when the document has none).
    void SetParameter(int number, const std::string& value);

    // The account web service's base URL (its paths are appended).
    std::string AccountBaseUrl() const { return "http://127.0.0.1:" + std::to_string(HttpPort()) + "/"; }

    // The queries of the client error reports received, in order.
    std::vector<std::string> ClientErrorReports() const;
    // The engine's error reports ("/vyrclienterror.ws") received, whole
    // (method, query, headers and form body), in order.
    std::vector<WebRequest> EngineErrorReports() const;

    // Web content (descriptions of web-content views, their images) served
    // as "/webcontent?<name>"; a name never set answers 404.
    void SetWebContent(const std::string& name, const std::string& contentType, const std::string& body);
    // How often "/webcontent?<name>" was asked for, set or not.
    int WebContentRequests(const std::string& name) const;
    // Remote interface images served as "/img/image_<n>.png" under
    // RemoteImageBaseUrl(); a number never set answers 404.
    void SetRemoteImage(int32_t number, const std::string& contentType, const std::string& body);
    // How often "/img/image_<n>.png" was asked for, set or not.
    int RemoteImageRequests(int32_t number) const;
    std::string RemoteImageBaseUrl() const { return "http://127.0.0.1:" + std::to_string(HttpPort()); }
    // A named entry of the document ("<name>=<value>", as "gedigesturl").
    void SetConfigEntry(const std::string& name, const std::string& value);
    std::string WebContentUrl(const std::string& name) const {
        return "http://127.0.0.1:" + std::to_string(HttpPort()) + "/webcontent?" + name;
    }

    // The world list served as "/slr.ws" (the client asks with
    // "order=LPWM"); the next failures requests are answered 500 first.
    // Until a list is set the world lists its own world alone (its
    // configured id, flags and membership).
    void SetWorldList(const std::vector<ListedWorld>& worlds, int failures = 0);
    // The next failures requests of the list are answered 500, the list
    // after them as it was.
    void FailWorldList(int failures);
    // The world list's address as the configuration document names it
    // (parameter 17): on the web port, or once RefuseWorldList has been
    // called on a loopback port that refuses every connection.
    std::string WorldListUrl() const;
    // The list's server stopped: the configuration names a port that is
    // bound and never listens, so every connection to it is refused; false
    // when no such port can be had.
    bool RefuseWorldList();
    // The queries of the world-list requests received, in order.
    std::vector<std::string> WorldListRequests() const;
    // The run's worlds: count worlds from firstId on, the first the world's
    // own, each reached at the port 40000 + its id, and an offline world
    // after them, which cannot be chosen.
    static std::vector<ListedWorld> RunWorlds(uint16_t firstId, uint16_t count);

    // "/runclientscript?<id>" queues the game session's RUNCLIENTSCRIPT of
    // that script (no arguments), so a test can have the client run one.
    // "/wanderer?hold" and "/wanderer?walk" go to the control set here (the
    // live world's wanderer); without one they answer 404.
    using WandererControl = std::function<bool(const std::string& order)>;
    void SetWandererControl(WandererControl control);

    AssetServer& Assets() { return m_assets; }
    AccountService& Accounts() { return m_accounts; }
    AccountAppealService& Appeal() { return m_appeal; }
    StoreServer& Store() { return m_store; }
    GameServer& Game() { return m_game; }

private:
    // The world itself as the list names it, from the document's parameters.
    ListedWorld OwnWorld() const;
    // A numbered parameter set on the document, or otherwise.
    std::string Parameter(int number, const std::string& otherwise) const;

    WebServer m_web;
    AccountService m_accounts{m_web};
    AssetServer m_assets;
    StoreServer m_store;
    GameServer m_game;
    AccountAppealService m_appeal;
    mutable std::mutex m_parametersLock;  // guards m_parameters and both error report lists (web thread)
    std::map<int, std::string> m_parameters;
    std::vector<std::string> m_clientErrors;
    std::vector<WebRequest> m_engineErrors;  // guarded by m_parametersLock
    mutable std::mutex m_webContentLock;  // guards m_webContent (web thread)
    std::map<std::string, WebResponse> m_webContent;
    std::map<std::string, int> m_webContentRequests;
    std::map<int32_t, WebResponse> m_remoteImages;      // guarded by m_webContentLock
    std::map<int32_t, int> m_remoteImageRequests;       // guarded by m_webContentLock
    std::map<std::string, std::string> m_configEntries;  // guarded by m_parametersLock
    mutable std::mutex m_worldListLock;  // guards the world list's fields (web thread)
    std::vector<uint8_t> m_worldList;  // empty: the world's own world alone
    int m_worldListFailures = 0;
    int m_refusingListSocket = -1;  // bound, never listening (guarded by m_worldListLock)
    uint16_t m_refusingListPort = 0;
    std::vector<std::string> m_worldListRequests;
    mutable std::mutex m_wandererLock;  // guards m_wanderer (web thread)
    WandererControl m_wanderer;
    std::function<void(const std::string&)> m_log;
    std::unique_ptr<SilentServer> m_silentConfig;  // set before the ports are said
};

}  // namespace tvk::testworld
