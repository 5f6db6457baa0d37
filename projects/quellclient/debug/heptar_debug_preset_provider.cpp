#include "quellclient/debug/heptar_debug_preset_provider.h"

#include <fcntl.h>
#include <sys/stat.h>

#include <algorithm>
#include <cassert>
#include <cstdint>
#include <ctime>

#include <json/writer.h>

#include "hal/file/file.h"
#include "hal/http/json_response.h"
#include "hal/paths/system_paths.h"
#include "logger/logger.h"
#include "quellclient/debug/heptar_preset_json.h"
#include "quellmark/clientlib/cache/vovo_vodur3_cache.h"

namespace tvk::quellmark {

namespace {

constexpr int64_t kNanosecondsPerSecond = 1000000000;

// Presets saved within one second must still list newest first, so the
// modification time is taken to the nanosecond.
int64_t ModifiedNanoseconds(const Filename& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtim.tv_sec) * kNanosecondsPerSecond + st.st_mtim.tv_nsec;
}

bool SetModifiedNanoseconds(const Filename& path, int64_t when) {
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1].tv_sec = static_cast<time_t>(when / kNanosecondsPerSecond);
    times[1].tv_nsec = static_cast<long>(when % kNanosecondsPerSecond);
    return utimensat(AT_FDCWD, path.c_str(), times, 0) == 0;
}

// The list's order is the files' modification times, but the file system
// stamps from a clock that ticks coarser than two saves in a row (the two
// defaults then tie, and a tie lists by name), and a file copied from a
// machine whose clock ran ahead is newer than anything saved now. So a save
// that is not strictly the newest file is stamped just past the newest one.
void StampNewest(const Filename& folder, const Filename& saved) {
    if (!saved.IsFile()) return;
    int64_t newest = 0;
    bool others = false;
    for (const Filename& path : folder.GetAllFiles()) {
        if (path == saved || !path.IsFile()) continue;
        const int64_t modified = ModifiedNanoseconds(path);
        newest = others ? std::max(newest, modified) : modified;
        others = true;
    }
    if (!others || ModifiedNanoseconds(saved) > newest) return;
    // A file system that keeps whole seconds drops the nanosecond step.
    for (const int64_t step : {int64_t(1), kNanosecondsPerSecond}) {
        if (SetModifiedNanoseconds(saved, newest + step) && ModifiedNanoseconds(saved) > newest) return;
    }
    LOG_WARN("Could not stamp preset file %s as the newest.", saved.c_str());
}

}  // namespace

Filename FileHeptarDebugPresetProvider::GetPresetDirectory() {
    return SystemPaths::GetDefaultUserFolder() / VovoVodur3Cache::GetQMRKCacheFolderName() / "gfx_presets";
}

FileHeptarDebugPresetProvider::FileHeptarDebugPresetProvider() : FileHeptarDebugPresetProvider(GetPresetDirectory()) {}

FileHeptarDebugPresetProvider::FileHeptarDebugPresetProvider(const Filename& folder)
    : m_presetLocation(folder.c_str()) {
    if (folder.IsDirectory()) {
        Reload();
    } else {
        Reset();
    }
}

std::string FileHeptarDebugPresetProvider::PresetName(size_t i) const {
    assert(i < PresetCount() && "Preset index out-of-bounds.");
    return m_presets[i].m_name;
}

HeptarDebugConfiguration FileHeptarDebugPresetProvider::PresetConfiguration(size_t i) const {
    assert(i < PresetCount() && "Preset index out-of-bounds.");
    return m_presets[i].m_configuration;
}

std::string FileHeptarDebugPresetProvider::PresetNameOf(const Filename& path) {
    const Filename file = path.GetFile();
    const std::string_view name(file.c_str(), file.size());
    const size_t dot = name.rfind('.');
    return std::string(dot == std::string_view::npos ? name : name.substr(0, dot));
}

Filename FileHeptarDebugPresetProvider::PresetFileOf(const Filename& folder, const std::string& name) {
    // The name is typed by the developer: separators become '-', so it can
    // only ever name a file directly in the folder ("..", once ".json" is
    // added, is just an odd file name there).
    const fixed_string<260> safe = Filename::SanitiseFileName(fixed_string<260>(name.c_str(), name.size()));
    return folder / (Filename(safe) + ".json");
}

void FileHeptarDebugPresetProvider::Reload() {
    m_presets.clear();
    const Filename folder(m_presetLocation);
    if (!folder.IsDirectory()) return;
    std::vector<std::pair<int64_t, Filename>> files;
    for (const Filename& path : folder.GetAllFiles()) {
        if (path.IsFile()) files.emplace_back(ModifiedNanoseconds(path), path);
    }
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) {
        if (a.first != b.first) return a.first > b.first;
        return std::string_view(a.second.c_str()) < std::string_view(b.second.c_str());
    });
    for (const auto& [modified, path] : files) {
        if (!AddPreset(path)) LOG_WARN("Could not load preset file %s", path.c_str());
    }
}

bool FileHeptarDebugPresetProvider::AddPreset(const Filename& path) {
    File file(path, File::READONLY_OPEN_MODE);
    if (!file.isopen()) return false;
    const int64_t length = file.length();
    if (length < 0) return false;
    std::string text(static_cast<size_t>(length), '\0');
    if (length > 0 && file.read(text.data(), text.size()) != text.size()) return false;
    // Parsed through the guarded entry point: the reader aborts the process
    // on a document nested deep enough, and these files are hand-editable.
    Json::Value root;
    std::string errors;
    if (!http::ParseJSONText(text.data(), text.data() + text.size(), root, errors)) return false;
    HeptarDebugPreset preset;
    preset.m_path = path;
    preset.m_name = PresetNameOf(path);
    JsonDeserialize(root, preset.m_configuration);
    m_presets.push_back(std::move(preset));
    return true;
}

void FileHeptarDebugPresetProvider::SavePreset(const std::string& name, const HeptarDebugConfiguration& configuration) {
    const Filename folder(m_presetLocation);
    if (!folder.IsDirectory() && !folder.CreateDirectories()) {
        LOG_WARN("Could not create preset file directory to save %s.", name.c_str());
    }
    const std::string text = Json::StyledWriter().write(JsonSerialize(configuration));
    const Filename path = PresetFileOf(folder, name);
    File file(path, File::TEXT_CREATE_MODE);
    if (!file.isopen() || file.write(text) != text.size()) {
        LOG_WARN("Could not write preset file %s.", name.c_str());
    }
    file.close();
    StampNewest(folder, path);
    Reload();
}

void FileHeptarDebugPresetProvider::DeletePreset(size_t i) {
    assert(i < PresetCount() && "Preset index out-of-bounds.");
    if (!m_presets[i].m_path.RemoveFile()) LOG_WARN("Could not delete preset file %s.", m_presets[i].m_name.c_str());
    Reload();
}

void FileHeptarDebugPresetProvider::Reset() {
    const Filename folder(m_presetLocation);
    if (folder.IsDirectory()) {
        for (const Filename& path : folder.GetAllFiles()) {
            if (!path.RemoveFile()) {
                LOG_WARN("Could not clear preset directory");
                break;
            }
        }
    }
    WriteDefaultPresets();
    Reload();
}

HeptarDebugConfiguration FileHeptarDebugPresetProvider::FakeSDPreset() {
    HeptarDebugConfiguration preset;
    preset.m_effects = {{"Discretized luminance", true},
                        {"Per-model lighting", true},
                        {"SSAO", false},
                        {"Sun shadows", false},
                        {"Transitions", false}};
    return preset;
}

HeptarDebugConfiguration FileHeptarDebugPresetProvider::FullHDPreset() {
    HeptarDebugConfiguration preset;
    preset.m_effects = {{"Discretized luminance", false},
                        {"Per-model lighting", false},
                        {"SSAO", true},
                        {"Sun shadows", true},
                        {"Transitions", true}};
    preset.m_terrainBlend = true;
    preset.m_ssaoMode = tvk::graphics::SSAOPass::MODE_HBAO;
    preset.m_ssao.m_radius = 62.5f;
    preset.m_ssao.m_alchemyRadius = 4.0f;
    return preset;
}

void FileHeptarDebugPresetProvider::WriteDefaultPresets() {
    SavePreset("Fake SD", FakeSDPreset());
    SavePreset("Full HD", FullHDPreset());
}

}  // namespace tvk::quellmark
