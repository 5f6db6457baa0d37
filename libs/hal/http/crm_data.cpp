/*
 * Fetches a JSON reply from an endpoint, turns it into images, labels, an action and metadata, and
 * then fetches the images it names. Request stores the address and RefreshRequest starts the
 * transfer; after that ServiceRequests has to be called repeatedly, because it is what notices
 * finished transfers and moves m_state on. SetFromJSON feeds text already at hand into the same
 * extraction. ResetData empties the results before each round. A reply without a message object or
 * a usable action endpoint ends as REPLY_INVALID, unless a custom handler took it first.
 */
#include "hal/http/crm_data.h"

#include <strings.h>

#include <cctype>
#include <cstring>
#include <utility>

#include "core/assert.h"
#include "hal/http/curl_library.h"
#include "hal/http/json_response.h"
#include "logger/logger.h"

namespace tvk::http {

namespace {

// An endpoint that names one of the view's server targets instead of an
// address: letters, digits, '_', '-' and '.', never a scheme or a path.
bool IsServerTargetName(const std::string& text) {
    if (text.empty() || text.size() > 64) return false;
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold for bytes above 127.
    for (const char c : text)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-' && c != '.') return false;
    return true;
}

// The member of an object, or null when value is no object or lacks it.
// (JsonCpp's own accessors abort the process on values of the wrong type.)
const Json::Value* Member(const Json::Value& value, const char* name) {
    if (!value.isObject()) {
        return nullptr;
    }
    // The result points into value itself, so it may be used only while that document lives
    // unchanged.
    return value.find(name, name + std::strlen(name));
}

// An explicit JSON null counts as absent, so it is passed over like a missing member.
bool IsPresent(const Json::Value* value) {
    return value != nullptr && !value->isNull();
}

// Integers must fit 32 bits; larger ones are treated as a wrong type.
bool IsInteger(const Json::Value& value) {
    // isInt also accepts a real number that is whole and in range: 3.0 passes, 3.5 does not.
    return value.isInt();
}

void ExtractBounds(const Json::Value& element, CRMData::Bounds& out, const char* name) {
    const Json::Value* member = Member(element, name);
    // A missing or short array leaves out as it was; entries after the fourth are ignored.
    if (member == nullptr || !member->isArray() || member->size() < 4) {
        return;
    }
    // All four entries are checked before one is written, so [0, 0, 1, "x"] changes nothing
    // instead of leaving half-filled bounds.
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        if (!(*member)[i].isNumeric()) {
            return;
        }
    }
    for (Json::ArrayIndex i = 0; i < 4; ++i) {
        out[i] = (*member)[i].asFloat();
    }
}

// Serves both axes with one set of words. A missing, non-string or unknown value gives 0, and so
// do "left" and "top".
int32_t Alignment(const Json::Value& element, const char* name) {
    const Json::Value* member = Member(element, name);
    if (member == nullptr || !member->isString()) {
        return 0;
    }
    const std::string text = member->asString();
    if (text == "centre") {
        return 1;
    }
    if (text == "right" || text == "bottom") {
        return 2;
    }
    return 0;
}

// An integer, boolean or string member as a value; nothing for other types.
std::optional<CRMData::Value> ScalarValue(const Json::Value& value) {
    // Booleans become the integers 1 and 0, so later readers cannot tell true from 1. Fractions,
    // arrays, objects and null end at the empty result below.
    if (value.isBool()) {
        return CRMData::Value(static_cast<int32_t>(value.asBool() ? 1 : 0));
    }
    if (IsInteger(value)) {
        return CRMData::Value(static_cast<int32_t>(value.asInt()));
    }
    if (value.isString()) {
        return CRMData::Value(value.asString());
    }
    return std::nullopt;
}

}  // namespace

bool IsWebURL(const std::string& url) {
    // libcurl's own parser decides, so what passes here is what it will fetch.
    const CurlLibrary* api = OpenCurl();
    // Without the library or a handle no address passes. Images are then skipped, and only server
    // target names are accepted as endpoints.
    CURLU* parsed = api != nullptr ? api->url() : nullptr;
    if (parsed == nullptr) {
        return false;
    }
    bool web = false;
    // With no flags set, a text lacking a scheme, such as "a/b.png", is refused instead of being
    // completed with a guessed one.
    if (api->url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
        // Both start null because the host is not asked for when the scheme fails, yet both are
        // handed to free below.
        char* scheme = nullptr;
        char* host = nullptr;
        if (api->url_get(parsed, CURLUPART_SCHEME, &scheme, 0) == CURLUE_OK &&
            api->url_get(parsed, CURLUPART_HOST, &host, 0) == CURLUE_OK) {
            web = (strcasecmp(scheme, "http") == 0 || strcasecmp(scheme, "https") == 0) && host[0] != '\0';
        }
        api->free(scheme);
        api->free(host);
    }
    api->url_cleanup(parsed);
    return web;
}

CRMData::ImageElement::ImageElement(const std::string& imageURL)
    : url(imageURL), request(std::make_unique<HTTPRequest>(0)) {
    // Making an element issues its request, so an address has to be checked before an element is
    // made from it.
    request->Get(url);
}

bool CRMData::Request(const std::string& baseURL, const ClientDataProvider* provider) {
    if (baseURL.empty()) {
        LOG_ERROR("Cannot request CRM data - no base endpoint URL specified");
        return false;
    }
    if (provider == nullptr) {
        LOG_ERROR("Cannot request CRM data - no client data provider specified");
        return false;
    }
    std::string endpointURL;
    // A provider that reports success but gives an empty text counts as failed. Nothing has been
    // stored up to here, so the early returns leave a running request and the earlier results
    // alone.
    if (!provider->GetEndpointURL(endpointURL, baseURL) || endpointURL.empty()) {
        LOG_ERROR("Cannot request CRM data - could not get the endpoint URL");
        return false;
    }
    // Kept as a plain pointer without ownership. RefreshRequest only tests it for null and reuses
    // the stored address; it does not ask the provider again.
    m_clientDataProvider = provider;
    // The provider's query parameters are client data: logged URLs go without them.
    if (m_activeEndpointRequest != nullptr) {
        LOG_WARN("Making a CRM data request to endpoint '%s' however there's already a pending request to '%s'",
                 UrlForLog(endpointURL.c_str()).c_str(), UrlForLog(m_activeEndpointRequest->GetURL().c_str()).c_str());
    }
    // Pending work only draws a warning: the new request still goes ahead, and ResetData discards
    // the image elements.
    if (m_state == CRMRequestState::IMAGE_REQUESTS_PENDING) {
        LOG_WARN("Making a CRM data request to endpoint '%s' but there are pending image requests",
                 UrlForLog(endpointURL.c_str()).c_str());
    }
    // Moved only now, because the warnings above still print the local text.
    m_endpointURL = std::move(endpointURL);
    return RefreshRequest();
}

bool CRMData::RefreshRequest() {
    if (m_endpointURL.empty() || m_clientDataProvider == nullptr) {
        return false;
    }
    auto request = std::make_unique<HTTPRequest>();
    request->Get(m_endpointURL);
    m_activeEndpointRequest = std::move(request);  // the old one waits for its transfer
    // Also sets the state to ENDPOINT_REQUEST_PENDING, without which ServiceRequests would not
    // look at the new request.
    ResetData();
    return true;
}

void CRMData::ResetData() {
    // The endpoint request itself is left alone: RefreshRequest has just installed a new one,
    // while SetFromJSON drops it separately.
    m_state = CRMRequestState::ENDPOINT_REQUEST_PENDING;
    m_actionInfo = ActionInfo();
    m_imageElements.clear();
    m_labelElements.clear();
    m_metadata.clear();
}

void CRMData::ServiceRequests() {
    switch (m_state) {
        case CRMRequestState::ENDPOINT_REQUEST_PENDING: {
            if (m_activeEndpointRequest == nullptr) {
                return;
            }
            const HTTPRequestState requestState = m_activeEndpointRequest->GetState();
            if (requestState == HTTPRequestState::FAILED) {
                m_state = CRMRequestState::ENDPOINT_REQUEST_FAILED;
                m_activeEndpointRequest.reset();
                return;
            }
            // Neither failed nor succeeded means still under way; a later call looks again.
            if (requestState != HTTPRequestState::SUCCEEDED) {
                return;
            }
            // Released once this reply has been dealt with, whatever the outcome.
            const std::unique_ptr<HTTPRequest> reply = std::move(m_activeEndpointRequest);
            // The bytes belong to reply, which lives to the end of this case, so the view given to
            // the handler must not be kept longer. Moving the request out also leaves the member
            // null, as the image state asserts.
            const std::vector<uint8_t>& body = reply->GetData();
            // A handler that returns true has taken the reply: no JSON is parsed and the lists
            // stay as ResetData left them. On false the normal parsing follows.
            if (m_customReplyHandler && m_customReplyHandler(WrapArray<const uint8_t>(body.data(), body.size()))) {
                m_state = CRMRequestState::ENDPOINT_REPLY_RECEIVED;
                return;
            }
            Json::Value root;
            std::string errors;
            const char* text = reinterpret_cast<const char*>(body.data());
            // The state chosen here is provisional, since ExtractDataFromJSON sets it again from
            // what the document contains.
            if (ParseJSONText(text, text + body.size(), root, errors)) {
                m_state = CRMRequestState::ENDPOINT_REPLY_RECEIVED;
            } else {
                m_state = CRMRequestState::REPLY_INVALID;
                LOG_ERROR("An error occurred while parsing the CRM endpoint reply - '%s'", errors.c_str());
            }
            // A failed parse leaves the root null: the missing message is reported too.
            ExtractDataFromJSON(root);
            return;
        }
        case CRMRequestState::IMAGE_REQUESTS_PENDING: {
            TVK_ASSERT(m_activeEndpointRequest == nullptr);
            // No result is judged until every request is complete, so one slow image holds back
            // the change of state.
            for (const ImageElement& image : m_imageElements) {
                if (image.request != nullptr && !image.request->IsRequestComplete()) {
                    return;
                }
            }
            // One image that arrived is enough: with two of three failed the state still becomes
            // ENDPOINT_REPLY_RECEIVED, and the two are logged. Users of an image must therefore
            // check its own request.
            bool anyArrived = false;
            for (const ImageElement& image : m_imageElements) {
                if (image.request != nullptr && image.request->GetState() == HTTPRequestState::SUCCEEDED) {
                    anyArrived = true;
                } else {
                    LOG_ERROR("Could not retrieve image data from '%s'", UrlForLog(image.url.c_str()).c_str());
                }
            }
            m_state = anyArrived ? CRMRequestState::ENDPOINT_REPLY_RECEIVED : CRMRequestState::IMAGE_REQUESTS_FAILED;
            return;
        }
        default:
            return;
    }
}

bool CRMData::SetFromJSON(const std::string& text) {
    ResetData();
    // Dropped so that a reply still under way cannot later replace what this text supplies.
    m_activeEndpointRequest.reset();
    Json::Value root;
    std::string errors;
    if (ParseJSONText(text.data(), text.data() + text.size(), root, errors)) {
        ExtractDataFromJSON(root);
    } else {
        m_state = CRMRequestState::REPLY_INVALID;
    }
    // True says that the text was usable, not that its images have arrived. For those the state is
    // IMAGE_REQUESTS_PENDING, and ServiceRequests must still be called.
    return m_state != CRMRequestState::REPLY_INVALID;
}

void CRMData::ClearImageDataRequests() {
    // Compares states by number, so it depends on the order in which the enum lists them. A new
    // state must be placed with this test in mind.
    if (!TVK_VERIFY((int)m_state >= (int)CRMRequestState::ENDPOINT_REPLY_RECEIVED)) {
        return;  // the images are still being fetched
    }
    // Only the requests go, along with the data they hold; the elements keep their address and
    // placement.
    for (ImageElement& image : m_imageElements) {
        image.request.reset();
    }
}

std::optional<CRMData::Value> CRMData::GetMetadataValue(const std::string& key) const {
    const auto it = m_metadata.find(key);
    if (it == m_metadata.end()) {
        // The empty result lets callers tell a missing key from a stored 0 or empty text.
        return std::nullopt;
    }
    return it->second;
}

void CRMData::ExtractDataFromJSON(const Json::Value& root) {
    const Json::Value* message = Member(root, "message");
    if (message == nullptr || !message->isObject()) {
        m_state = CRMRequestState::REPLY_INVALID;
        LOG_ERROR("Invalid 'message' element received in CRM endpoint reply");
        return;
    }
    // Set before the extractors run, because ExtractImageInfo may move the state on to
    // IMAGE_REQUESTS_PENDING and a later assignment would undo that.
    m_state = CRMRequestState::ENDPOINT_REPLY_RECEIVED;
    ExtractImageInfo(*message);
    ExtractTextInfo(*message);
    ExtractBehaviour(*message);
    ExtractMetadata(*message);
    // Checked last so that it overrides even IMAGE_REQUESTS_PENDING: images, labels and metadata
    // are optional, the endpoint is not.
    if (m_actionInfo.endpoint.empty()) {
        m_state = CRMRequestState::REPLY_INVALID;
        LOG_ERROR("No endpoint URL received as part of the CRM behaviour");
    }
}

void CRMData::ExtractImageInfo(const Json::Value& message) {
    const Json::Value* images = Member(message, "images");
    if (!IsPresent(images) || !images->isArray()) {
        return;
    }
    for (const Json::Value& element : *images) {
        const Json::Value* src = Member(element, "src");
        // A bad entry is skipped by itself; the remaining images are still read.
        if (src == nullptr || !src->isString()) {
            continue;
        }
        const std::string url = src->asString();
        // The reply is outside data: only web addresses are fetched, and only as bytes.
        if (!IsWebURL(url)) {
            LOG_ERROR("Ignoring CRM image with a non-web address '%s'", UrlForLog(url.c_str()).c_str());
            continue;
        }
        ImageElement& image = m_imageElements.emplace_back(url);
        ExtractBounds(element, image.placement, "placement");
    }
    // With no accepted image the state stays ENDPOINT_REPLY_RECEIVED, as there is nothing to wait
    // for.
    if (!m_imageElements.empty()) {
        m_state = CRMRequestState::IMAGE_REQUESTS_PENDING;
    }
}

void CRMData::ExtractTextInfo(const Json::Value& message) {
    const Json::Value* labels = Member(message, "labels");
    if (!IsPresent(labels) || !labels->isArray()) {
        return;
    }
    for (const Json::Value& element : *labels) {
        const Json::Value* text = Member(element, "text");
        if (text == nullptr || !text->isString()) {
            LOG_WARN("Endpoint response for '%s' includes an invalid label entry",
                     UrlForLog(m_endpointURL.c_str()).c_str());
            continue;
        }
        LabelElement& label = m_labelElements.emplace_back();
        label.text = text->asString();
        label.alignX = Alignment(element, "align_x");
        label.alignY = Alignment(element, "align_y");
        const Json::Value* font = Member(element, "font");
        // A font that is missing or not an integer becomes 0, and the label is kept.
        label.font = font != nullptr && IsInteger(*font) ? font->asInt() : 0;
        ExtractBounds(element, label.placement, "placement");
    }
}

void CRMData::ExtractBehaviour(const Json::Value& message) {
    const Json::Value* behaviour = Member(message, "behaviour");
    if (!IsPresent(behaviour) || !behaviour->isObject()) {
        return;
    }
    ExtractBounds(*behaviour, m_actionInfo.clickBounds, "clickbounds");
    // Members come in the reader's order (sorted by name).
    for (auto it = behaviour->begin(); it != behaviour->end(); ++it) {
        const std::string name = it.name();
        const Json::Value& value = *it;
        if (name == "endpoint") {
            if (!value.isString()) {
                LOG_ERROR("Received a non-string value for the target endpoint");
            } else if (!IsWebURL(value.asString()) && !IsServerTargetName(value.asString())) {
                // Left empty, so the reply ends invalid for want of an endpoint.
                LOG_ERROR("Ignoring a CRM target endpoint with a non-web address '%s'",
                          UrlForLog(value.asCString()).c_str());
            } else {
                m_actionInfo.endpoint = value.asString();
            }
            continue;
        }
        // Already read above. As an array it would otherwise be rejected below with a warning.
        if (name == "clickbounds") {
            continue;
        }
        std::optional<Value> entry = ScalarValue(value);
        if (!entry) {
            LOG_WARN("Invalid metadata type received for key '%s' - ignoring", name.c_str());
            continue;
        }
        // The payload is a sequence in the order of iteration: {"b": 5, "a": true} gives a = 1,
        // then b = 5.
        m_actionInfo.payload.push_back(PayloadEntry{name, std::move(*entry)});
    }
}

void CRMData::ExtractMetadata(const Json::Value& message) {
    const Json::Value* meta = Member(message, "meta");
    if (!IsPresent(meta) || !meta->isObject()) {
        return;
    }
    for (auto it = meta->begin(); it != meta->end(); ++it) {
        const std::string name = it.name();
        // Follows the same scalar rules as the payload but stores by key: "flag": true reads back
        // as 1 through GetMetadataValue, while 1.5 is dropped with a warning and the other keys
        // are kept.
        std::optional<Value> entry = ScalarValue(*it);
        if (!entry) {
            LOG_WARN("Invalid metadata type received for key '%s' - ignoring", name.c_str());
            continue;
        }
        m_metadata[name] = std::move(*entry);
    }
}

}  // namespace tvk::http
