/*
 * Fills a location record from a packed type code, each part read by its own picking helper.
 */
#include "quellmark/torvik3/clientbuild/loc_info.h"

#include "core/assert.h"
#include "quellmark/torvik3/dash3d/picking/mouse_picking_helper.h"

namespace tvk::quellmark {

using MPH = dash3d::MousePickingHelper;

LocInfo::LocInfo(long long typeCode)
    : LocInfo(MPH::GetEntityLevelFromTypecode(typeCode), MPH::GetEntityXFromTypecode(typeCode),
              MPH::GetEntityZFromTypecode(typeCode), 0, LocLayer(MPH::GetLocLayerFromTypecode(typeCode)),
              configdecoder::LocType::List(MPH::GetEntityIdFromTypecode(typeCode))) {
    // Runs after the delegated constructor, so the looked-up type is already in m_type.
    TVK_VERIFY_MSG(GetLocType(), "Invalid LocType from typecode");
}

}  // namespace tvk::quellmark
