#pragma once
// Development export of a font's raw sprite and metrics files, for looking
// at them with other tools. Debug builds only. The files go to the fixed
// folder "fontexport" in the user folder as "<prefix>_sprite.raw" and
// "<prefix>_metrics.raw"; the prefix is a plain name (no path separators, no
// ".."), and existing files are never overwritten.
#include <string>

namespace tvk::quellmark::torvik3 {
class Cask;
}

namespace tvk::quellmark::graphics::pixloader {

#ifndef NDEBUG
// The group called name and its file with the empty name, from both archives;
// false when either file is missing, the prefix is refused or a file cannot
// be written.
bool ExportpixfontGeneric(const std::string& prefix, torvik3::Cask& spriteArchive, torvik3::Cask& metricsArchive,
                          const char* name);
// The folder the export writes to.
std::string GetFontExportFolder();
#endif

}  // namespace tvk::quellmark::graphics::pixloader
