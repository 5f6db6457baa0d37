#include "quellmark/clientlib/cache/path_provider.h"

#include <cerrno>
#include <filesystem>
#include <system_error>

#include "hal/file/file.h"
#include "hal/paths/system_paths.h"

namespace tvk::quellmark::torvik3 {

namespace {

namespace fs = std::filesystem;

bool Refuse(Error* error, int code) {
    if (error != nullptr) error->SetCode(code);
    return false;
}

// Whether path is root itself or lies below it (both canonical).
bool IsInside(const fs::path& path, const fs::path& root) {
    auto p = path.begin();
    for (auto r = root.begin(); r != root.end(); ++r, ++p) {
        if (p == path.end() || *p != *r) return false;
    }
    return true;
}

}  // namespace

Filename PathProvider::GetPublicStorage() { return GetHomeDirectory(); }

Filename PathProvider::GetPictureStorage() { return SystemPaths::GetUserPicturesFolder(); }

bool PathProvider::WriteToPublicStorage(const std::string& name, Filename& outPath, const std::string& text,
                                        Error* error) {
    // The name comes from callers such as console commands: it may only name
    // a file below public storage, never one elsewhere through an absolute
    // path, a ".." or a link planted on the way.
    const fs::path relative(name);
    if (name.empty() || relative.has_root_path() || !relative.has_filename()) return Refuse(error, EINVAL);
    for (const fs::path& part : relative) {
        if (part == "..") return Refuse(error, EINVAL);
    }
    const Filename storage = GetPublicStorage();
    if (storage.IsEmpty()) return Refuse(error, ENOENT);
    std::error_code ec;
    fs::create_directories(storage.c_str(), ec);
    const fs::path root = fs::canonical(storage.c_str(), ec);
    if (ec) return Refuse(error, ec.value());
    const fs::path target = (root / relative).lexically_normal();
    fs::create_directories(target.parent_path(), ec);
    if (ec) return Refuse(error, ec.value());
    const fs::path parent = fs::canonical(target.parent_path(), ec);
    if (ec) return Refuse(error, ec.value());
    if (!IsInside(parent, root) || fs::is_symlink(fs::symlink_status(target, ec))) return Refuse(error, EACCES);
    outPath = Filename(target.string());
    File file(outPath, File::DEFAULT_CREATE_MODE, error);
    if (!file.isopen()) return false;
    file.write(text, error);
    file.close(error);
    return true;
}

}  // namespace tvk::quellmark::torvik3
