/*
 * Keeps a group of text values in a map that an asynchronous file-system read fills and every
 * write goes through. The constructor starts the read, whose callbacks reach the store through a
 * shared link and end in OnLoadFinished(). Getters and setters first wait for that point by
 * servicing the file system themselves. Typed setters turn their value into text and meet in
 * SetText(), which updates the map before queueing the file write, so later reads see the new
 * value without waiting for the disk.
 */
#include "hal/settings/settings.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <utility>

#include "core/assert.h"
#include "hal/thread/this_thread.h"
#include "logger/logger.h"

namespace tvk {

namespace {

// Arrives in place of a key name to tell the read callback that the group is complete.
constexpr const char* END_OF_GROUP = "--end--";

// Uses the steady clock, so a change of the wall clock cannot stretch or cut short a wait; only
// differences between two results mean anything.
uint64_t NowMS() {
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
}

}  // namespace

Settings::Settings(const SystemSettings* systemSettings, Scope scope, const char* storageKey, OnReadyCallback onReady)
    : Settings(systemSettings->GetSoftwareName().c_str(), systemSettings->GetModeGame().displayName, "", scope,
               storageKey, std::move(onReady), systemSettings->GetSoftwareNameAsSettingPath()) {}

Settings::Settings(const char* softwareName, const char* folder, const char* text, Scope scope,
                   const char* storageKey, bool softwareNameAsPath)
    : Settings(softwareName, folder, text, scope, storageKey, OnReadyCallback(), softwareNameAsPath) {}

Settings::Settings(const char* softwareName, const char* folder, const char* /*text*/, Scope scope,
                   const char* storageKey, OnReadyCallback onReady, bool softwareNameAsPath)
    : m_scope(scope), m_storageKey(storageKey), m_OnReady(std::move(onReady)) {
    using std::strlen;
    TVK_ASSERT(strlen(storageKey) <= 15);
    const std::string name = GetDatabaseName(softwareName, scope, softwareNameAsPath);
    m_pFileSystem = FileSystem::NewFileSystem(name, scope == USER ? FileSystem::USER_FOLDER : FileSystem::CACHE_FOLDER,
                                              folder != nullptr ? folder : "", true);
    TVK_ASSERT(m_pFileSystem->IsSettingsStyle());
    // The link must be in place before loading starts: the callbacks hold only a weak pointer to
    // it, and with an empty one every answer would be dropped and the store would never count as
    // read.
    m_link = make_shared<Link>();
    m_link->m_owner = this;
    StartLoadingSettings();
}

Settings::~Settings() {
    TVK_ASSERT_MSG(m_SettingsRead || !m_OnReady,
                   "Settings called with OnReady function, but is exiting scope before ready");
    // Cleared before the file system is released, so a callback that runs during or after the
    // release finds no owner, even if it has already locked the link.
    m_link->m_owner = nullptr;
    m_pFileSystem.reset();
}

std::string Settings::GetDatabaseName(const char* softwareName, Scope scope, bool softwareNameAsPath) {
    std::string name = scope == USER ? "Settings" : "GlobalSettings";
    if (softwareNameAsPath) {
        name += "-";
        name += softwareName != nullptr ? softwareName : "";
    }
    return name;
}

// ---- Loading ----

void Settings::StartLoadingSettings() {
    weak_ptr<Link> link = m_link;
    m_pFileSystem->ReadFile(
        Filename(m_storageKey.c_str()) / "*",
        [link](const Filename& name, filesystem::DataArray bytes) {
            shared_ptr<Link> alive = link.lock();
            if (!alive || alive->m_owner == nullptr) return;  // the store has gone
            if (name == END_OF_GROUP) {
                alive->m_owner->OnLoadFinished();
            } else {
                alive->m_owner->OnValueLoaded(name, bytes);
            }
        },
        [link](const Filename&, int, const char*) {
            // No table yet (or an unreadable one): the store starts empty.
            shared_ptr<Link> alive = link.lock();
            // A failed read also finishes the load; otherwise each access would wait out the full
            // MAX_WAIT_MS.
            if (alive && alive->m_owner != nullptr) alive->m_owner->OnLoadFinished();
        });
}

void Settings::OnValueLoaded(const Filename& name, const filesystem::DataArray& bytes) {
    TVK_ASSERT(this_thread::IsMainThread());
    std::string key(name.c_str(), name.size());
    // A value written while the load was on its way is newer than the one
    // that was read.
    if (m_changedBeforeRead.count(key) != 0) return;
    m_values[std::move(key)] = std::string(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void Settings::OnLoadFinished() {
    // A second finish is ignored, so the ready callback runs at most once. The flag is set before
    // that call, which lets the callback use the getters and setters without waiting.
    if (m_SettingsRead) return;
    m_SettingsRead = true;
    m_changedBeforeRead.clear();
    if (m_OnReady) m_OnReady(this);
}

void Settings::WaitForSettingsToBeReady() {
    if (m_SettingsRead) return;
    WaitForSettingsToBeReadyImpl();
}

// When the wait runs out m_SettingsRead is still false: the caller goes on with whatever m_values
// holds, and the next access waits again.
void Settings::WaitForSettingsToBeReadyImpl() {
    TVK_ASSERT(!m_SettingsRead);
    const uint64_t waited = WaitUntilRead();
    LOG_WARN("Settings: Main thread waited for %llums for %s", static_cast<unsigned long long>(waited),
             m_storageKey.c_str());
}

uint64_t Settings::WaitUntilRead() {
    TVK_ASSERT(this_thread::IsMainThread());
    const uint64_t start = NowMS();
    uint64_t waited = 0;
    // Servicing the file system here lets the load's callbacks run while the main thread is held
    // up. The limit is checked between passes, so one long pass can exceed it.
    while (!m_SettingsRead && waited < MAX_WAIT_MS) {
        FileSystem::Service();
        if (m_SettingsRead) break;
        // The answer normally comes within a millisecond or two: spin that
        // long, then stop burning the core.
        if (waited < 2) {
            std::this_thread::yield();
        } else {
            this_thread::Sleep(1);
        }
        waited = NowMS() - start;
    }
    return NowMS() - start;
}

// ---- Reads ----

const std::string* Settings::Find(const char* key) const {
    // The result points into m_values. Later insertions leave it valid, because unordered_map does
    // not move its elements, but a new text for the same key shows through it.
    const auto it = m_values.find(key);
    return it != m_values.end() ? &it->second : nullptr;
}

bool Settings::GetInteger64Impl(int64_t& out, const char* key) {
    WaitForSettingsToBeReady();
    const std::string* value = Find(key);
    if (value == nullptr) return false;
    // Text that does not start with a number reads as 0 and still counts as found. When the key is
    // missing, out is left untouched.
    out = std::strtoll(value->c_str(), nullptr, 10);
    return true;
}

bool Settings::GetIntegerImpl(int& out, const char* key) {
    int64_t value = 0;
    if (!GetInteger64Impl(value, key)) return false;
    out = static_cast<int>(value);
    return true;
}

bool Settings::GetDoubleImpl(double& out, const char* key) {
    WaitForSettingsToBeReady();
    const std::string* value = Find(key);
    if (value == nullptr) return false;
    out = std::strtod(value->c_str(), nullptr);
    return true;
}

size_t Settings::GetStringSize(const char* key) {
    WaitForSettingsToBeReady();
    const std::string* value = Find(key);
    return value != nullptr ? value->size() : 0;
}

bool Settings::GetStringImpl(char* buffer, size_t& length, const char* key) {
    WaitForSettingsToBeReady();
    const std::string* value = Find(key);
    if (value == nullptr) {
        length = 0;
        return false;
    }
    // On entry length is the buffer's capacity, on return the value's size. The terminator needs
    // one more byte, so "abc" fits in 4 bytes, while with 3 the call fails and reports 3.
    const size_t capacity = length;
    length = value->size();
    if (length >= capacity) return false;
    std::memcpy(buffer, value->data(), length);
    buffer[length] = '\0';
    return true;
}

bool Settings::GetValue(std::string& out, const char* key) {
    const size_t size = GetStringSize(key);
    // A missing key and an empty value give the same result here: false and an empty string.
    if (size == 0) {
        out.clear();
        return false;
    }
    // The extra byte is for the terminator that GetStringImpl() writes: "abc" is read into 4 bytes
    // and then cut back to 3.
    out.resize(size + 1);
    size_t length = out.size();
    const bool ok = GetStringImpl(out.data(), length, key);
    out.resize(ok ? length : 0);
    return ok;
}

// ---- Writes ----

std::string Settings::FormatInteger(int64_t value) {
    // The longest result, "-9223372036854775808", takes 20 characters and the terminator.
    char text[32];
    std::snprintf(text, sizeof(text), "%lld", static_cast<long long>(value));
    return text;
}

std::string Settings::FormatDouble(double value) {
    // Large enough for the widest double: 309 digits before the point, six after it, the point, a
    // sign and the terminator.
    char text[512];
    std::snprintf(text, sizeof(text), "%lf", value);
    std::string result(text);
    // Zeros are stripped only when there is a point, and stripping stops at it, so "100.000000"
    // becomes "100" and not "1". With six decimals printed, 0.0000001 is stored as "0".
    if (result.find('.') != std::string::npos) {
        while (!result.empty() && result.back() == '0') result.pop_back();
        if (!result.empty() && result.back() == '.') result.pop_back();
    }
    return result;
}

// Returns true even if the file write later fails, since that failure is only logged. A key that
// does not exist yet is stored and written even when its text is empty.
bool Settings::SetText(const char* key, const std::string& text) {
    WaitForSettingsToBeReady();
    const std::string* current = Find(key);
    if (current != nullptr && *current == text) return true;
    std::string& stored = m_values[key];
    stored = text;
    // Still unread at this point means the wait ran out; noting the key makes OnValueLoaded() keep
    // this text when the older one arrives.
    if (!m_SettingsRead) m_changedBeforeRead.insert(key);
    SaveSetting(key, &stored);
    return true;
}

bool Settings::SetInteger64Impl(const char* key, int64_t value) { return SetText(key, FormatInteger(value)); }

bool Settings::SetIntegerImpl(const char* key, int value) { return SetText(key, FormatInteger(value)); }

bool Settings::SetDoubleImpl(const char* key, double value) { return SetText(key, FormatDouble(value)); }

bool Settings::SetStringImpl(const char* key, const char* text, size_t length) {
    // A null text is stored as an empty value whatever the length says.
    return SetText(key, std::string(text != nullptr ? text : "", text != nullptr ? length : 0));
}

// Does not wait for the load, so it acts on what m_values holds at the moment of the call.
void Settings::SaveSetting(const char* key) { SaveSetting(key, Find(key)); }

void Settings::SaveSetting(const char* key, const std::string* value) {
    TVK_ASSERT(this_thread::IsMainThread());
    const Filename file = Filename(m_storageKey.c_str()) / key;
    if (value == nullptr) {
        m_pFileSystem->DeleteFile(file, {}, {});
        return;
    }
    filesystem::DataArray bytes(value->size());
    // An empty value still gets a file of zero bytes; only a null pointer deletes. The copy is
    // skipped for it because data() of an empty array may be null, which memcpy does not allow
    // even for zero bytes.
    if (!value->empty()) std::memcpy(bytes.data(), value->data(), value->size());
    // The failure report carries its own copy of the storage key: the store
    // may be gone by then. The file's name comes with the report.
    const std::string storageKey(m_storageKey.c_str());
    m_pFileSystem->WriteFile(file, std::move(bytes), false, {},
                             [storageKey](const Filename& name, int code, const char* text) {
                                 LOG_WARN("Failed to save %s settings to %s (%d: %s)", storageKey.c_str(),
                                          name.c_str(), code, text);
                             });
}

}  // namespace tvk
