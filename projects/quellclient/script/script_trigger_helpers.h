#pragma once
// The keys of triggered scripts: a trigger's script is stored per subject,
// per category or once for every subject, each under a hash of 32-bit
// two's-complement arithmetic whose decimal text names the script's group
// in the client-script archive (negative hashes give names such as "-436").
#include <cstdint>
#include <cstdio>
#include <string>

namespace tvk::quellmark {

struct ScriptTriggerHelpers {
    static constexpr int32_t GetScriptHash(int32_t subject, int32_t trigger) {
        return static_cast<int32_t>((static_cast<uint32_t>(subject) << 8) + static_cast<uint32_t>(trigger));
    }
    static constexpr int32_t GetCategoryScriptHash(int32_t category, int32_t trigger) {
        return static_cast<int32_t>(static_cast<uint32_t>(trigger) - (static_cast<uint32_t>(category) << 8) - 768u);
    }
    static constexpr int32_t GetGlobalScriptHash(int32_t trigger) {
        return static_cast<int32_t>(static_cast<uint32_t>(trigger) - 512u);
    }
    static std::string HashToCaskGroupString(int32_t hash) {
        char text[16];
        std::snprintf(text, sizeof(text), "%i", hash);
        return text;
    }
};

}  // namespace tvk::quellmark
