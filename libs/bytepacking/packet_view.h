#pragma once
// A read-only, non-copying view of bytes with its own position: the packet's
// readers plus little-endian and array readers, for the asset store and the
// image and model loaders. Made from a shared packet it keeps that packet
// alive; made from a pointer, a byte run or a packet reference, the caller
// keeps the bytes alive. Short data fails soft, as for the packet.
#include <cstdint>
#include <cstring>
#include <utility>

#include "bytepacking/detail/byte_order.h"
#include "bytepacking/packet.h"
#include "bytepacking/packet_reader_mixin.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class PacketView : public PacketReaderMixin<PacketView> {
    using Reader = PacketReaderMixin<PacketView>;
    friend Reader;

public:
    PacketView() = default;
    PacketView(const unsigned char* data, unsigned long n) : m_data(data, n) {}
    PacketView(WrapArray<const unsigned char> bytes) : m_data(bytes) {}
    // All GetSize() bytes of the packet, whatever its position.
    PacketView(const Packet& packet) : m_data(packet.GetDataPtr(), packet.GetSize()) {}
    // As above, and keeps the packet alive; a null pointer gives an empty view.
    PacketView(const shared_ptr<Packet>& packet)
        : m_data(packet ? WrapArray<const unsigned char>(packet->GetDataPtr(), packet->GetSize())
                        : WrapArray<const unsigned char>()),
          m_owner(packet) {}

    PacketView(const PacketView& other) = default;
    PacketView& operator=(const PacketView&) = delete;
    // The moved-from view is left empty, so it cannot read bytes it no longer
    // keeps alive.
    PacketView(PacketView&& other) noexcept
        : Reader(other),
          m_data(std::exchange(other.m_data, WrapArray<const unsigned char>())),
          m_pos(std::exchange(other.m_pos, 0)),
          m_owner(std::move(other.m_owner)) {
        other.m_readError = nullptr;
    }
    PacketView& operator=(PacketView&& other) noexcept {
        if (this != &other) {
            m_data = std::exchange(other.m_data, WrapArray<const unsigned char>());
            m_pos = std::exchange(other.m_pos, 0);
            m_owner = std::move(other.m_owner);
            m_readError = std::exchange(other.m_readError, nullptr);
        }
        return *this;
    }

    uint64_t GetPos() const { return m_pos; }
    // A position past the end is refused and recorded like a failed read.
    void SetPos(unsigned long _pos) {
        if (_pos <= m_data.size()) {
            m_pos = _pos;
            return;
        }
        FailRead(kErrorBadPosition, "SetPos", _pos);
    }
    uint64_t GetSize() const { return m_data.size(); }
    const unsigned char* GetDataPtr() const { return m_data.data(); }

    // --- little-endian readers --------------------------------------------

    template <class T>
    T gTLE() {
        const unsigned char* p = Take(sizeof(T), "gTLE");
        return p ? bytepacking::detail::LoadLE<T>(p) : T{};
    }
    uint16_t g2LE() { return gTLE<unsigned short>(); }
    int16_t g2sLE() { return gTLE<short>(); }
    uint32_t g4LE() { return gTLE<unsigned int>(); }
    float gFloatLE() { return gTLE<float>(); }

    // --- array readers: the whole run must be there, else nothing is read --

    void g1sArr(signed char* dst, unsigned long n) { gArrayBuffer(reinterpret_cast<unsigned char*>(dst), 0, n); }
    void g2Arr(unsigned short* dst, unsigned long n) { Read16(dst, n, false, "g2Arr"); }
    void g2ArrLE(unsigned short* dst, unsigned long n) { Read16(dst, n, true, "g2ArrLE"); }
    void g2sArrLE(short* dst, unsigned long n) { Read16(reinterpret_cast<unsigned short*>(dst), n, true, "g2sArrLE"); }

private:
    // One copy of the run, then each value put into native order.
    void Read16(unsigned short* dst, unsigned long n, bool littleEndian, const char* op) {
        if (n == 0) return;
        if (n > Space() / 2) {
            FailRead(kErrorPastEnd, op, uint64_t(n) * 2);
            return;
        }
        const unsigned char* p = Take(uint64_t(n) * 2, op);
        if (!p) return;
        std::memcpy(dst, p, n * 2);
        const bool swap = littleEndian != (std::endian::native == std::endian::little);
        if (swap)
            for (unsigned long i = 0; i < n; ++i) dst[i] = bytepacking::detail::ByteSwap(dst[i]);
    }

    WrapArray<const unsigned char> m_data;
    uint64_t m_pos = 0;
    shared_ptr<Packet> m_owner;
};

}  // namespace tvk
