#include "quellclient/worldmap/worldmap_loader.h"

#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::worldmap {

namespace {

// A file the ready index does not list counts as there, so an area without a
// composite map or labels still finishes loading instead of waiting forever.
bool Available(torvik3::Cask& archive, const std::string& group, const std::string& file) {
    if (!archive.GetIndexIsReady()) return false;
    if (!archive.GetDoesFileExist(group.c_str(), file.c_str())) return true;
    return archive.RequestDownload(group.c_str(), file.c_str());
}

}  // namespace

void WorldmapLoader::SwitchMapArea(const std::string& name) {
    if (name.empty() || name == m_name) return;
    m_name = name;
    m_progress = 0;
    m_loadComplete = false;
    Load();
}

int32_t WorldmapLoader::Load() {
    if (m_details == nullptr || m_name.empty()) return m_progress;
    if (m_progress <= 32) {
        if (!Available(*m_details, "compositemap", m_name)) return m_progress;
        m_progress = 33;
    }
    if (m_progress == 33) {
        if (m_details->GetDoesFileExist("compositemap", m_name.c_str()) &&
            !Available(*m_details, "compositetexture", m_name))
            return m_progress;
        m_progress = 66;
    }
    if (m_progress == 66) {
        if (!Available(*m_details, m_name, "labels")) return m_progress;
        m_progress = 100;
        m_loadComplete = true;
    }
    return m_progress;
}

}  // namespace tvk::quellmark::worldmap
