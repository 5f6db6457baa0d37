#pragma once
// One entry of a task's message queue or of the runner's response queue: the
// task that sent or receives it and the packet it carries.
#include "bytepacking/packet.h"
#include "tvl/shared_ptr.h"

namespace tvk {

class Task;

class TaskMessage {
public:
    TaskMessage() = default;
    TaskMessage(Task* task, const shared_ptr<Packet>& packet) : m_task(task), m_packet(packet) {}

    Task* GetTask() const { return m_task; }
    const shared_ptr<Packet>& GetPacket() const { return m_packet; }

private:
    Task* m_task = nullptr;
    shared_ptr<Packet> m_packet;
};

}  // namespace tvk
