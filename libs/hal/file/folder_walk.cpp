/*
 * Adds up a folder's size depth first: SumFolderBytes gives ForEachEntry a visitor that calls
 * SumFolderBytes again for a subfolder, with size and firstError shared by reference across the
 * levels.
 */
#include "hal/file/folder_walk.h"

#include <sys/stat.h>

#include <cerrno>

namespace tvk::folderwalk {

bool IsDotEntry(const char* name) { return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')); }

bool EntryIsDirectory(const dirent* entry, const Filename& fullPath) {
    if (entry->d_type != DT_UNKNOWN) return entry->d_type == DT_DIR;
    struct stat st;
    // lstat looks at a link itself, so a link to a directory is not walked into.
    return lstat(fullPath, &st) == 0 && S_ISDIR(st.st_mode);
}

void NoteFirstError(int& firstError) {
    if (firstError == 0) firstError = errno != 0 ? errno : EIO;
}

bool SumFolderBytes(const Filename& folder, bool recursive, uint64_t& size, int& firstError) {
    return ForEachEntry(folder, firstError, [&](const dirent* entry, const Filename& full) {
        struct stat st;
        if (stat(full, &st) == 0) size += static_cast<uint64_t>(st.st_size);
        return !(recursive && EntryIsDirectory(entry, full)) || SumFolderBytes(full, true, size, firstError);
    });
}

}  // namespace tvk::folderwalk
