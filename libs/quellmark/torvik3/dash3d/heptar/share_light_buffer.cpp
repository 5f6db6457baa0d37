#include "share_light_buffer.h"

#include "operations.h"

namespace tvk::quellmark::dash3d {

bool ShareLightRequest::operator==(const ShareLightRequest& o) const {
    if (bool(m_cache) != bool(o.m_cache)) return false;
    if (m_cache && !(*m_cache == *o.m_cache)) return false;
    return m_offset == o.m_offset && m_degenerate == o.m_degenerate;
}

const shared_ptr<ShareLightCache>& ShareLightBuffer::GetCache(const OperationBuffer& buffer) {
    if (!m_cache) m_cache = tvk::make_shared<ShareLightCache>(buffer);
    return m_cache;
}

void ShareLightBuffer::AddRequest(const OperationBuffer& buffer, const ShareLightRequest& request) {
    GetCache(buffer);
    m_requests.push_back(request);
}

bool ShareLightBuffer::Flush(OperationBuffer& buffer) {
    if (!m_cache) return false;
    buffer = OperationBuffer();
    buffer.AddOperation(tvk::make_shared<ShareLightOperation>(m_cache, std::move(m_requests)));
    m_cache = shared_ptr<ShareLightCache>();
    m_requests.clear();
    return true;
}

}  // namespace tvk::quellmark::dash3d
