#pragma once
// What the configuration document told the client (its numbered
// parameters: the name space, world flags, web paths, account-service and
// store addresses, terms version, cache suffix, price digest, asset ports)
// and what the server reports of itself (versions, branch, content folder,
// engine mode), with the count of document fetches begun. Main state 0
// fetches and reads it; a world switch changes the flags and suffix.
#include <cstdint>
#include <string>

#include "constants/constants.h"
#include "quellmark/vd2lib/constants/engine_mode.h"

namespace tvk::quellmark {

class Client;

class ConfigDocument {
public:
    explicit ConfigDocument(Client& client) : m_client(client) {}
    ConfigDocument(const ConfigDocument&) = delete;
    ConfigDocument& operator=(const ConfigDocument&) = delete;

    // Main state 0, one tick: choose the document's address, poll its
    // download, then read it and finish initialising (main state 2), or stop
    // in main state 1000.
    void MainFetchConfig();
    // Copies parameters 0 to 28 into the fields; false when the document
    // names the live environment but its host is not trusted.
    bool ReadJavConfigParameters();
    // Asset ports, the classic loader and the client's services; false when
    // the loader cannot be set up, the client then ending (the main state
    // stays as it is).
    bool FinishInitialization();
    std::string GetBaseUrl(const std::string& subdomain, bool secure) const;
    std::string ConstructRentalJavConfigUrl(const char* scheme, uint16_t portBase) const;
    // Starts the download when url's host is trusted; otherwise the fetch is
    // refused and reads as failed. Either way the host is checked before
    // anything is fetched, whichever way the address was chosen.
    void StartJavConfigDownload(const std::string& url);

    int64_t GetConfigAttempt() const { return m_configAttempt; }
    int32_t GetServerMajorVersion() const { return m_serverMajorVersion; }
    int32_t GetServerMinorVersion() const { return m_serverMinorVersion; }
    const std::string& GetServerVersion() const { return m_serverVersion; }
    const ModeGame* GetModeGame() const { return m_modeGame; }
    int32_t GetNameSpace() const { return m_nameSpace; }
    int32_t GetWorldFlags() const { return m_worldFlags; }
    const std::string& GetCacheDirSuffix() const { return m_cacheDirSuffix; }
    const std::string& GetPriceDigestUrl() const { return m_priceDigestUrl; }
    int32_t GetAssetPortPrimary() const { return m_assetPortPrimary; }
    int32_t GetAssetPortSecondary() const { return m_assetPortSecondary; }
    int32_t GetParam8() const { return m_param8; }
    constants::EngineMode GetEngineMode() const { return m_engineMode; }
    int32_t GetTermsAndPrivacyVersion() const { return m_termsAndPrivacyVersion; }
    const std::string& GetAuthServiceUrl() const { return m_authServiceUrl; }
    void SetServerMajorVersion(int32_t version) { m_serverMajorVersion = version; }
    // A world switch sets the chosen world's flags and cache suffix.
    void SetWorldFlags(int32_t flags) { m_worldFlags = flags; }
    void SetCacheDirSuffix(const std::string& suffix) { m_cacheDirSuffix = suffix; }

private:
    // The client's own code works on these fields directly.
    friend class Client;
    friend class LoginAttempt;
    friend class AssetLoader;

    Client& m_client;
    const ModeGame* m_modeGame = &ModeGame::QUELLMARK;
    int64_t m_configAttempt = 0;
    std::string m_serverBranch = "unknown";
    std::string m_serverCommitHash = "unknown";
    std::string m_serverVersion = "unknown";
    std::string m_serverContentDir = "unknown";
    constants::EngineMode m_engineMode = constants::ENGINE_MODE_ERROR;
    int32_t m_serverMajorVersion = 216;
    int32_t m_serverMinorVersion = 1;
    int32_t m_nameSpace = 0;
    int32_t m_worldFlags = 0;
    std::string m_webPathValueP;
    int32_t m_webPathValueA = 0;
    std::string m_authServiceUrl;
    std::string m_steamAuthServiceUrl;
    std::string m_authExtraText;
    std::string m_storeUrl;
    int32_t m_termsAndPrivacyVersion = 0;
    int32_t m_param8 = 0;
    std::string m_param19;
    std::string m_cacheDirSuffix;
    std::string m_priceDigestUrl;
    int32_t m_assetPortPrimary = 0;
    int32_t m_assetPortSecondary = 0;
};

}  // namespace tvk::quellmark
