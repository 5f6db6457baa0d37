#include "quellmark/vd2lib/configdecoder/loc_type.h"

namespace tvk::quellmark::configdecoder {

torvik3::Cask* LocType::m_pConfigClient = nullptr;
torvik3::Cask* LocType::m_pModels = nullptr;
LRUHashCache<LocType, LocType::RECORD_CACHE_SIZE> LocType::m_recentUse(RECORD_CACHE_SIZE, "Loc");
LRUHashCache<dash3d::ModelUnlit, LocType::BASE_MODEL_CACHE_SIZE> LocType::m_mc1(BASE_MODEL_CACHE_SIZE, "LocBaseModel");
LRUHashCache<dash3d::ModelSource, LocType::SCENE_CACHE_SIZE> LocType::m_mc2(SCENE_CACHE_SIZE, "LocSceneCache");
LRUHashCache<dash3d::ModelLit, LocType::DYN_CACHE_SIZE> LocType::m_mc3(DYN_CACHE_SIZE, "LocDynCache");

void LocType::ResetCache() {
    m_recentUse.Reset();
    m_mc1.Reset();
    m_mc2.Reset();
    m_mc3.Reset();
}

}  // namespace tvk::quellmark::configdecoder
