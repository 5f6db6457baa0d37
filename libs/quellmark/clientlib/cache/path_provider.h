#pragma once
// Where a client keeps its files: the cache of a game, the home folder, the
// unique-identifier file, and the public and picture folders.
#include <string>

#include "hal/file/error.h"
#include "hal/file/filename.h"

namespace tvk::quellmark::torvik3 {

class PathProvider {
public:
    virtual ~PathProvider() = default;

    virtual Filename GetCacheLocation(const std::string& game, const std::string& subfolder, int storeId) = 0;
    virtual Filename GetHomeDirectory() = 0;
    virtual Filename GetUIDLocation(int storeId) = 0;
    // The home folder.
    virtual Filename GetPublicStorage();
    // The user's pictures folder.
    virtual Filename GetPictureStorage();
    // Writes text to public storage / name (parents created); outPath gets
    // the path. True when the file could be opened. A name that is absolute,
    // holds "..", or would reach outside public storage through a link is
    // refused (EINVAL or EACCES) and nothing is written.
    virtual bool WriteToPublicStorage(const std::string& name, Filename& outPath, const std::string& text,
                                      Error* error);
};

}  // namespace tvk::quellmark::torvik3
