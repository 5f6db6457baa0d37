/*
 * Writes the raw sprite and metrics data of a named font to two new files in an export folder
 * under the user's folder, in builds without NDEBUG only. ExportpixfontGeneric checks the prefix,
 * looks up the name, fetches both packets and then has WriteNew create the files.
 */
#include "quellmark/torvik3/graphics/sprites/pixfont_export.h"

#ifndef NDEBUG

#include "hal/file/file.h"
#include "hal/paths/system_paths.h"
#include "logger/logger.h"
#include "quellmark/torvik3/cask/cask.h"
#include "quellmark/torvik3/graphics/sprites/pixloader.h"

namespace tvk::quellmark::graphics::pixloader {
namespace {

bool PlainName(const std::string& prefix) {
    if (prefix.empty() || prefix.find("..") != std::string::npos) return false;
    // A zero byte would end the path at c_str() and lose the suffix that follows the prefix.
    for (char c : prefix)
        if (c == '/' || c == '\\' || c == 0) return false;
    return true;
}

// Creates the file (never an existing one) and writes the packet's bytes from
// its position on.
bool WriteNew(const std::string& path, const torvik3::CaskPacket& bytes) {
    File file(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW);
    if (!file.isopen()) {
        LOG_WARN("Font export: cannot create %s (it may exist already)", path.c_str());
        return false;
    }
    const size_t n = size_t(bytes.GetSize() - bytes.GetPos());
    // The close must succeed too, since a write error may surface only then.
    return file.write(bytes.GetDataPtr() + bytes.GetPos(), n) == n && file.close();
}

}  // namespace

std::string GetFontExportFolder() {
    return std::string(static_cast<const char*>(SystemPaths::GetUserFolder())) + "/fontexport";
}

bool ExportpixfontGeneric(const std::string& prefix, torvik3::Cask& spriteArchive, torvik3::Cask& metricsArchive,
                          const char* name) {
    if (!PlainName(prefix)) {
        LOG_WARN("Font export: refused the prefix \"%s\" (a plain name is needed)", prefix.c_str());
        return false;
    }
    int group = -1, file = -1;
    if (!LookupNames(spriteArchive, name, "", group, file)) return false;
    torvik3::CaskPacketPtr sprites, metrics;
    if (spriteArchive.GetFile(sprites, group, file) != torvik3::StatusReady() || !sprites) return false;
    // Group and file were looked up in the sprite archive and are reused here, so both archives
    // must number their fonts alike.
    if (metricsArchive.GetFile(metrics, group, file) != torvik3::StatusReady() || !metrics) return false;
    const std::string folder = GetFontExportFolder();
    // Nothing touches the disk until both packets are in hand, so missing metrics leave no lone
    // sprite file.
    if (!Filename(folder).CreateDirectories()) return false;
    return WriteNew(folder + "/" + prefix + "_sprite.raw", *sprites) &&
           WriteNew(folder + "/" + prefix + "_metrics.raw", *metrics);
}

}  // namespace tvk::quellmark::graphics::pixloader

#endif
