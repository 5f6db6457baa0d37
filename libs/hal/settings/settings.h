#pragma once
// A small persistent key/value store for one named group of values, every
// value kept as text. The group loads in the background when the store is
// made; reads and writes are served on the main thread from memory, and
// every change is written back at once. The first access waits (at most
// 3000 ms) for the group to arrive.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <unordered_set>

#include "hal/filesystem/file_system.h"
#include "hal/settings/system_settings.h"
#include "tvl/fixed_string.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class Settings {
public:
    enum Scope : int32_t { GLOBAL = 0, USER = 1 };
    static constexpr size_t MAX_STORAGE_KEY_LENGTH = 15;
    static constexpr uint64_t MAX_WAIT_MS = 3000;

    using OnReadyCallback = std::function<void(Settings*)>;

    Settings(const SystemSettings* systemSettings, Scope scope, const char* storageKey,
             OnReadyCallback onReady = {});
    // `text` has no effect.
    Settings(const char* softwareName, const char* folder, const char* text, Scope scope, const char* storageKey,
             OnReadyCallback onReady, bool softwareNameAsPath);
    Settings(const char* softwareName, const char* folder, const char* text, Scope scope, const char* storageKey,
             bool softwareNameAsPath);
    // A store made with an OnReady callback must have been read by now.
    ~Settings();
    Settings(const Settings&) = delete;
    Settings& operator=(const Settings&) = delete;

    // "Settings" (user scope) or "GlobalSettings", with "-" and the software
    // name when asked for.
    static std::string GetDatabaseName(const char* softwareName, Scope scope, bool softwareNameAsPath);

    void StartLoadingSettings();
    void WaitForSettingsToBeReady();
    // Main thread: waits for the group as a first read does, up to
    // MAX_WAIT_MS, without the read's line about the wait; the milliseconds
    // waited (IsRead tells whether it came).
    uint64_t WaitUntilRead();
    bool IsRead() const { return m_SettingsRead; }
    const char* GetStorageKey() const { return m_storageKey.c_str(); }
    const shared_ptr<FileSystem>& GetFileSystem() const { return m_pFileSystem; }

    // ---- Reads (each first waits for the group) ----
    bool GetInteger64Impl(int64_t& out, const char* key);
    bool GetIntegerImpl(int& out, const char* key);
    bool GetDoubleImpl(double& out, const char* key);
    size_t GetStringSize(const char* key);
    // Missing key: length 0 and false. A buffer of `length` bytes too small
    // for the value and its terminator: false with the value's length.
    bool GetStringImpl(char* buffer, size_t& length, const char* key);

    // ---- Writes (each first waits; an unchanged text writes nothing) ----
    bool SetInteger64Impl(const char* key, int64_t value);
    bool SetIntegerImpl(const char* key, int value);
    bool SetDoubleImpl(const char* key, double value);
    bool SetStringImpl(const char* key, const char* text, size_t length);
    // Queues the key's value (or its deletion when it has none).
    void SaveSetting(const char* key);

    // ---- Typed front-ends ----
    bool GetValue(std::string& out, const char* key);
    bool SetValue(const char* key, const std::string& value) {
        return SetStringImpl(key, value.data(), value.size());
    }
    template <class T>
        requires std::is_integral_v<T>
    bool GetValue(T& out, const char* key) {
        int64_t value = 0;
        if (!GetInteger64Impl(value, key)) return false;
        out = static_cast<T>(value);
        return true;
    }
    template <class T>
        requires std::is_integral_v<T>
    bool SetValue(const char* key, T value) {
        return SetInteger64Impl(key, static_cast<int64_t>(value));
    }
    template <class T>
        requires std::is_integral_v<T>
    T GetValueWithDefault(const char* key, T defaultValue) {
        T value = defaultValue;
        return GetValue(value, key) ? value : defaultValue;
    }

    // The value texts: decimal integers, and doubles as "%lf" without
    // trailing zeros (2.0 is "2", 0.25 is "0.25").
    static std::string FormatInteger(int64_t value);
    static std::string FormatDouble(double value);

private:
    // SaveSetting with the key's value already found (null: the key is gone).
    void SaveSetting(const char* key, const std::string* value);
    // What the file system's callbacks reach the store through; cleared when
    // the store goes, so that late answers are dropped.
    struct Link {
        Settings* m_owner = nullptr;
    };

    void WaitForSettingsToBeReadyImpl();
    bool SetText(const char* key, const std::string& text);
    void OnValueLoaded(const Filename& name, const filesystem::DataArray& bytes);
    void OnLoadFinished();
    const std::string* Find(const char* key) const;

    Scope m_scope;
    fixed_string<MAX_STORAGE_KEY_LENGTH> m_storageKey;
    shared_ptr<FileSystem> m_pFileSystem;
    std::unordered_map<std::string, std::string> m_values;
    bool m_SettingsRead = false;
    OnReadyCallback m_OnReady;
    shared_ptr<Link> m_link;
    // Keys changed before the group arrived: a late load must not undo them.
    std::unordered_set<std::string> m_changedBeforeRead;
};

}  // namespace tvk
