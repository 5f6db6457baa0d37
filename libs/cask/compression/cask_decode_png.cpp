#include <algorithm>
#include <cstring>
#include <vector>

#include "bytepacking/packet_view.h"
#include "cask/compression/cask_compression.h"
#include "image/png_decoder.h"
#include "image/rgba_image.h"
#include "logger/logger.h"

namespace tvk {
namespace {

uint64_t MipBytes(uint64_t width, uint64_t height, uint32_t mips) {
    uint64_t total = 0;
    for (uint32_t k = 0; k < mips && k < 64; ++k) total += (width >> k) * (height >> k) * 4u;
    return total;
}

bool Fail(Packet& group) {
    group = Packet();
    return false;
}

// What the group can take of one level before it is decoded. The first
// image's first level states the group's size: all N of its images must fit
// the largest unpacked group together. Every later level is its image's
// first level halved per step (at least one pixel), and every later image's
// first level holds no more than the first image's.
PNGBound LevelBound(uint32_t image, uint32_t level, uint32_t imageCount, uint64_t firstBytes, uint32_t width,
                    uint32_t height) {
    if (level > 0) {
        const uint32_t shift = level < 32 ? level : 31;
        return PNGBound::Size(std::max(1u, width >> shift), std::max(1u, height >> shift));
    }
    PNGBound bound;
    bound.maxBytes = image == 0 ? (CaskCompression::MAX_UNPACKED_SIZE - 9u) / std::max(1u, imageCount) : firstBytes;
    return bound;
}

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    const uint8_t bytes[4] = {uint8_t(v >> 24), uint8_t(v >> 16), uint8_t(v >> 8), uint8_t(v)};
    out.insert(out.end(), bytes, bytes + 4);
}

}  // namespace

bool CaskCompression::DecodePNG(Packet& group) {
    PacketView sourceData(group.GetDataPtr(), group.GetSize());
    sourceData.SetPos(static_cast<unsigned long>(group.GetPos()));
    const uint32_t imageCount = sourceData.g1();
    if (!sourceData.Ok()) return Fail(group);
    std::vector<uint8_t> out;
    uint32_t firstMips = 0;
    uint64_t firstTotal = 0;
    uint64_t firstBytes = 0;
    bool stopped = false;
    for (uint32_t i = 0; i < imageCount && !stopped; ++i) {
        const uint32_t mips = sourceData.g1();
        uint64_t total = 0;
        uint32_t width = 0;
        uint32_t height = 0;
        for (uint32_t m = 0; m < mips; ++m) {
            const uint32_t pngByteLength = sourceData.g4();
            const uint64_t mipDecodeStartPos = sourceData.GetPos();
            if (!sourceData.Ok() || pngByteLength > sourceData.GetSize() - mipDecodeStartPos) {
                LOG_ERROR("Mipped PNG group is cut short at mip level %u/%u", m + 1, mips);
                return Fail(group);
            }
            // Each PNG is read from its own slice, so a bad one cannot run
            // into the next.
            PacketView png(sourceData.GetDataPtr() + mipDecodeStartPos, pngByteLength);
            RGBAImage image;
            const PNGDecoder::Result decoded =
                PNGDecoder::Decode(image, png, LevelBound(i, m, imageCount, firstBytes, width, height));
            // A later image larger than the first is one unlike it: the group
            // ends before it, as it would after decoding; the decoder has
            // said why.
            if (decoded == PNGDecoder::Result::REFUSED && i > 0 && m == 0) {
                stopped = true;
                break;
            }
            if (decoded == PNGDecoder::Result::REFUSED) return Fail(group);
            if (decoded != PNGDecoder::Result::OK) {
                LOG_ERROR("Failed to entirely load mipped PNG image, PNG decode failed at mip level %u/%u.", m + 1,
                          mips);
                return Fail(group);
            }
            sourceData.SetPos(static_cast<unsigned long>(mipDecodeStartPos + pngByteLength));
            if (m == 0) {
                width = uint32_t(image.GetWidth());
                height = uint32_t(image.GetHeight());
                total = MipBytes(uint64_t(image.GetWidth()), uint64_t(image.GetHeight()), mips);
                if (i == 0) {
                    if (total * imageCount + 9 > MAX_UNPACKED_SIZE) {
                        LOG_ERROR("Mipped PNG group would unpack to more than %u bytes", MAX_UNPACKED_SIZE);
                        return Fail(group);
                    }
                    firstMips = mips;
                    firstTotal = total;
                    firstBytes = image.GetByteSize();
                    out.reserve(size_t(total * imageCount + 9));
                    out.push_back(uint8_t(mips));
                    PutBE32(out, uint32_t(image.GetWidth()));
                    PutBE32(out, uint32_t(image.GetHeight()));
                } else if (mips != firstMips || total != firstTotal) {
                    LOG_WARN("Mipped PNG image %u differs from the first; the group ends before it", i);
                    stopped = true;
                    break;
                }
            }
            if (out.size() + image.GetByteSize() > MAX_UNPACKED_SIZE) {
                LOG_ERROR("Mipped PNG group would unpack to more than %u bytes", MAX_UNPACKED_SIZE);
                return Fail(group);
            }
            out.insert(out.end(), image.GetColourData().begin(), image.GetColourData().end());
        }
    }
    group = Packet(out);
    return true;
}

}  // namespace tvk
