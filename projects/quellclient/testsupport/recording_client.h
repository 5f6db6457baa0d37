#pragma once
// Test support: a real client object whose every sent message is kept by a
// recording sink instead of going to a connection. Apart from the sink's
// header, since its namespace would hide tvk::test from the tests in
// tvk::quellmark.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "quellclient/client/client.h"
#include "quellclient/quell_client.h"
#include "recording_message_sink.h"

namespace tvk::test {

class RecordingClientTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_app = std::make_unique<QuellClient>();
        client().GetGameSession().SetMessageSink(&m_sink);
    }
    void TearDown() override {
        client().GetGameSession().SetMessageSink(nullptr);
        m_app.reset();
    }
    quellmark::Client& client() { return m_app->GetClient(); }
    const std::vector<quellmark::test::RecordingMessageSink::Sent>& Sent() const { return m_sink.GetSent(); }

    quellmark::test::RecordingMessageSink m_sink;
    std::unique_ptr<QuellClient> m_app;
};

}  // namespace tvk::test
