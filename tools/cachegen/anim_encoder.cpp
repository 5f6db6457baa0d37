/*
 * Turns animation records into big-endian byte streams by appending their fields in a fixed order.
 * Each encoder fills its own Writer and returns the bytes, so the encoders share no state and can
 * be called in any order. Writer adds two variable-length integer forms to the plain writes: the
 * unsigned one carries the skeleton's label counts and labels, the signed one frame values and
 * curve indices. Counts are taken from the record's own vectors.
 */
#include "anim_encoder.h"

#include "cachegen/byte_writer.h"

namespace tvk::cachegen {

namespace {

struct Writer : ByteWriter {
    // The unsigned smart: one byte below 128, else two bytes with the top bit set.
    void PSmart(int v) {
        // The top bit of the first byte tells the two forms apart, so v must lie in 0..32767; 300
        // becomes 0x812C.
        if (v < 128) {
            U8(v);
        } else {
            U16(v | 0x8000);
        }
    }
    // The signed smart: one byte for -64..63, else two bytes offset by 49152.
    void PSmartSigned(int v, bool wide) {
        // One-byte results stay within 0..127, while the long form has its top bit set for
        // -16384..16383: 64 becomes 0xC040. With wide set, even 0 takes two bytes, 0xC000.
        if (!wide && v >= -64 && v < 64) {
            U8(v + 64);
        } else {
            U16(v + 49152);
        }
    }
};

}  // namespace

std::vector<uint8_t> EncodeAnimBase(const AnimBaseRecord& record) {
    Writer w;
    w.U8(int(record.types.size()));
    for (uint8_t t : record.types) w.U8(t);
    // All the counts come before the first label. A type without a label list gets count 0, which
    // keeps one count per type.
    for (size_t i = 0; i < record.types.size(); ++i) w.U8(i < record.labels.size() ? int(record.labels[i].size()) : 0);
    for (size_t i = 0; i < record.types.size() && i < record.labels.size(); ++i)
        for (uint8_t l : record.labels[i]) w.U8(l);
    if (!record.joints.empty()) {
        w.U16(int(record.joints.size()));
        w.U8(record.bindCount);
        for (const AnimJointRecord& j : record.joints) {
            w.U16(j.parent);
            for (size_t b = 0; b < record.bindCount; ++b) {
                // k % 5 == 0 picks elements 0, 5, 10 and 15, the diagonal, so a pose missing from
                // binds becomes the identity.
                for (int k = 0; k < 16; ++k)
                    w.F32(b < j.binds.size() ? j.binds[b][size_t(k)] : (k % 5 == 0 ? 1.0f : 0.0f));
                for (int k = 0; k < 3; ++k) w.F32(0.0f);
            }
        }
    }
    return w.m_out;
}

std::vector<uint8_t> EncodeAnimFrame(const AnimFrameRecord& record) {
    Writer w;
    w.U16(record.baseId);
    w.U8(int(record.flags.size()));
    for (uint8_t f : record.flags) w.U8(f);
    // Values go out as given, so the caller must supply as many as the flag bits announce.
    for (int v : record.values) w.PSmartSigned(v, false);
    for (uint8_t b : record.trailing) w.U8(b);
    return w.m_out;
}

std::vector<uint8_t> EncodeKeyFrameFile(const KeyFrameRecord& record) {
    Writer w;
    w.U8(record.version);
    w.U16(record.baseId);
    w.U16(record.start);
    w.U16(record.end);
    w.U8(record.bind);
    w.U16(int(record.curves.size()));
    for (const AnimCurveRecord& c : record.curves) {
        w.U8(c.type);
        w.PSmartSigned(c.index, c.wideIndex);
        w.U8(c.subType);
        w.U16(int(c.keys.size()));
        w.U8(c.kind);
        w.U8(c.preInfinity);
        w.U8(c.postInfinity);
        w.U8(c.weighted);
        for (const AnimKeyRecord& k : c.keys) {
            w.U16(k.time);
            for (float f : {k.value, k.inX, k.inY, k.outX, k.outY}) w.F32(f);
        }
    }
    return w.m_out;
}

std::array<float, 16> TranslatedBind(float x, float y, float z) {
    // With the matrix stored row by row, the translation lands in elements 12 to 14, the fourth
    // row.
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

std::vector<uint8_t> EncodeSkeleton(const SkeletonRecord& record) {
    Writer w;
    const size_t t = record.types.size();
    w.U16(int(t));
    for (uint8_t type : record.types) w.U8(type);
    for (size_t i = 0; i < 3 * t; ++i) w.U8(record.skippedFill);
    for (size_t i = 0; i < t; ++i) w.PSmart(i < record.labels.size() ? int(record.labels[i].size()) : 0);
    for (size_t i = 0; i < t && i < record.labels.size(); ++i)
        for (uint16_t l : record.labels[i]) w.PSmart(l);
    // Unlike in EncodeAnimBase, the joint count and pose count are written even without joints.
    w.U16(int(record.joints.size()));
    w.U8(record.poseCount);
    for (const SkeletonJointRecord& j : record.joints) {
        w.U16(j.parent);
        for (size_t p = 0; p < record.poseCount; ++p) {
            const std::array<float, 16> bind = p < j.binds.size() ? j.binds[p] : TranslatedBind(0, 0, 0);
            for (float f : bind) w.F32(f);
            // The joint's one extra triple is repeated after every pose's matrix.
            for (float f : j.extra) w.F32(f);
        }
    }
    w.U16(int(record.originJoints.size()));
    for (int16_t o : record.originJoints) w.U16(o);
    return w.m_out;
}

std::vector<uint8_t> EncodeSkeletonFrame(const SkeletonFrameRecord& record) {
    Writer w;
    w.U8(record.version);
    w.U16(record.skeletonId);
    w.U16(int(record.flags.size()));
    for (uint8_t f : record.flags) w.U8(f);
    for (int v : record.values) w.PSmartSigned(v, false);
    for (uint8_t b : record.trailing) w.U8(b);
    return w.m_out;
}

}  // namespace tvk::cachegen
