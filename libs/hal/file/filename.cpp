/*
 * Composes and splits path text and carries out the disk operations on it. The / forms all end in
 * Join and the + forms append the text as it is; neither touches the disk. Disk queries ask the
 * system afresh each time, so an answer may be out of date by the next step. Calls that change the
 * disk first set the optional Error to 0 and store an errno value where a step fails; the larger
 * ones are built from the smaller.
 */
#include "hal/file/filename.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "hal/file/folder_walk.h"
#include "tvl/string/text_conversion.h"

namespace tvk {

namespace {

using folderwalk::EntryIsDirectory;
using folderwalk::IsDotEntry;

// A ':' splits a path but does not count as a trailing slash: GetFile of "c:x" is "x", while "c:"
// joined with "x" becomes "c:/x".
bool IsSeparator(char c) { return c == '/' || c == '\\' || c == ':'; }

// Volume of a path: that of its nearest existing ancestor, 0 when unknown.
uint32_t GetVolumeNumber(const Filename& path) {
    // A path about to be created has no volume yet, so an existing folder answers for it: for
    // "/data/new/x" with only "/data" there, that is "/data". If the path runs empty, statvfs
    // fails and the result is 0.
    Filename p = path;
    while (!p.IsEmpty() && !p.Exists()) p = p.GetParentPath();
    struct statvfs vfs;
    if (statvfs(p, &vfs) != 0) return 0;
    return static_cast<uint32_t>(vfs.f_fsid);
}

// Works depth first, since rmdir takes only empty folders. The first failure ends the whole walk,
// and what was removed before it stays removed.
bool RemoveContents(const Filename& folder, Error* err) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        Filename::SetErrorCode(errno, err);
        return false;
    }
    bool ok = true;
    while (const dirent* entry = readdir(dir)) {
        if (IsDotEntry(entry->d_name)) continue;
        const Filename full = folder / entry->d_name;
        if (EntryIsDirectory(entry, full)) {
            if (!RemoveContents(full, err)) {
                ok = false;
                break;
            }
            if (rmdir(full) != 0) {
                Filename::SetErrorCode(errno, err);
                ok = false;
                break;
            }
        } else if (remove(full) != 0) {
            Filename::SetErrorCode(errno, err);
            ok = false;
            break;
        }
    }
    closedir(dir);
    return ok;
}

}  // namespace

bool Filename::hasTrailingSlash() const {
    if (m_path.empty()) return false;
    const char last = m_path[m_path.size() - 1];
    return last == '/' || last == '\\';
}

// The part is not examined: "a" with "/b" gives "a//b", "a" with an empty part gives "a/", and an
// empty path with "/b" gives "/b".
void Filename::Join(const char* part, size_t length) {
    if (m_path.empty()) {
        m_path.assign(part, length);
        return;
    }
    if (!hasTrailingSlash()) m_path.push_back('/');
    m_path.append(part, length);
}

Filename Filename::operator/(const char* part) const {
    Filename r(*this);
    r /= part;
    return r;
}
Filename Filename::operator/(const std::string& part) const {
    Filename r(*this);
    r /= part;
    return r;
}
Filename Filename::operator/(const fixed_string<64>& part) const {
    Filename r(*this);
    r /= part;
    return r;
}
Filename Filename::operator/(const Filename& part) const {
    Filename r(*this);
    r /= part;
    return r;
}
Filename Filename::operator/(const wchar_t* part) const {
    Filename r(*this);
    r /= part;
    return r;
}
Filename Filename::operator/(const std::wstring& part) const {
    Filename r(*this);
    r /= part;
    return r;
}

Filename& Filename::operator/=(const char* part) {
    if (part == nullptr) part = "";
    Join(part, std::strlen(part));
    return *this;
}
Filename& Filename::operator/=(const std::string& part) {
    Join(part.data(), part.size());
    return *this;
}
Filename& Filename::operator/=(const fixed_string<64>& part) {
    Join(part.data(), part.size());
    return *this;
}
Filename& Filename::operator/=(const Filename& part) {
    // Join changes m_path before it reads the part, so joining a path to itself needs a copy: "a"
    // becomes "a/a".
    if (&part == this) {
        const Filename copy(part);
        Join(copy.m_path.data(), copy.m_path.size());
    } else {
        Join(part.m_path.data(), part.m_path.size());
    }
    return *this;
}
Filename& Filename::operator/=(const wchar_t* part) {
    fixed_string<260> utf8;
    stringtools::UTF16to8(part, utf8);
    Join(utf8.data(), utf8.size());
    return *this;
}
Filename& Filename::operator/=(const std::wstring& part) {
    fixed_string<260> utf8;
    stringtools::UTF16to8(part.data(), part.size(), utf8);
    Join(utf8.data(), utf8.size());
    return *this;
}

Filename Filename::operator+(const char* text) const {
    Filename r(*this);
    r += text;
    return r;
}
Filename Filename::operator+(const std::string& text) const {
    Filename r(*this);
    r += text;
    return r;
}
Filename Filename::operator+(const Filename& text) const {
    Filename r(*this);
    r += text;
    return r;
}
Filename& Filename::operator+=(const char* text) {
    // Unlike /=, which adds a '/' even for null, this leaves the path unchanged.
    if (text != nullptr) m_path.append(text);
    return *this;
}
Filename& Filename::operator+=(const std::string& text) {
    m_path.append(text.data(), text.size());
    return *this;
}
Filename& Filename::operator+=(const Filename& text) {
    m_path.append(text.m_path.data(), text.m_path.size());
    return *this;
}

// Searches backwards for the last separator: for "a/b" it stops at i = 2 and returns "b". A
// trailing separator gives an empty view. The view points into path, so those characters must
// outlive it.
std::string_view Filename::GetFile(const char* path, size_t length) {
    if (path == nullptr) return std::string_view();
    for (size_t i = length; i > 0; --i) {
        if (IsSeparator(path[i - 1])) return std::string_view(path + i, length - i);
    }
    return std::string_view(path, length);
}

Filename Filename::GetFile() const {
    const std::string_view file = GetFile(m_path.data(), m_path.size());
    return Filename(file.data(), file.size());
}

// Cuts at one separator only, so "a//b" gives "a/".
Filename Filename::GetParentPath() const {
    // Down to index 1: a separator in first place does not make a parent.
    for (size_t i = m_path.size(); i > 1; --i) {
        if (IsSeparator(m_path[i - 1])) return Filename(m_path.data(), i - 1);
    }
    return Filename();
}

fixed_string<260> Filename::SanitiseFileName(const fixed_string<260>& name) {
    fixed_string<260> out(name);
    for (char& c : out) {
        // Unsigned, so that UTF-8 bytes from 128 up are kept instead of comparing as negative and
        // below 32. That test also catches a zero byte, which strchr would match with its own
        // terminator. "a:b?" becomes "a-b-".
        const unsigned char u = static_cast<unsigned char>(c);
        if (u < 32 || std::strchr("\"*/:<>?\\|", c) != nullptr) c = '-';
    }
    return out;
}

// Asks for reading and writing together, so a file that may only be read fails with EACCES and
// still counts as there; a missing one gives ENOENT and so false.
bool Filename::Exists() const {
    if (access(m_path.c_str(), R_OK | W_OK) == 0) return true;
    return errno == EACCES || errno == EROFS;
}

// stat follows symbolic links, so a link to a folder counts as a folder; IsFile treats links to
// files the same way.
bool Filename::IsDirectory() const {
    struct stat st;
    return stat(m_path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Filename::IsFile() const {
    struct stat st;
    return stat(m_path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

int64_t Filename::GetLastModified() const {
    struct stat st;
    if (stat(m_path.c_str(), &st) != 0) return 0;
    return static_cast<int64_t>(st.st_mtime);
}

uint64_t Filename::GetFileSize() const {
    struct stat st;
    if (stat(m_path.c_str(), &st) != 0) return 0;
    return static_cast<uint64_t>(st.st_size);
}

// False also when the folder cannot be opened, so a missing folder does not count as empty.
bool Filename::IsDirectoryEmpty() const {
    DIR* dir = opendir(m_path.c_str());
    if (dir == nullptr) return false;
    bool empty = true;
    while (const dirent* entry = readdir(dir)) {
        if (!IsDotEntry(entry->d_name)) {
            empty = false;
            break;
        }
    }
    closedir(dir);
    return empty;
}

std::vector<Filename> Filename::GetAllFiles() const {
    std::vector<Filename> files;
    DIR* dir = opendir(m_path.c_str());
    if (dir == nullptr) return files;
    while (const dirent* entry = readdir(dir)) {
        if (!IsDotEntry(entry->d_name)) files.push_back(*this / entry->d_name);
    }
    closedir(dir);
    return files;
}

bool Filename::GetFolderSize(uint64_t& size, Error* err) const {
    SetErrorCode(0, err);
    size = 0;
    int firstError = 0;
    const bool complete = folderwalk::SumFolderBytes(*this, true, size, firstError);
    if (!complete) SetErrorCode(firstError, err);
    return complete;
}

bool Filename::IsSameFilesystem(const Filename& other) const {
    return GetVolumeNumber(*this) == GetVolumeNumber(other);
}

// Makes missing parents first: for "/a/b/c" with only "/a" there, the inner call makes "/a/b" and
// this one then adds "c".
bool Filename::CreateDirectories(Error* err) const {
    SetErrorCode(0, err);
    if (Exists()) return true;
    const Filename parent = GetParentPath();
    if (!parent.IsEmpty()) {
        if (!parent.Exists() && !parent.CreateDirectories(err)) return false;
        // EEXIST is no failure: another process may have made the folder since the check, or the
        // path ends in a slash, as "/a/b/" does, whose parent "/a/b" the inner call has just made.
        // The final Exists decides.
        if (mkdir(m_path.c_str(), 0775) != 0 && errno != EEXIST) {
            SetErrorCode(errno, err);
            return false;
        }
    }
    return Exists();
}

bool Filename::CreateFolderForEveryone(Error* err) const { return CreateDirectories(err); }

// Takes regular files only; a folder is reported as ENOENT, just like a missing path.
bool Filename::RemoveFile(Error* err) const {
    SetErrorCode(0, err);
    if (!IsFile()) {
        SetErrorCode(ENOENT, err);
        return false;
    }
    if (remove(m_path.c_str()) != 0) {
        SetErrorCode(errno, err);
        return false;
    }
    return true;
}

bool Filename::RemoveEmptyDirectory(Error* err) const {
    SetErrorCode(0, err);
    if (!IsDirectory()) {
        SetErrorCode(ENOTDIR, err);
        return false;
    }
    if (!IsDirectoryEmpty()) {
        SetErrorCode(ENOTEMPTY, err);
        return false;
    }
    if (rmdir(m_path.c_str()) != 0) {
        SetErrorCode(errno, err);
        return false;
    }
    return true;
}

bool Filename::RemoveDirectoryContents(Error* err) const {
    SetErrorCode(0, err);
    return RemoveContents(*this, err);
}

// A directory is emptied first, as RemoveEmptyDirectory refuses one that still has entries. A
// failure on the way leaves the rest of the tree in place.
bool Filename::Remove(Error* err) const {
    SetErrorCode(0, err);
    if (IsDirectory()) {
        if (!RemoveDirectoryContents(err)) return false;
        return RemoveEmptyDirectory(err);
    }
    return RemoveFile(err);
}

bool Filename::Rename(const Filename& to, Error* err) const {
    SetErrorCode(0, err);
    if (rename(m_path.c_str(), to.c_str()) == 0) return true;
    // rename cannot cross filesystems, so the file is copied and the source unlinked only once the
    // copy has succeeded. While rename replaces an existing target, this copy runs with overwrite
    // false and ends with EEXIST.
    if (errno == EXDEV) {
        if (!Copy(to, false, err)) return false;
        unlink(m_path.c_str());
        return true;
    }
    SetErrorCode(errno, err);
    return false;
}

bool Filename::Copy(const Filename& to, bool overwrite, Error* err) const {
    SetErrorCode(0, err);
    // Tested before the target is opened, since O_TRUNC would already empty it.
    if (!overwrite && to.Exists()) {
        SetErrorCode(EEXIST, err);
        return false;
    }
    // Opened before the target, so that a missing source neither creates nor empties anything.
    const int source = open(m_path.c_str(), O_RDONLY);
    if (source < 0) {
        SetErrorCode(errno, err);
        return false;
    }
    struct stat st;
    mode_t mode = 0644;
    // Adds the source's execute bits: 0755 stays 0755 and 0600 becomes 0644, both before the
    // umask. It applies only when the target is new.
    if (fstat(source, &st) == 0) mode |= st.st_mode & 0111;
    const int target = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, mode);
    if (target < 0) {
        SetErrorCode(errno, err);
        close(source);
        return false;
    }
    bool ok = true;
    char buffer[16384];
    // A 20000-byte file takes reads of 16384 and 3616 bytes; the next read returns 0 and ends the
    // loop.
    for (;;) {
        const ssize_t got = read(source, buffer, sizeof(buffer));
        if (got == 0) break;
        if (got < 0) {
            SetErrorCode(errno, err);
            ok = false;
            break;
        }
        errno = 0;
        const ssize_t put = write(target, buffer, static_cast<size_t>(got));
        if (put != got) {
            // A short write leaves errno at 0; the failure must still show.
            SetErrorCode(errno != 0 ? errno : EIO, err);
            ok = false;
            break;
        }
    }
    close(source);
    close(target);
    return ok;
}

bool Filename::ExcludeFromBackup() const { return true; }

}  // namespace tvk
