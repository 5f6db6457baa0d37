#pragma once
// Interface of buffers that hand whole frames of T from a producer thread to a
// consumer thread.
namespace tvk {

template <class T>
class MultiBuffer {
public:
    virtual ~MultiBuffer() = default;

    virtual T* ConsumerLockBuffer() = 0;
    virtual T* ConsumerTryLockBuffer() = 0;
    virtual void ConsumerUnlockBuffer() = 0;
    virtual T* ProducerLockBuffer() = 0;
    virtual void ProducerUnlockBuffer() = 0;
    virtual void PreemptConsumer() = 0;
    virtual int GetNumBuffers() const = 0;
    virtual T* GetBufferUnsafe(int index) = 0;
    virtual void Terminate() = 0;
};

}  // namespace tvk
