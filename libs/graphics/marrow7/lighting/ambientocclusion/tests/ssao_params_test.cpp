// The ambient-occlusion settings' JSON object: every key round-trips under
// its stored name, the step count stays out, and a missing or mistyped key
// keeps its default.
#include "graphics/marrow7/lighting/ambientocclusion/ssao_params.h"

#include <gtest/gtest.h>

#include <string>

#include "hal/http/json_response.h"

namespace tvk::graphics {
namespace {

// A text that does not parse fails the calling test with the parser's message, but the test runs
// on with whatever the value then holds.
Json::Value Parse(const std::string& text) {
    Json::Value value;
    std::string errors;
    EXPECT_TRUE(http::ParseJSONText(text.data(), text.data() + text.size(), value, errors)) << errors;
    return value;
}

// Each field is set to something other than its default; otherwise a key lost on the way would
// come back as the default and go unnoticed.
TEST(SSAOParamsJSON, EveryKeyRoundTripsAndTheStepCountIsNotWritten) {
    SSAOParams params;
    params.m_radius = 250.0f;
    params.m_bias = 0.2f;
    params.m_detailAO = 0.3f;
    params.m_coarseAO = 0.4f;
    params.m_stepCount = 40;
    params.m_powerExponent = 2.75f;
    params.m_alchemyProjectionFactor = 0.6f;
    params.m_alchemyRadius = 12.0f;
    params.m_alchemyBias = 0.01f;
    params.m_alchemySigma = 7.0f;
    params.m_blurEnabled = false;
    params.m_blurSharpness = 0.1f;
    const Json::Value object = params.ToJSON();
    const char* const keys[] = {"radius",        "bias",          "detailAO",    "coarseAO",
                                "powerExponent", "alcemyProjectionFactor", "alchemyRadius", "alchemyBias",
                                "alchemySigma",  "blurEnabled",   "blurSharpness"};
    // The size check together with the membership checks below shows that these eleven keys are
    // present and that nothing else is written.
    EXPECT_EQ(object.size(), std::size(keys));
    for (const char* key : keys) EXPECT_TRUE(object.isMember(key)) << key;
    // The stored key lacks an "h" that the member's name has. Correcting the spelling in the table
    // would make documents already stored lose this value on reading.
    EXPECT_FALSE(object.isMember("alchemyProjectionFactor"));
    EXPECT_FLOAT_EQ(object["alcemyProjectionFactor"].asFloat(), 0.6f);

    const SSAOParams back = SSAOParams::FromJSON(object);
    // Exact comparison is right here: a float widened to double and narrowed again gives back the
    // same value.
    EXPECT_EQ(back.m_radius, params.m_radius);
    EXPECT_EQ(back.m_bias, params.m_bias);
    EXPECT_EQ(back.m_detailAO, params.m_detailAO);
    EXPECT_EQ(back.m_coarseAO, params.m_coarseAO);
    EXPECT_EQ(back.m_powerExponent, params.m_powerExponent);
    EXPECT_EQ(back.m_alchemyProjectionFactor, params.m_alchemyProjectionFactor);
    EXPECT_EQ(back.m_alchemyRadius, params.m_alchemyRadius);
    EXPECT_EQ(back.m_alchemyBias, params.m_alchemyBias);
    EXPECT_EQ(back.m_alchemySigma, params.m_alchemySigma);
    EXPECT_EQ(back.m_blurEnabled, params.m_blurEnabled);
    EXPECT_EQ(back.m_blurSharpness, params.m_blurSharpness);
    // The 40 set above never reached the object, so the reader's own default of 12 shows.
    EXPECT_EQ(back.m_stepCount, 12u);
}

TEST(SSAOParamsJSON, AMissingOrMistypedKeyKeepsItsDefault) {
    const SSAOParams defaults;
    // A JSON text and the four values expected from it. In the third row a numeric string, an
    // array and an integer stand where a number, a number and a bool belong, so all three are
    // refused; the 0 does not switch the blur off. The last row is an array instead of an object
    // and gives the defaults throughout.
    struct Case {
        const char* text;
        float radius;
        float bias;
        bool blur;
        float projection;
    } const cases[] = {
        {R"({})", 1.0f, 0.1f, true, 0.9f},
        {R"({"radius": 3})", 3.0f, 0.1f, true, 0.9f},
        {R"({"radius": "3", "bias": [1], "blurEnabled": 0})", 1.0f, 0.1f, true, 0.9f},
        {R"({"blurEnabled": false, "bias": null})", 1.0f, 0.1f, false, 0.9f},
        {R"({"alchemyProjectionFactor": 0.5})", 1.0f, 0.1f, true, 0.9f},  // not the stored spelling
        {R"({"alcemyProjectionFactor": 0.5, "stepCount": 99})", 1.0f, 0.1f, true, 0.5f},
        {R"([1, 2])", 1.0f, 0.1f, true, 0.9f},
    };
    for (const Case& c : cases) {
        const SSAOParams params = SSAOParams::FromJSON(Parse(c.text));
        EXPECT_EQ(params.m_radius, c.radius) << c.text;
        EXPECT_FLOAT_EQ(params.m_bias, c.bias) << c.text;
        EXPECT_EQ(params.m_blurEnabled, c.blur) << c.text;
        EXPECT_FLOAT_EQ(params.m_alchemyProjectionFactor, c.projection) << c.text;
        // Holds even for the row that carries "stepCount": 99, since the reader does not know that
        // key.
        EXPECT_EQ(params.m_stepCount, defaults.m_stepCount) << c.text;
        EXPECT_EQ(params.m_blurSharpness, defaults.m_blurSharpness) << c.text;
    }
}

}  // namespace
}  // namespace tvk::graphics
