#pragma once
// Key-value metadata attached to crash and error reports. This platform
// attaches none: every call is accepted and dropped.
#include <cstdint>
#include <string>

namespace tvk {

// Keys the program sets; the render device fills 17 to 22 while it starts.
enum MetaDataKey : int32_t {
    METADATA_GL_VERSION = 17,
    METADATA_GL_MAJOR_VERSION = 18,
    METADATA_GL_MINOR_VERSION = 19,
    METADATA_GL_VENDOR = 20,
    METADATA_GL_RENDERER = 21,
    METADATA_GL_DEFERRED_CONTEXT = 22,
};

class MetaData {
public:
    static void SetKeyValue(MetaDataKey key, const char* format, ...) __attribute__((format(printf, 2, 3))) {
        (void)key;
        (void)format;
    }
    static void SetKeyValue(MetaDataKey key, const std::string& value) { (void)key, (void)value; }
    static void SetKeyValue(MetaDataKey key, int value) { (void)key, (void)value; }
    static void SetKeyValue(MetaDataKey key, long value) { (void)key, (void)value; }
    static void SetKeyValue(MetaDataKey key, float value) { (void)key, (void)value; }
    static void SetKeyValue(MetaDataKey key, double value) { (void)key, (void)value; }
    static void SetKeyValue(MetaDataKey key, bool value) { (void)key, (void)value; }
    static void AddLog(const char* format, ...) __attribute__((format(printf, 1, 2))) { (void)format; }
    static void AddLog(const std::string& text) { (void)text; }
    static void SetUserID(const std::string& id) { (void)id; }
};

}  // namespace tvk
