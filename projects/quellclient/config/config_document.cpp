// Main state 0: fetching the configuration document, reading the parameters
// it carries, the end of the client's initialisation, and the web and rental
// addresses built from the configuration.
#include "quellclient/config/config_document.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>

#include "hal/http/http_request.h"
#include "hal/platform/system_details.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellclient/social/friend_system.h"
#include "quellclient/titlescreen/title_screen.h"
#include "quellmark/vd2lib/util/player_model.h"
#include "quellmark/vd2lib/util/player_model_util.h"

#ifndef TVK_WEB_DOMAIN
// Default domain for the web addresses that GetBaseUrl builds; a build that already defines
// TVK_WEB_DOMAIN keeps its own.
#define TVK_WEB_DOMAIN "quellmark.example"
#endif

namespace tvk::quellmark {

namespace {

// As the game host, this value means there is no rental server to ask: MainFetchConfig derives a
// rental address only when the host differs from it.
constexpr const char* LOOPBACK = "127.0.0.1";
constexpr const char* CONNECT_ERROR_TEXT =
    "Error connecting to server.<br>Please check your network connection and try again";

// A leading optional sign and digits, the rest ignored; no digits give 0.
int32_t Decimal(const std::string& text) { return static_cast<int32_t>(std::strtol(text.c_str(), nullptr, 10)); }

// Only the word counts, in either case: "TRUE" gives true, while "1", "yes" or "true" with a
// trailing space give false.
bool IsTrue(const std::string& text) { return strcasecmp(text.c_str(), "true") == 0; }

}  // namespace

std::string ConfigDocument::ConstructRentalJavConfigUrl(const char* scheme, uint16_t portBase) const {
    char url[512];
    std::snprintf(url, sizeof url, "%s://%s:%i/jav_config.ws", scheme, m_client.GetSettings().m_gameHost.c_str(), portBase + m_client.GetSettings().m_worldId);
    return url;
}

std::string ConfigDocument::GetBaseUrl(const std::string& subdomain, bool secure) const {
    std::string host = subdomain;
    const char* suffix = "";
    // LIVE, and any environment not listed here, keeps the empty suffix and the caller's
    // subdomain.
    if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::WTRC.id)) {
        suffix = "-wtrc";
    } else if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::WTQA.id)) {
        suffix = "-wtqa";
    } else if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::WTWIP.id)) {
        suffix = "-wtwip";
    } else if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::WTI.id)) {
        suffix = "-wti";
    } else if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::LOCAL.id)) {
        // The local environment replaces the caller's subdomain instead of adding a suffix, so
        // every subdomain leads to the same host.
        host = "local";
    }
    // The slash belongs to the optional part, because the format puts nothing between a= and it:
    // "x" gives /a=0/p=x/, and an empty value gives /a=0/ without a doubled slash.
    const std::string path = m_webPathValueP.empty() ? std::string() : "/p=" + m_webPathValueP;
    char url[1024];
    std::snprintf(url, sizeof url, "%s%s%s.%s/l=%s/a=%i%s/", secure ? "https://" : "http://", host.c_str(), suffix,
                  TVK_WEB_DOMAIN, m_client.GetSettings().m_language->code, m_webPathValueA, path.c_str());
    return url;
}

void ConfigDocument::StartJavConfigDownload(const std::string& url) {
    // The address may come from a launcher link or the command line: its
    // host is checked before anything is fetched, in every environment.
    if (!javapal::RadiZeved::IsTrustedHost(url)) {
        LOG_WARN("host %s was rejected! startup will fail.", http::UrlForLog(url.c_str()).c_str());
        // The refusal is reported through the next LoadJavConfigFromUrl poll as a failed download,
        // so MainFetchConfig needs no separate path for it.
        m_client.RefuseJavConfig();
        return;
    }
    m_client.SetJavConfigReader(url);
}

// m_configAttempt is the step reached: 0 chooses an address, 1 polls the first download, 2 polls
// the plain http retry. The three blocks are separate ifs rather than an else chain, so a single
// tick can choose an address, see it fail and begin the retry. While a poll reports neither loaded
// nor failed, nothing changes and the next tick polls again.
void ConfigDocument::MainFetchConfig() {
    TitleScreen::m_loadString = "Reading server config...";
    const bool live = m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::LIVE.id);
    if (m_configAttempt == 0) {
        std::string launchUrl;
        SystemDetails::GetDeepLinkingValueForKey(SystemDetails::GetDeepLink(), "launchurl", launchUrl);
        // Order of preference: an explicit address, then the live address in the live environment,
        // then the deep link, then a rental address made from the game host. An explicit address
        // therefore wins even when the environment is LIVE.
        if (live || !m_client.GetSettings().m_configUri.empty()) {
            StartJavConfigDownload(!m_client.GetSettings().m_configUri.empty() ? m_client.GetSettings().m_configUri : m_client.GetSettings().m_liveConfigUrl);
        } else if (!launchUrl.empty()) {
            LOG_INFO("Attempting to download JavConfig using deeplink.");
            // The deep link's address is fetched like an explicit one: a
            // failure ends in the error state instead of waiting forever.
            m_client.GetSettings().m_configUri = "http://" + launchUrl + "/jav_config.ws?binaryType=VYR_BINARY_TYPE";
            StartJavConfigDownload(m_client.GetSettings().m_configUri);
        } else if (m_client.GetSettings().m_gameHost != LOOPBACK) {
            // First try for a rental server, over https: world 1 is asked on port 50001.
            // m_configUri stays empty on this path, and that is how the failure branch below
            // recognises that a retry is allowed.
            const std::string url = ConstructRentalJavConfigUrl("https", 50000);
            LOG_INFO("Attempting to download JavConfig from a rental server: %s", url.c_str());
            StartJavConfigDownload(url);
        } else if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::LOCAL.id)) {
            LOG_INFO("Local modewhere: Continuing without JavConfig data");
            if (FinishInitialization()) m_client.GetMainStates().SetMainState(STATE_LOADING);
        }
        // Set whichever branch ran, so the address is chosen once and later ticks only poll.
        m_configAttempt = 1;
    }
    // The main state is tested again because the local path above may already have moved on to
    // STATE_LOADING in this same tick; there is then no download to poll.
    if (m_configAttempt == 1 && m_client.GetMainStates().GetMainState() == STATE_FETCH_CONFIG) {
        const int state = m_client.LoadJavConfigFromUrl();
        if (state == javapal::JAVCONFIG_LOADED) {
            // A document that arrives but is refused by the reader ends in the error state, and
            // initialisation is not run.
            if (ReadJavConfigParameters()) {
                if (FinishInitialization()) m_client.GetMainStates().SetMainState(STATE_LOADING);
            } else {
                TitleScreen::m_loadString = "Error connecting to server.";
                m_client.GetMainStates().SetMainState(STATE_ERROR);
            }
        } else if (state == javapal::JAVCONFIG_FAILED) {
            if (live) {
                LOG_ERROR("Failed to download JavConfig for live server: %s", http::UrlForLog(m_client.GetSettings().m_liveConfigUrl.c_str()).c_str());
                TitleScreen::m_loadString = CONNECT_ERROR_TEXT;
                m_client.GetMainStates().SetMainState(STATE_ERROR);
            } else if (!m_client.GetSettings().m_configUri.empty()) {
                LOG_ERROR("Failed to download JavConfig from specific URL: %s", http::UrlForLog(m_client.GetSettings().m_configUri.c_str()).c_str());
                TitleScreen::m_loadString = CONNECT_ERROR_TEXT;
                m_client.GetMainStates().SetMainState(STATE_ERROR);
            } else if (m_client.GetSettings().m_gameHost != LOOPBACK) {
                LOG_INFO("Failed first attempt to download JavConfig. Retrying...");
                // The retry differs in both scheme and port base: world 1, first asked on https
                // port 50001, is now asked on http port 7001. StartJavConfigDownload checks the
                // host again.
                const std::string url = ConstructRentalJavConfigUrl("http", 7000);
                LOG_INFO("Attempting to download JavConfig from a rental server: %s", url.c_str());
                StartJavConfigDownload(url);
                // Moves polling to the block below, which can already run in this tick.
                m_configAttempt = 2;
            }
        }
    }
    if (m_configAttempt == 2 && m_client.GetMainStates().GetMainState() == STATE_FETCH_CONFIG) {
        const int state = m_client.LoadJavConfigFromUrl();
        // A second failure is not an error for a rental server: the client initialises with what
        // it has, namely the settings and the default values of this class's fields.
        if (state == javapal::JAVCONFIG_FAILED) {
            LOG_INFO("Failed to download JavConfig after two attempts");
            LOG_INFO("Attemting to continue with out JavConfig paramters");
            if (FinishInitialization()) m_client.GetMainStates().SetMainState(STATE_LOADING);
        } else if (state == javapal::JAVCONFIG_LOADED) {
            (void)ReadJavConfigParameters();
            if (FinishInitialization()) m_client.GetMainStates().SetMainState(STATE_LOADING);
        }
    }
}

// Walks the numbers in ascending order and copies each value to its field. When parameter 15 is
// refused, the values up to 15, the new environment among them, have already been stored, while 17
// to 28 and the steps after the loop have not run.
bool ConfigDocument::ReadJavConfigParameters() {
    for (int number = 0; number <= 28; ++number) {
        const std::string& value = m_client.GetParameter(std::to_string(number));
        // An absent parameter leaves its field alone, so the default or an earlier value stays in
        // force.
        if (value.empty()) continue;
        switch (number) {
            case 2: m_storeUrl = value; break;
            case 3: m_client.GetSettings().m_membersWorld = IsTrue(value); break;
            case 5: m_worldFlags = Decimal(value); break;
            case 6: {
                // Only ids of the language table; another keeps the language.
                const int32_t id = Decimal(value);
                // The sign is tested before the cast, as a negative number turned unsigned would
                // be a huge one. The same test guards the game mode below.
                if (id >= 0 && uint32_t(id) < Language::ENUM_SIZE) {
                    m_client.GetSettings().m_language = &Language::GetByID(uint32_t(id));
                } else {
                    LOG_WARN("Ignoring language %i from the configuration", id);
                }
                break;
            }
            case 7: m_client.GetSettings().m_contentMode = Decimal(value); break;
            case 8: m_param8 = IsTrue(value) ? 1 : 0; break;
            case 9: m_webPathValueP = value; break;
            case 10: {
                const int32_t id = Decimal(value);
                if (id >= 0 && uint32_t(id) < ModeGame::ENUM_SIZE) {
                    m_modeGame = &ModeGame::GetByID(uint32_t(id));
                    // The name space follows from the game mode: 0 for QUELLMARK, -1 for any
                    // other. FinishInitialization hands it to the friend system, so this has to be
                    // read first.
                    m_nameSpace = m_modeGame == &ModeGame::QUELLMARK ? 0 : -1;
                } else {
                    LOG_WARN("Ignoring game mode %i from the configuration", id);
                }
                break;
            }
            case 11: m_authServiceUrl = value; break;
            case 12: m_client.GetSettings().m_worldId = Decimal(value); break;
            case 14: m_webPathValueA = Decimal(value); break;
            case 15:
                m_client.GetSettings().m_modeWhere = Decimal(value);
                // The document cannot vouch for itself: a live document must
                // come from a trusted host.
                if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::LIVE.id) && !m_client.CheckHost()) {
                    LOG_WARN("Environment is LIVE, but Config URL is not compatible!");
                    return false;
                }
                break;
            case 17: m_client.GetSettings().m_worldListUrl = value; break;
            case 19: m_param19 = value; break;
            case 20: m_steamAuthServiceUrl = value; break;
            case 21: m_termsAndPrivacyVersion = Decimal(value); break;
            case 23: m_serverBranch = value; break;
            case 24: m_serverCommitHash = value; break;
            case 25: {
                m_serverVersion = value;
                int major = 0;
                int minor = 0;
                // The count of numbers read decides what is stored: "217.3" gives 217 and 3; "217"
                // gives 217 with minor 1; text without a leading number changes neither, though
                // m_serverVersion still holds it.
                const int read = std::sscanf(value.c_str(), "%d.%d", &major, &minor);
                if (read >= 1) {
                    m_serverMajorVersion = major;
                    m_serverMinorVersion = read == 2 ? minor : 1;
                }
                break;
            }
            case 26: m_engineMode = Decimal(value); break;
            case 27: m_serverContentDir = value; break;
            case 28: m_authExtraText = value; break;
            default: break;  // 0, 1, 4, 13, 16, 18 and 22 are not used
        }
    }
    // Tests a single bit of the world flags: 65537 is 0x10001 and has it, 1 does not. Without the
    // bit the suffix is left as it was, not cleared.
    if ((m_worldFlags & 0x10000) != 0) m_cacheDirSuffix = Client::BETA_CACHE_DIR_SUFFIX;
    std::string digest;
    if (m_client.GetAppletConfigString(digest, "gedigesturl")) {
        // rfind from position 0 is a prefix test. A value not beginning with "http" becomes the
        // empty string, which also keeps the price cache below from being initialised.
        m_priceDigestUrl = digest.rfind("http", 0) == 0 ? digest : std::string();
    }
    if (!m_priceDigestUrl.empty()) m_client.GetStockMarket().GetPriceCache().Init(m_priceDigestUrl);
    // A host given explicitly stays; otherwise the host the document came from becomes the game
    // host.
    if (!m_client.GetSettings().m_gameHostGiven) m_client.GetSettings().m_gameHost = m_client.GetCodeBaseHost();
    return true;
}

// Needs the environment and world id in their final form, so it runs after the document has been
// read, or after the client has gone on without one. Callers enter STATE_LOADING only when it
// returns true.
bool ConfigDocument::FinishInitialization() {
    m_client.GetAssetLoader().GetAssets().m_loadStage = 0;
    if (m_client.GetSettings().m_modeWhere == int32_t(ModeWhere::LIVE.id)) {
        m_assetPortPrimary = 43594;
        m_assetPortSecondary = 443;
    } else {
        // Outside the live environment the ports depend on the world: world 301 gives 40301 and
        // 50301. In the live one they are fixed, whatever the world.
        m_assetPortPrimary = 40000 + m_client.GetSettings().m_worldId;
        m_assetPortSecondary = 50000 + m_client.GetSettings().m_worldId;
    }
    // On failure everything below is skipped, so no friend system is installed and the login is
    // not initialised.
    if (!m_client.GetAssetLoader().InitCaskRemoteLoaderOrEnd()) return false;
    m_client.GetWindowLayout().OnScaledUIQualityChanged();
    vd2lib::PlayerModel::CopyRecolourTables();
    vd2lib::PlayerModelUtil::InstallHeadModelSource();
    // The friend lists build their names in the namespace the document gave.
    m_client.GetSocialLists().SetFriendSystem(std::make_unique<FriendSystem>(m_client, m_nameSpace));
    m_client.GetLoginAttempt().InitLogin();
    // Made here rather than with the client, so that they start from what
    // this document set up; made again, they replace the earlier ones.
    m_client.GetAccountData().MakeObjTags();
    m_client.GetChatState().MakeHiscoresManager(m_client);
    // Comes last, once the asset loader, friend system, login, object tags and hiscores manager
    // have been set up.
    m_client.ClientGameInit();
    return true;
}

}  // namespace tvk::quellmark
