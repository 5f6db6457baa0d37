#pragma once
// The named presets of the version-7 settings window: an interface the
// window lists, applies, saves and deletes through, and the implementation
// that keeps one JSON file per preset in "gfx_presets" of the product's cache
// folder in the user's data. The list mirrors the folder, newest file first,
// and is rebuilt after every change; a saved file is stamped newer than every
// other, so it lists first even where the file clock ties two saves.
#include <cstddef>
#include <string>
#include <vector>

#include "hal/file/filename.h"
#include "quellclient/debug/heptar_debug_configuration.h"

namespace tvk::quellmark {

class HeptarDebugPresetProvider {
public:
    virtual ~HeptarDebugPresetProvider() = default;

    virtual std::string PresetLocation() const = 0;
    virtual size_t PresetCount() const = 0;
    virtual std::string PresetName(size_t i) const = 0;
    virtual HeptarDebugConfiguration PresetConfiguration(size_t i) const = 0;
    virtual void Reload() = 0;
    // Every preset removed and the default ones written again.
    virtual void Reset() = 0;
    // The typed name becomes the file name: anything that would leave the
    // folder is replaced.
    virtual void SavePreset(const std::string& name, const HeptarDebugConfiguration& configuration) = 0;
    virtual void DeletePreset(size_t i) = 0;
};

class FileHeptarDebugPresetProvider final : public HeptarDebugPresetProvider {
public:
    struct HeptarDebugPreset {
        HeptarDebugConfiguration m_configuration;
        Filename m_path;
        std::string m_name;
    };

    // The user folder, the product's cache folder name, "gfx_presets".
    static Filename GetPresetDirectory();
    // The default folder's presets, created with the defaults when missing.
    FileHeptarDebugPresetProvider();
    // Tests and tools point it at a folder of their own.
    explicit FileHeptarDebugPresetProvider(const Filename& folder);

    std::string PresetLocation() const override { return m_presetLocation; }
    size_t PresetCount() const override { return m_presets.size(); }
    std::string PresetName(size_t i) const override;
    HeptarDebugConfiguration PresetConfiguration(size_t i) const override;
    void Reload() override;
    void Reset() override;
    void SavePreset(const std::string& name, const HeptarDebugConfiguration& configuration) override;
    void DeletePreset(size_t i) override;

    // The name a preset file lists under: its file name up to the last ".".
    static std::string PresetNameOf(const Filename& path);
    // The file a typed name is saved to, always directly inside folder.
    static Filename PresetFileOf(const Filename& folder, const std::string& name);
    // The two presets written into a new or reset folder.
    static HeptarDebugConfiguration FakeSDPreset();
    static HeptarDebugConfiguration FullHDPreset();

private:
    bool AddPreset(const Filename& path);
    void WriteDefaultPresets();

    std::vector<HeptarDebugPreset> m_presets;
    std::string m_presetLocation;
};

}  // namespace tvk::quellmark
