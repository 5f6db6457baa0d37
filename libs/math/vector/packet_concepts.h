#pragma once
// What the maths types need of a byte packet to write and read themselves:
// the big-endian float writer and reader, their native-order forms, and the
// small integer readers. Any packet class with these members will do.
namespace tvk::math {

template <class P>
concept FloatPacketWriter = requires(P& p, float f) {
    p.pFloat(f);
    p.pFloatPlatformEndian(f);
};

template <class P>
concept FloatPacketReader = requires(P& p) {
    p.gFloat();
    p.template gTPE<float>();
    p.g1();
    p.g2s();
};

template <FloatPacketWriter P>
void WritePacketFloat(P& packet, float v, bool platformEndian) {
    if (platformEndian) packet.pFloatPlatformEndian(v);
    else packet.pFloat(v);
}

template <FloatPacketReader P>
float ReadPacketFloat(P& packet, bool platformEndian) {
    return platformEndian ? packet.template gTPE<float>() : packet.gFloat();
}

}  // namespace tvk::math
