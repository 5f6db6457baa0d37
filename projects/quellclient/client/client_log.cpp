// This run's log file and the build information text.
#include "hal/hardware/hardware_info.h"
#include "hal/paths/system_paths.h"
#include "hal/time/date_tools.h"
#include "logger/logger.h"
#include "quellclient/client/client.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"
#include "quellmark/clientlib/log/log_file_sink.h"
#include "tvl/fixed_string.h"

#include <sys/time.h>

namespace tvk::quellmark {

namespace {

// Gives each run a log file of its own and renders server, client and operating system details as
// one text with <br> line breaks. The log sink is a member that outlives the call: the first reset
// creates and registers it, and later resets only point it at another file.
constexpr int CLIENT_VERSION_MAJOR = 216;
constexpr int CLIENT_VERSION_MINOR = 1;
constexpr const char* BUILD_TYPE = "RELEASE";

}  // namespace

Filename Client::GetLogFileDirectory() {
    return SystemPaths::GetDefaultUserFolder() / VovoVodur3Cache::GetQMRKCacheFolderName() / LOG_FILE_DIR;
}

// Can be called again: the null check keeps a second sink from being added to the default logger,
// which would otherwise receive each message twice.
void Client::ResetAndStoreLogFile() {
    if (!m_logFileSink) {
        m_logFileSink = make_shared<LogFileSink>();
        logger::default_logger().AddSink(m_logFileSink);
    }
    // The second of the start and its milliseconds: runs started in the
    // same second get their own files.
    timeval now {};
    gettimeofday(&now, nullptr);
    fixed_string<64> stamp;
    // Dividing microseconds by 1000 gives 0 to 999, and the padding keeps the width fixed: 7250
    // becomes "-007".
    stamp.sprintf("%s-%03d", datetools::GetLocalDateAndTimeWithDashes().c_str(), static_cast<int>(now.tv_usec / 1000));
    const Filename folder = GetLogFileDirectory();
    const Filename file = LogFileSink::ChooseLogFile(folder, stamp.c_str());
    // With no file chosen, the sink stays registered and keeps whatever target it had.
    if (file.IsEmpty()) return;
    LOG_INFO("LOG FILE - FilePath=%s", file.c_str());
    m_logFileSink->SetLogFile(file);
}

std::string Client::GetBuildInfoPrettyPrint() const {
    fixed_string<1024> server;
    server.sprintf(
        "content mode: %s<br>engine mode: %s<br>account type: %s<br>where: %s<br>version: %s<br>content dir: "
        "%s<br>branch: %s<br>commit hash: %s<br>node: %d",
        constants::ContentModeInternalName(m_settings.m_contentMode), constants::EngineModeInternalName(m_configDocument.m_engineMode),
        m_settings.m_membersWorld ? "members" : "free", m_settings.GetModeWhere().name, m_configDocument.m_serverVersion.c_str(), m_configDocument.m_serverContentDir.c_str(),
        m_configDocument.m_serverBranch.c_str(), m_configDocument.m_serverCommitHash.c_str(), m_settings.m_worldId);
    fixed_string<512> client;
    client.sprintf("version: %d.%d<br>branch: %s<br>commit hash: %s<br>build type: %s", CLIENT_VERSION_MAJOR,
                   CLIENT_VERSION_MINOR, m_gitBranchName, m_gitCommitHash, BUILD_TYPE);
    // These defaults are printed when the hardware information is absent or still initialising,
    // giving "version: 0.0 build 0". The name line doesn't use kind; it comes from GetOSName().
    hardware::OperatingSystem kind = hardware::OS_UNKNOWN;
    int32_t major = 0;
    int32_t minor = 0;
    int32_t build = 0;
    if (hardware::HardwareInfo* info = hardware::HardwareInfo::InstancePtr(); info != nullptr && info->IsInitComplete()) {
        info->GetOSVersionAndBuild(kind, major, minor, build);
    }
    fixed_string<256> system;
    system.sprintf("name: %s<br>version: %d.%d build %d", GetOSName().c_str(), major, minor, build);
    // Sized for the three parts together: 1024 + 512 + 256 is 1792, and the headings add 51
    // characters.
    fixed_string<2048> text;
    text.sprintf("Server:<br>%s<br>Client:<br>%s<br>Operating System:<br>%s", server.c_str(), client.c_str(),
                 system.c_str());
    return std::string(text.c_str());
}

}  // namespace tvk::quellmark
