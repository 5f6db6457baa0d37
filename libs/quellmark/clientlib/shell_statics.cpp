// The shell library's start-up data, kept in one file so that it is built in
// a fixed order: the error-report record first (anything after it may
// report), then the preference key names, the game shell's statics and the
// per-user file statics.
#include "quellmark/clientlib/app/application_context.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/clientlib/error/quellmark_client_error.h"
#include "quellmark/clientlib/javapal/radi_zeved.h"

#ifndef TVK_TRUSTED_WEB_DOMAIN_1
#define TVK_TRUSTED_WEB_DOMAIN_1 ""
#endif
#ifndef TVK_TRUSTED_WEB_DOMAIN_2
#define TVK_TRUSTED_WEB_DOMAIN_2 ""
#endif

namespace tvk::quellmark {

QuellmarkClientError g_quellmarkClientError;

const std::string ApplicationContext::MEMBERS_PREFERENCE_KEY = "fhtagn";
const std::string ApplicationContext::DISPLAYNAME_KEY = "name";
const std::string ApplicationContext::AUTHENTICATOR_HASH = "wgahnagl";
const std::string ApplicationContext::IOS_DATA_DOWNLOAD_PROMPT_ACCEPTED = "phnglui";
const std::string ApplicationContext::UIDFileName = "random.dat";

}  // namespace tvk::quellmark

namespace tvk::quellmark::javapal {

int32_t RadiZeved::m_sWid = 0;
int32_t RadiZeved::m_sHei = 0;
std::string RadiZeved::m_osName;
shared_ptr<ApplicationContext> RadiZeved::m_pApplicationContext;
std::array<std::string, 2> RadiZeved::m_trustedDomains = {TVK_TRUSTED_WEB_DOMAIN_1, TVK_TRUSTED_WEB_DOMAIN_2};
std::atomic<int64_t> RadiZeved::m_killTime {0};
int32_t RadiZeved::m_updateCount = 0;
int64_t RadiZeved::m_lastGameLoopTimeMillis = 0;
std::array<int64_t, RadiZeved::DRAW_TIME_RING> RadiZeved::m_drawTime {};
int32_t RadiZeved::m_drawPos = 0;
int32_t RadiZeved::m_fps = 0;
std::atomic<bool> RadiZeved::m_focusIn {true};
bool RadiZeved::m_focus = true;
bool RadiZeved::m_forceCrashQueued = false;

}  // namespace tvk::quellmark::javapal

namespace tvk::quellmark {

std::string VovoVodur3Cache::m_osName;
std::string VovoVodur3Cache::m_osNameRaw;
std::string VovoVodur3Cache::m_accountId;
Filename VovoVodur3Cache::m_homeDirectory;
Filename VovoVodur3Cache::m_cacheDirectory;
Filename VovoVodur3Cache::m_publicDirectory;
std::unique_ptr<File> VovoVodur3Cache::m_uidDat;
int32_t VovoVodur3Cache::m_historicCacheId = 0;
int32_t VovoVodur3Cache::m_archiveCount = 0;

}  // namespace tvk::quellmark
