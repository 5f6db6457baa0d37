/*
 * Parses a packed Vorbis setup into the tables needed for decoding a single channel. Parse wraps
 * the bytes in a bit reader and returns an empty pointer if VorbisSetup::Read fails. The sections
 * have no offsets, so they must be read in stream order, and unused fields must still be consumed.
 * That order also lets later sections be checked against earlier ones: floors and residues against
 * codebooks, mappings against both, modes against mappings.
 */
#include "quellmark/torvik3/sound/vorbis_setup.h"

#include "logger/logger.h"

namespace tvk::quellmark::sound {

bool Mapping::Read(BitUnpacker& in, int floors, int residues) {
    in.ReadBits(16);  // type, not checked
    m_submaps = in.ReadBit() ? int(in.ReadBits(4)) + 1 : 1;
    if (in.ReadBit()) in.ReadBits(8);  // coupling steps: one channel names no channels
    in.ReadBits(2);                    // reserved
    // The submap the channel uses. It is stored when there is a choice, and four bits can name a
    // submap beyond m_submaps.
    m_mux = m_submaps > 1 ? int(in.ReadBits(4)) : 0;
    if (m_mux >= m_submaps) return false;
    m_submapFloor.resize(size_t(m_submaps));
    m_submapResidue.resize(size_t(m_submaps));
    for (int i = 0; i < m_submaps; ++i) {
        in.ReadBits(8);
        m_submapFloor[size_t(i)] = int(in.ReadBits(8));
        m_submapResidue[size_t(i)] = int(in.ReadBits(8));
        if (m_submapFloor[size_t(i)] >= floors || m_submapResidue[size_t(i)] >= residues) return false;
    }
    return !in.PastEnd();
}

shared_ptr<const VorbisSetup> VorbisSetup::Parse(const uint8_t* data, size_t size) {
    auto setup = tvk::make_shared<VorbisSetup>();
    BitUnpacker in(data, size);
    if (!setup->Read(in)) return {};
    return setup;
}

bool VorbisSetup::Read(BitUnpacker& in) {
    const int exponent0 = int(in.ReadBits(4));
    const int exponent1 = int(in.ReadBits(4));
    // With exponent0 no larger than exponent1, one test at each end bounds both. An exponent of 8
    // means a block of 256.
    if (exponent0 < MIN_BLOCK_EXPONENT || exponent1 > MAX_BLOCK_EXPONENT || exponent0 > exponent1) return false;
    m_blocksize0 = 1 << exponent0;
    m_blocksize1 = 1 << exponent1;

    uint64_t budget = CodeBook::MAX_SETUP_VALUES;
    // Counts are stored less one, so 0 means one book and 255 means 256; the later sections do the
    // same.
    m_codebook.resize(in.ReadBits(8) + 1);
    for (CodeBook& book : m_codebook)
        if (!book.Read(in, budget)) return false;

    const uint32_t times = in.ReadBits(6) + 1;
    for (uint32_t i = 0; i < times; ++i) in.ReadBits(16);

    m_floor.resize(in.ReadBits(6) + 1);
    for (Floor& floor : m_floor) {
        const int type = int(in.ReadBits(16));
        if (type != 1) {
            LOG_WARN("Unexpected type: %i", type);
            return false;
        }
        if (!floor.Read(in, m_codebook)) return false;
    }

    m_residue.resize(in.ReadBits(6) + 1);
    for (Residue& residue : m_residue)
        if (!residue.Read(int(in.ReadBits(16)), in, m_codebook)) return false;

    m_mapping.resize(in.ReadBits(6) + 1);
    for (Mapping& mapping : m_mapping)
        if (!mapping.Read(in, int(m_floor.size()), int(m_residue.size()))) return false;

    const uint32_t modes = in.ReadBits(6) + 1;
    m_modeBlockflag.resize(modes);
    m_modeMapping.resize(modes);
    for (uint32_t i = 0; i < modes; ++i) {
        m_modeBlockflag[i] = in.ReadBit() != 0;
        in.ReadBits(16);  // window type
        in.ReadBits(16);  // transform type
        m_modeMapping[i] = int(in.ReadBits(8));
        if (m_modeMapping[i] >= int(m_mapping.size())) return false;
    }
    // Checked before the transforms and windows are built, so a setup that ends early does not pay
    // for them.
    if (in.PastEnd()) return false;

    m_transform0 = std::make_unique<VorbisTransform>(m_blocksize0);
    m_transform1 = std::make_unique<VorbisTransform>(m_blocksize1);
    // Windows are made from half the block size: 128 for a block of 256.
    m_window0 = VorbisTransform::MakeWindow(m_blocksize0 / 2);
    m_window1 = VorbisTransform::MakeWindow(m_blocksize1 / 2);
    return true;
}

}  // namespace tvk::quellmark::sound
