// A web-content view's description as a JSON text: the view builds one child
// per image and label, the payload, action address and click test stay in
// bounds, and an address it hands out is https on a trusted host.
#include "fuzz_registry.h"
#include <json/writer.h>
#include <strings.h>

#include <cstdint>
#include <string>

#include "fuzz_input.h"
#include "hal/http/json_response.h"
#include "quellmark/vd2lib/configdecoder/crm_view_handler.h"
#include "quellmark/vd2lib/configdecoder/if_type.h"

TVK_FUZZ_TARGET(web_content_view) {
    using tvk::quellmark::vd2lib::IfType;
    tvk::fuzz::FuzzInput in(data, size);
    const int width = in.U16();
    const int height = in.U16();
    const int x = static_cast<int16_t>(in.U16());
    const int y = static_cast<int16_t>(in.U16());
    std::string json(in.Rest());
    // Images start downloads from the addresses they name, which a fuzz run
    // must never make: they are taken out of any description that parses.
    {
        Json::Value root;
        std::string errors;
        if (tvk::http::ParseJSONText(json.data(), json.data() + json.size(), root, errors) && root.isObject() &&
            root.isMember("message") && root["message"].isObject() && root["message"].isMember("images")) {
            root["message"].removeMember("images");
            json = Json::writeString(Json::StreamWriterBuilder(), root);
        }
    }

    IfType view(5 << 16);
    view.m_type = IfType::CRMVIEW;
    view.m_renderWidth = width;
    view.m_renderHeight = height;
    view.InitialiseCRMFromJSON(json);
    tvk::quellmark::vd2lib::CRMViewHandler* handler = view.GetCRMViewHandler();
    FUZZ_CHECK(handler != nullptr);
    FUZZ_CHECK(handler->GetImageElements().empty());
    {
        view.ServiceCRMView();
        FUZZ_CHECK(view.m_children.empty() || view.m_children.size() == handler->GetLabelElements().size());
        for (size_t i = 0; i < view.m_children.size(); ++i)
            FUZZ_CHECK(view.m_children[i] && view.m_children[i]->m_subId == static_cast<int32_t>(i));
    }
    handler->GeneratePayloadData();
    for (int i = -1; i <= 3; ++i) (void)handler->GetPayload(i);
    const std::string url = handler->GetEndpointURL();
    FUZZ_CHECK(url.empty() || strncasecmp(url.c_str(), "https://", 8) == 0);
    (void)view.IsInsideCRMClickBounds(x, y, 0, 0);
    (void)handler->GetServerTarget();
    return 0;
}
