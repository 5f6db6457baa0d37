#pragma once
// The permutation cache: one Shader per (effect list, type, vertex layout)
// key, built on the first request and shared by every key whose texts come
// out the same. Rebuilds from fresh library text one shader per frame,
// drops and remakes the programs on device loss, and carries the list of
// recently used permutations from one run of a build to the next
// ("PreloadList"), compiling them again one per frame.
#include <cstdint>
#include <ostream>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "bytepacking/packet.h"
#include "graphics/marrow7/materials/shaders/shader.h"
#include "tvl/shared_ptr.h"

namespace tvk {
class FileSystem;
class SystemSettings;
}  // namespace tvk

namespace tvk::graphics {

struct ShaderPermutation {
    uint8_t m_type = 0;
    EffectList m_effects;
    uint32_t m_declarationHash = 0;
    uint16_t m_secondsSinceLastUse = 0;
};

class ShaderManager {
public:
    static constexpr uint8_t PERMUTATION_FORMAT_VERSION = 64;
    static constexpr uint8_t PERMUTATION_BINARY_TYPE = 3;
    static constexpr size_t PERMUTATION_HEADER_SIZE = 14;
    static constexpr size_t PERMUTATION_RECORD_SIZE = 23;
    // Permutations unused for longer are not carried to the next run.
    static constexpr float MAX_SECONDS_SINCE_LAST_USE = 43200.0f;

    explicit ShaderManager(unsigned long capacity);
    ~ShaderManager();
    ShaderManager(const ShaderManager&) = delete;
    ShaderManager& operator=(const ShaderManager&) = delete;

    void Initialise(const EffectManager* effectManager) { m_effectManager = effectManager; }
    // Opens the "ShaderManager" store under the game mode's folder. A mode
    // name that could leave that folder is refused and nothing is opened.
    bool InitialisePreloadFromDisk(const SystemSettings* settings);
    bool InitialisePreloadFromDisk(const std::string& gameModeName);
    static bool IsSafeFolderName(const std::string& name);

    shared_ptr<Shader>& GetShader(ShaderType type, const EffectManager& effects, const EffectList& list,
                                  const render::VertexDeclaration* declaration, uint8_t compileFlags = 0,
                                  int pass = -1);
    static uint64_t Key(ShaderType type, const EffectList& list, uint32_t declarationHash);

    void MainLogic();
    void ReloadShadersFromSource(ShaderReloadMode mode);
    void CreateRenderingResources();
    void DestroyRenderingResources();
    void Clear();
    void Destroy();

    // Preload.
    void StartShaderPreload();
    bool UseDefaultPermutations();
    bool DeserialisePermutations(std::vector<ShaderPermutation>& list, Packet& packet) const;
    void PreloadShaders();
    bool IsPreloadingShaders() const { return m_preloading && m_preloadPosition < m_preloadList.size(); }
    void SerialisePermutations(Packet& packet) const;
    void SerialisePermutationsToString(std::ostream& stream) const;
    const std::vector<ShaderPermutation>& GetPreloadList() const { return m_preloadList; }
    // Hands a list read elsewhere to the preload, as the store's reply does.
    void AcceptPreloadData(const std::string& fileName, Packet& packet);

    // Statistics.
    std::set<const Shader*> GetUniqueShaders() const;
    unsigned CountShadersOfType(ShaderType type) const;
    unsigned CountShadersOfTypeUsingEffect(ShaderType type, EffectType effect) const;
    void AppendPermutationHTML(std::ostream& stream, ShaderType type, const EffectList& bits, bool hideUnused) const;
    static void AppendPermutationStr(std::string& out, const EffectList& bits, bool flag, const ShaderSource& source);
    uint32_t GetCreatedCount() const { return m_createdCount; }
    size_t GetCacheSize() const { return m_cache.size(); }
    // Distinct shaders behind the cache's permutations, and the permutations.
    uint32_t UniqueShaderCount() const;
    uint32_t CacheSize() const { return uint32_t(m_cache.size()); }
    size_t GetReloadQueueSize() const { return m_reloadQueue.size(); }

    static constexpr const char* PRELOAD_FILE_NAME = "PreloadList";
    static constexpr const char* PRELOAD_STORE_NAME = "ShaderManager";

private:
    using Entry = std::pair<uint64_t, shared_ptr<Shader>>;
    shared_ptr<Shader>& Find(uint64_t key);
    shared_ptr<Shader>& LoadShader(shared_ptr<Shader>& entry, ShaderType type, const EffectManager& effects,
                                   const EffectList& list, const render::VertexDeclaration* declaration,
                                   uint8_t compileFlags, int pass);

    std::vector<Entry> m_cache;
    std::vector<shared_ptr<Shader>> m_reloadQueue;
    uint32_t m_reloadPosition = 0;
    uint32_t m_createdCount = 0;
    bool m_preloading = false;
    std::vector<ShaderPermutation> m_preloadList;
    uint32_t m_preloadPosition = 0;
    std::string m_defaultPermutations;
    shared_ptr<FileSystem> m_preloadStore;
    const EffectManager* m_effectManager = nullptr;
};

}  // namespace tvk::graphics
