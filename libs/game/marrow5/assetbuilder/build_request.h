#pragma once
// A requester's handle on one build: the asset it has (built, or already
// there) and the job building a newer one. The job kind offers
// IsAssetConstructed() and GetConstructedAsset().
#include "tvl/shared_ptr.h"

namespace tvk::game {

template <class T, class Job>
class BuildRequest {
public:
    BuildRequest() = default;
    BuildRequest(const shared_ptr<T>& object, const shared_ptr<Job>& job) : m_object(object), m_job(job) {}

    void SetObjAndTask(const shared_ptr<T>& object, const shared_ptr<Job>& job) {
        m_object = object;
        m_job = job;
    }
    void SetConstructedObj(const shared_ptr<T>& object) {
        m_object = object;
        m_job.reset();
    }
    void Clear() {
        m_object.reset();
        m_job.reset();
    }
    bool IsEmpty() const { return m_object == nullptr && m_job == nullptr; }

    // Takes a finished job's asset first (a job that built nothing drops the
    // object held); true when no job is pending and an object is held.
    bool IsTaskDone() const {
        if (m_job != nullptr && m_job->IsFinished()) {
            if (m_job->IsAssetConstructed()) {
                m_object = m_job->GetConstructedAsset();
            } else if (m_object != nullptr) {
                m_object.reset();
            }
            m_job.reset();
        }
        return m_job == nullptr && m_object != nullptr;
    }
    bool IsTaskRunning() const { return !IsTaskDone() && !IsEmpty(); }

    const shared_ptr<T>& GetObj() const { return m_object; }
    const shared_ptr<Job>& GetTask() const { return m_job; }

private:
    mutable shared_ptr<T> m_object;
    mutable shared_ptr<Job> m_job;
};

}  // namespace tvk::game
