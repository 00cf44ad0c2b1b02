// Worker threads of the connected services: DoWithThread, and the registry of running workers
// that the program's close (and the tests) wait on.
//
// Every worker (a mail worker, a DoWithThread thread) holds a WorkerTicket while it runs; the
// ticket is taken by the starter, before the thread exists, so a wait that follows the start
// always sees the worker.
#pragma once

#include <functional>

namespace services {

/// Counts one running worker from its construction until its destruction (or until it is moved
/// from). Any thread.
class WorkerTicket {
public:
    WorkerTicket();
    ~WorkerTicket();
    WorkerTicket(WorkerTicket&& other) noexcept;
    WorkerTicket& operator=(WorkerTicket&&) = delete;
    WorkerTicket(const WorkerTicket&) = delete;
    WorkerTicket& operator=(const WorkerTicket&) = delete;

private:
    bool m_counted;
};

/// The workers running now. Any thread.
int RunningWorkers();

/// Waits until no worker runs or TimeoutMs have passed, running a local event loop meanwhile, so
/// that blocking queued calls of the workers still complete. True when none runs any more. UI
/// thread (without a Qt application object it only waits).
bool WaitForWorkers(int timeoutMs);

/// Runs Callback on a detached thread of its own that owns its copies of the three values: after
/// DelayMs milliseconds of the steady clock (none for 0 or less), on that thread, or, when
/// Synchronized, the wait and the call together on the UI thread while the worker waits for
/// them. Returns at once. Every exception of the callback is caught and dropped. A synchronized
/// call made while no Qt application object exists is dropped.
void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs);

}  // namespace services
