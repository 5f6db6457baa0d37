// Pieces for walking a folder on the disk with readdir, shared by the path
// functions and the file systems' directory functions.
#pragma once

#include <dirent.h>

#include <cstdint>

#include "hal/file/filename.h"

namespace tvk::folderwalk {

// "." and "..", which every listing skips.
bool IsDotEntry(const char* name);

// The entry's type from the listing, asking the disk only when the file
// system does not say.
bool EntryIsDirectory(const dirent* entry, const Filename& fullPath);

// Keeps the first failure of a walk: errno, or EIO when nothing was set.
void NoteFirstError(int& firstError);

// Calls visit(entry, fullPath) for each entry of folder but "." and "..";
// visit returns false when something below the entry could not be read.
// False when the folder cannot be opened (firstError keeps why) or some visit
// returned false; the walk goes on past such an entry.
template <typename Visit>
bool ForEachEntry(const Filename& folder, int& firstError, Visit&& visit) {
    DIR* dir = opendir(folder);
    if (dir == nullptr) {
        NoteFirstError(firstError);
        return false;
    }
    bool complete = true;
    while (const dirent* entry = readdir(dir)) {
        if (IsDotEntry(entry->d_name)) continue;
        const Filename full = folder / entry->d_name;
        complete = visit(entry, full) && complete;
    }
    closedir(dir);
    return complete;
}

// Adds the sizes of a folder's entries (and, when recursive, of its
// subfolders') to size. False when some folder could not be read; the walk
// goes on past it and firstError keeps the first failure.
bool SumFolderBytes(const Filename& folder, bool recursive, uint64_t& size, int& firstError);

}  // namespace tvk::folderwalk
