#pragma once
// The in-game client of in_game_client.h with every message it sends kept by
// a recording sink. Apart from that header, since the sink's namespace would
// hide tvk::test from the tests in tvk::quellmark.
#include "in_game_client.h"
#include "recording_message_sink.h"

namespace tvk::test {

class InGameRecordingClientTest : public InGameClientTest {
protected:
    void SetUp() override {
        InGameClientTest::SetUp();
        client().GetGameSession().SetMessageSink(&m_sink);
    }
    void TearDown() override {
        client().GetGameSession().SetMessageSink(nullptr);
        InGameClientTest::TearDown();
    }

    quellmark::test::RecordingMessageSink m_sink;
};

}  // namespace tvk::test
