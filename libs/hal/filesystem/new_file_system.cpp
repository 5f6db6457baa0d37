// NewFileSystem lives apart from the rest of the class so that programs which
// never create a file system by name do not need the SQLite-backed kind.
#include "hal/filesystem/file_system.h"

namespace tvk {

namespace filesystem {
// Made by the SQLite-backed kind.
shared_ptr<FileSystem> CreateSQLiteFileSystem(const Filename& name, int scope, const std::string& subFolder,
                                              bool settingsStyle);
}  // namespace filesystem

shared_ptr<FileSystem> FileSystem::NewFileSystem(const Filename& name, int scope, const std::string& subFolder,
                                                 bool settingsStyle) {
    return FindOrCreateFileSystem(name, scope, subFolder, settingsStyle, &filesystem::CreateSQLiteFileSystem);
}

}  // namespace tvk
