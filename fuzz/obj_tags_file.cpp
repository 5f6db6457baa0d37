// The account's object-tags file: any bytes are parsed as the loader parses
// them and whatever survives is read into a manager. What it holds keeps the
// rules (groups 0 to 15, no empty tag, each pair once) and writes out as a
// file that parses and, from the second writing on, reads back to the same
// text.
#include "fuzz_registry.h"
#include <cstdint>
#include <memory>
#include <string>

#include <json/reader.h>
#include <json/writer.h>

#include "fuzz_input.h"
#include "hal/http/json_response.h"
#include "quellclient/objtags/obj_tag_manager.h"

using tvk::quellmark::objtags::ObjTagManager;

namespace {

std::string Written(const ObjTagManager& tags) {
    Json::StreamWriterBuilder builder;
    builder["indentation"] = "";
    return Json::writeString(builder, tags.SerializeTags());
}

}  // namespace

TVK_FUZZ_TARGET(obj_tags_file) {
    Json::Value root;
    std::string message;
    const char* text = reinterpret_cast<const char*>(data);
    if (!tvk::http::ParseJSONText(text, text + size, root, message)) return 0;
    ObjTagManager tags;
    tags.DeserializeTags(root);
    const std::string first = Written(tags);
    for (int32_t group = 0; group < ObjTagManager::GROUP_COUNT; ++group) {
        if (!tags.FindTagsByGroup(group)) continue;
        for (std::string tag = tags.GetNextTag(); !tag.empty(); tag = tags.GetNextTag()) {
            FUZZ_CHECK(tags.FindIdsByTag(tag, group));
            const uint32_t id = tags.GetNextId();
            FUZZ_CHECK(tags.HasTag(id, tag, group));
        }
    }
    // The file written parses; tag texts that are not UTF-8 come back as the
    // writer spelled them, after which the text stays as it is.
    Json::Value again;
    FUZZ_CHECK(tvk::http::ParseJSONText(first.data(), first.data() + first.size(), again, message));
    ObjTagManager back;
    back.DeserializeTags(again);
    const std::string second = Written(back);
    Json::Value third;
    FUZZ_CHECK(tvk::http::ParseJSONText(second.data(), second.data() + second.size(), third, message));
    ObjTagManager backAgain;
    backAgain.DeserializeTags(third);
    FUZZ_CHECK(Written(backAgain) == second);
    tags.ResetAll();
    back.ResetAll();
    backAgain.ResetAll();
    return 0;
}
