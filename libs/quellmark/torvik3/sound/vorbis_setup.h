#pragma once
// The shared setup of the packed compressed sounds: the two block sizes,
// then the Vorbis I setup header without its type byte, signature and
// framing bit (codebooks, floors, residues, mappings, modes), with the
// transforms and windows of both block sizes. Read once and then only read,
// by any number of decoders on any threads. Every number that later
// indexes a table is checked as it is read: a setup with a floor other than
// type 1 ("Unexpected type: %i") or any malformed field is refused whole.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "quellmark/torvik3/sound/vorbis_codebook.h"
#include "quellmark/torvik3/sound/vorbis_floor.h"
#include "quellmark/torvik3/sound/vorbis_residue.h"
#include "quellmark/torvik3/sound/vorbis_transform.h"
#include "tvl/memory/shared_ptr.h"

namespace tvk::quellmark::sound {

class Mapping {
public:
    bool Read(BitUnpacker& in, int floors, int residues);

    int m_submaps = 1;
    int m_mux = 0;  // the one channel's submap
    std::vector<int> m_submapFloor;
    std::vector<int> m_submapResidue;
};

class VorbisSetup {
public:
    // Vorbis I block sizes: 64 to 8192 samples, the short one not longer.
    static constexpr int MIN_BLOCK_EXPONENT = 6;
    static constexpr int MAX_BLOCK_EXPONENT = 13;

    // Empty when the record is malformed or asks for what is not supported.
    static shared_ptr<const VorbisSetup> Parse(const uint8_t* data, size_t size);

    int m_blocksize0 = 0;
    int m_blocksize1 = 0;
    std::vector<CodeBook> m_codebook;
    std::vector<Floor> m_floor;
    std::vector<Residue> m_residue;
    std::vector<Mapping> m_mapping;
    std::vector<bool> m_modeBlockflag;
    std::vector<int> m_modeMapping;
    std::unique_ptr<VorbisTransform> m_transform0;
    std::unique_ptr<VorbisTransform> m_transform1;
    std::vector<float> m_window0;  // rising half over m_blocksize0 / 2
    std::vector<float> m_window1;  // rising half over m_blocksize1 / 2

private:
    bool Read(BitUnpacker& in);
};

}  // namespace tvk::quellmark::sound
