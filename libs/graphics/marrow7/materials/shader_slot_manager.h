#pragma once
// Texture units and uniform-buffer binding points handed to shader
// resources by small fixed ids: slots go out from 0 upwards, a freed slot
// is the next one out, and users of the same id share its slot.
#include <cstdint>
#include <map>
#include <vector>

namespace tvk::graphics {

class ShaderSlotManager {
public:
    void SetMaxSize(uint32_t count);
    // -1 when every slot is out.
    int32_t AllocSlot();
    void FreeSlot(int32_t slot) { m_freeSlots.push_back(slot); }
    void Clear();

private:
    uint32_t m_maxSize = 0;
    std::vector<int32_t> m_freeSlots;
};

class ShaderResourceSlotManager : public ShaderSlotManager {
public:
    void SetMaxSize(uint32_t count);
    int32_t RegisterSlotID(uint32_t slotID);
    void UnregisterSlotID(uint32_t slotID);
    int32_t GetTextureSlot(uint32_t slotID) const;
    void Clear();

private:
    std::map<uint32_t, int32_t> m_assignedSlots;
};

}  // namespace tvk::graphics
