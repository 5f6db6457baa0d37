#include "quellmark/vd2lib/configdecoder/obj_type.h"

#include "quellmark/vd2lib/constants/text.h"

namespace tvk::quellmark::configdecoder {

ObjStatics g_objStatics;
torvik3::Cask* ObjType::m_pConfigClient = nullptr;
torvik3::Cask* ObjType::m_pModels = nullptr;
bool ObjType::m_memServer = false;
int32_t ObjType::m_numDefinitions = 0;
graphics::OffscreenSoftwarePixToolkit ObjType::m_objSpriteToolkit;

ObjType::ObjType() {
    m_ops[2] = constants::text::take;
    m_iops[4] = constants::text::drop;
}

void ObjType::ResetCache() {
    g_objStatics.m_recentUse.Reset();
    g_objStatics.m_modelCache.Reset();
    g_objStatics.m_spriteCache.Reset();
}

void ObjType::ResetSpriteCache() { g_objStatics.m_spriteCache.Reset(); }

}  // namespace tvk::quellmark::configdecoder
