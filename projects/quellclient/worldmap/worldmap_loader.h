#pragma once
// Brings in an area's map files in three steps: its composite map, then its
// composite texture when there is a composite map, then its labels. Each
// Load asks the archive again, so the progress moves as groups arrive.
#include <cstdint>
#include <string>

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::worldmap {

class WorldmapLoader {
public:
    explicit WorldmapLoader(torvik3::Cask* details) : m_details(details) {}

    void SwitchMapArea(const std::string& name);
    int32_t Load();
    bool IsLoadComplete() const { return m_loadComplete; }
    int32_t GetProgress() const { return m_progress; }

private:
    std::string m_name;
    torvik3::Cask* m_details;
    int32_t m_progress = 0;
    bool m_loadComplete = false;
};

}  // namespace tvk::quellmark::worldmap
