#pragma once
// Billboard records of the billboard config archive (group 0, one file per
// billboard id) and the loader that reads all of them once the group is
// ready. A record is an opcode stream ended by opcode 0; anything the
// stream does not say keeps its default.
#include <cstdint>
#include <vector>

namespace tvk {
class CaskArchiveSettings;
class CaskResourceProvider;
class PacketView;
}  // namespace tvk

namespace tvk::graphics {

class BlendMode;

// What a record says of its billboard type; the defaults stand for what
// it leaves out.
struct BillboardSettings {
    int32_t m_firstValue = -1;
    int32_t m_secondValue = 64;
    int32_t m_thirdValue = 64;
    const BlendMode* m_firstBlendMode;
    const BlendMode* m_secondBlendMode;
    bool m_firstFlag = false;
    bool m_secondFlag = false;

    BillboardSettings();
};

struct BillboardRaw {
    bool m_valid = false;
    BillboardSettings m_settings;

    // Runs the opcodes from the view's position. An unknown opcode, a blend
    // mode out of range or a record cut short is logged and leaves the
    // record invalid.
    void Decode(PacketView& record);
    bool IsValid() const { return m_valid; }
};

class BillboardRawLoader {
public:
    void Initialise(CaskResourceProvider* provider, const CaskArchiveSettings* archive);
    // One step; true once every record is held.
    bool MainLogic();
    // Drops the records.
    void Destruct();

    uint32_t GetBillboardCount() const { return m_billboardCount; }
    // One past the highest billboard id.
    uint32_t GetMaxBillboardID() const { return m_maxBillboardID; }
    const std::vector<BillboardRaw>& GetBillboardTypes() const { return m_records; }

protected:
    CaskResourceProvider* m_resourceProvider = nullptr;
    const CaskArchiveSettings* m_archive = nullptr;
    uint32_t m_billboardCount = 0;
    uint32_t m_maxBillboardID = 0;
    std::vector<BillboardRaw> m_records;
};

}  // namespace tvk::graphics
