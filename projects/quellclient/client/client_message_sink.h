#pragma once
// Where the client's finished messages to the game server go: the game
// connection implements it (its outgoing cipher and its writer's queue), and
// the client object sends through whichever one is installed. With none
// installed there is no game connection and requests are dropped.
#include "encryption/isaac.h"
#include "quellmark/torvik3/shared/client_message.h"

namespace tvk::quellmark {

class ClientMessageSink {
public:
    virtual ~ClientMessageSink() = default;
    virtual Isaac& GetOutgoingEncryption() = 0;
    virtual void SendClientMessage(shared::ClientMessage&& message) = 0;
};

}  // namespace tvk::quellmark
