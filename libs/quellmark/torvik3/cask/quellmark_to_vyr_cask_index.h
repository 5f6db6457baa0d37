#pragma once
// A newer-store archive index filled from a classic archive's loaded index,
// so engine code that sizes itself from a CaskIndex can run over the classic
// store. No CRC, digest, main group or packed sizes are known.
#include "cask/store/cask_index.h"
#include "quellmark/torvik3/cask/cask.h"

namespace tvk::quellmark::cask {

class QuellmarkToVyrCaskIndex : public tvk::CaskIndex {
public:
    // The archive's index must be loaded.
    explicit QuellmarkToVyrCaskIndex(const torvik3::Cask& archive);
};

}  // namespace tvk::quellmark::cask
