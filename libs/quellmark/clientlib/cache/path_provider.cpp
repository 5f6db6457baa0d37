#include "quellmark/clientlib/cache/path_provider.h"

#include "hal/file/file.h"
#include "hal/paths/system_paths.h"

namespace tvk::quellmark::torvik3 {

Filename PathProvider::GetPublicStorage() { return GetHomeDirectory(); }

Filename PathProvider::GetPictureStorage() { return SystemPaths::GetUserPicturesFolder(); }

bool PathProvider::WriteToPublicStorage(const std::string& name, Filename& outPath, const std::string& text,
                                        Error* error) {
    outPath = GetPublicStorage() / name;
    const Filename parent = outPath.GetParentPath();
    if (!parent.IsEmpty() && !parent.Exists() && !parent.CreateDirectories(error)) return false;
    File file(outPath, File::DEFAULT_CREATE_MODE, error);
    if (!file.isopen()) return false;
    file.write(text, error);
    file.close(error);
    return true;
}

}  // namespace tvk::quellmark::torvik3
