#pragma once
// One promotional message fetched from a JSON web endpoint: its images
// (downloaded here as plain bytes), text labels, click action and metadata.
// Owner thread only: the owner polls ServiceRequests() once a frame.
#include <json/value.h>

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

#include "hal/http/http_request.h"
#include "tvl/containers/wrap_array.h"
#include "tvl/fixed_function.h"

namespace tvk::http {

enum class CRMRequestState : int32_t {
    NOT_REQUESTED = -1,
    ENDPOINT_REQUEST_PENDING = 0,
    IMAGE_REQUESTS_PENDING = 1,
    ENDPOINT_REPLY_RECEIVED = 2,  // complete
    ENDPOINT_REQUEST_FAILED = 3,
    IMAGE_REQUESTS_FAILED = 4,
    REPLY_INVALID = 5,
};

class CRMData {
public:
    using Bounds = std::array<float, 4>;
    static constexpr Bounds DEFAULT_BOUNDS = {0.0f, 0.0f, 1.0f, 1.0f};
    // A payload or metadata value; booleans are stored as 0 or 1.
    using Value = std::variant<int32_t, std::string>;

    struct PayloadEntry {
        std::string key;
        Value value;
    };

    struct ActionInfo {
        std::string endpoint;
        std::vector<PayloadEntry> payload;  // in the reply's member order
        Bounds clickBounds = DEFAULT_BOUNDS;
    };

    // The image bytes are the request's body once it has succeeded; the
    // request is null after ClearImageDataRequests().
    struct ImageElement {
        explicit ImageElement(const std::string& imageURL);  // starts the GET
        std::string url;
        std::unique_ptr<HTTPRequest> request;
        Bounds placement = DEFAULT_BOUNDS;
    };

    struct LabelElement {
        std::string text;
        Bounds placement = DEFAULT_BOUNDS;
        int32_t alignX = 1;  // 0 left, 1 centre, 2 right
        int32_t alignY = 1;  // 0 top, 1 centre, 2 bottom
        int32_t font = 0;
    };

    // Turns the base URL into the endpoint's final URL, so the embedding code
    // can add its own query parameters.
    class ClientDataProvider {
    public:
        virtual ~ClientDataProvider() = default;
        virtual bool GetEndpointURL(std::string& out, const std::string& base) const {
            out = base;
            return true;
        }
    };

    // Given the reply body; returns true when it has handled the reply itself.
    using CustomReplyHandler = fixedfunction::function<bool(WrapArray<const uint8_t>), 64>;

    CRMData() = default;
    CRMData(const CRMData&) = delete;
    CRMData& operator=(const CRMData&) = delete;

    // provider is not owned and must outlive the requests.
    bool Request(const std::string& baseURL, const ClientDataProvider* provider);
    bool RefreshRequest();
    void ResetData();
    void ServiceRequests();
    // Fills the message from text instead of the endpoint; false when invalid.
    bool SetFromJSON(const std::string& text);
    // The caller has taken the image data: the image requests are released.
    void ClearImageDataRequests();

    void SetCustomReplyHandler(const CustomReplyHandler& handler) { m_customReplyHandler = handler; }

    CRMRequestState GetCRMRequestState() const { return m_state; }
    const ActionInfo& GetActionInfo() const { return m_actionInfo; }
    const std::vector<ImageElement>& GetImageElements() const { return m_imageElements; }
    const std::vector<LabelElement>& GetLabelElements() const { return m_labelElements; }
    std::optional<Value> GetMetadataValue(const std::string& key) const;

private:
    void ExtractDataFromJSON(const Json::Value& root);
    void ExtractImageInfo(const Json::Value& message);
    void ExtractTextInfo(const Json::Value& message);
    void ExtractBehaviour(const Json::Value& message);
    void ExtractMetadata(const Json::Value& message);

    CRMRequestState m_state = CRMRequestState::NOT_REQUESTED;
    std::string m_endpointURL;
    const ClientDataProvider* m_clientDataProvider = nullptr;
    std::unique_ptr<HTTPRequest> m_activeEndpointRequest;
    CustomReplyHandler m_customReplyHandler;
    ActionInfo m_actionInfo;
    std::vector<ImageElement> m_imageElements;
    std::vector<LabelElement> m_labelElements;
    std::unordered_map<std::string, Value> m_metadata;
};

// Whether url is an absolute http or https address; everything else (file,
// ftp, data, schemes libcurl would guess) is refused before it is fetched.
bool IsWebURL(const std::string& url);

}  // namespace tvk::http
