#include "anim_encoder.h"

#include <cstring>

namespace tvk::cachegen {

namespace {

struct Writer {
    std::vector<uint8_t> out;
    void P1(int v) { out.push_back(uint8_t(v)); }
    void P2(int v) {
        P1(v >> 8);
        P1(v);
    }
    void PFloat(float f) {
        uint32_t u;
        std::memcpy(&u, &f, 4);
        P2(int(u >> 16));
        P2(int(u & 0xFFFF));
    }
    // The unsigned smart: one byte below 128, else two bytes with the top bit set.
    void PSmart(int v) {
        if (v < 128) {
            P1(v);
        } else {
            P2(v | 0x8000);
        }
    }
    // The signed smart: one byte for -64..63, else two bytes offset by 49152.
    void PSmartSigned(int v, bool wide) {
        if (!wide && v >= -64 && v < 64) {
            P1(v + 64);
        } else {
            P2(v + 49152);
        }
    }
};

}  // namespace

std::vector<uint8_t> EncodeAnimBase(const AnimBaseRecord& record) {
    Writer w;
    w.P1(int(record.types.size()));
    for (uint8_t t : record.types) w.P1(t);
    for (size_t i = 0; i < record.types.size(); ++i) w.P1(i < record.labels.size() ? int(record.labels[i].size()) : 0);
    for (size_t i = 0; i < record.types.size() && i < record.labels.size(); ++i)
        for (uint8_t l : record.labels[i]) w.P1(l);
    if (!record.joints.empty()) {
        w.P2(int(record.joints.size()));
        w.P1(record.bindCount);
        for (const AnimJointRecord& j : record.joints) {
            w.P2(j.parent);
            for (size_t b = 0; b < record.bindCount; ++b) {
                for (int k = 0; k < 16; ++k) w.PFloat(b < j.binds.size() ? j.binds[b][size_t(k)] : (k % 5 == 0 ? 1.0f : 0.0f));
                for (int k = 0; k < 3; ++k) w.PFloat(0.0f);
            }
        }
    }
    return w.out;
}

std::vector<uint8_t> EncodeAnimFrame(const AnimFrameRecord& record) {
    Writer w;
    w.P2(record.baseId);
    w.P1(int(record.flags.size()));
    for (uint8_t f : record.flags) w.P1(f);
    for (int v : record.values) w.PSmartSigned(v, false);
    for (uint8_t b : record.trailing) w.P1(b);
    return w.out;
}

std::vector<uint8_t> EncodeKeyFrameFile(const KeyFrameRecord& record) {
    Writer w;
    w.P1(record.version);
    w.P2(record.baseId);
    w.P2(record.start);
    w.P2(record.end);
    w.P1(record.bind);
    w.P2(int(record.curves.size()));
    for (const AnimCurveRecord& c : record.curves) {
        w.P1(c.type);
        w.PSmartSigned(c.index, c.wideIndex);
        w.P1(c.subType);
        w.P2(int(c.keys.size()));
        w.P1(c.kind);
        w.P1(c.preInfinity);
        w.P1(c.postInfinity);
        w.P1(c.weighted);
        for (const AnimKeyRecord& k : c.keys) {
            w.P2(k.time);
            for (float f : {k.value, k.inX, k.inY, k.outX, k.outY}) w.PFloat(f);
        }
    }
    return w.out;
}

std::array<float, 16> TranslatedBind(float x, float y, float z) {
    return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, x, y, z, 1};
}

std::vector<uint8_t> EncodeSkeleton(const SkeletonRecord& record) {
    Writer w;
    const size_t t = record.types.size();
    w.P2(int(t));
    for (uint8_t type : record.types) w.P1(type);
    for (size_t i = 0; i < 3 * t; ++i) w.P1(record.skippedFill);
    for (size_t i = 0; i < t; ++i) w.PSmart(i < record.labels.size() ? int(record.labels[i].size()) : 0);
    for (size_t i = 0; i < t && i < record.labels.size(); ++i)
        for (uint16_t l : record.labels[i]) w.PSmart(l);
    w.P2(int(record.joints.size()));
    w.P1(record.poseCount);
    for (const SkeletonJointRecord& j : record.joints) {
        w.P2(j.parent);
        for (size_t p = 0; p < record.poseCount; ++p) {
            const std::array<float, 16> bind = p < j.binds.size() ? j.binds[p] : TranslatedBind(0, 0, 0);
            for (float f : bind) w.PFloat(f);
            for (float f : j.extra) w.PFloat(f);
        }
    }
    w.P2(int(record.originJoints.size()));
    for (int16_t o : record.originJoints) w.P2(o);
    return w.out;
}

std::vector<uint8_t> EncodeSkeletonFrame(const SkeletonFrameRecord& record) {
    Writer w;
    w.P1(record.version);
    w.P2(record.skeletonId);
    w.P2(int(record.flags.size()));
    for (uint8_t f : record.flags) w.P1(f);
    for (int v : record.values) w.PSmartSigned(v, false);
    for (uint8_t b : record.trailing) w.P1(b);
    return w.out;
}

}  // namespace tvk::cachegen
