/*
 * Keeps one mutex-guarded count of running detached threads and lets a caller wait for it to reach
 * zero. A ticket raises the count when made and lowers it when destroyed, then wakes the waiter
 * through the condition variable. DoWithThread makes the ticket first and moves it into the
 * thread's lambda, so the count covers the thread's whole run. The wait alternates between
 * handling Qt events and short sleeps on that variable.
 */
#include "services/WorkerThreads.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace services {

namespace {

struct Registry {
    std::mutex mutex;
    std::condition_variable changed;
    int running = 0;
};

// Never destroyed: a detached worker may still end while the program's statics go.
Registry& TheRegistry() {
    static Registry* registry = new Registry;
    return *registry;
}

void WaitAndCall(const std::function<void()>& callback, int delayMs) {
    if (delayMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
    try {
        callback();
    } catch (...) {
        // A failing callback ends its thread quietly.
    }
}

}  // namespace

WorkerTicket::WorkerTicket() : m_counted(true) {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    ++registry.running;
}

// The source stops counting, so a worker is subtracted once however often its ticket is handed on.
WorkerTicket::WorkerTicket(WorkerTicket&& other) noexcept : m_counted(other.m_counted) { other.m_counted = false; }

WorkerTicket::~WorkerTicket() {
    if (!m_counted) return;
    Registry& registry = TheRegistry();
    {
        std::lock_guard<std::mutex> lock(registry.mutex);
        --registry.running;
    }
    registry.changed.notify_all();
}

int RunningWorkers() {
    Registry& registry = TheRegistry();
    std::lock_guard<std::mutex> lock(registry.mutex);
    return registry.running;
}

bool WaitForWorkers(int timeoutMs) {
    Registry& registry = TheRegistry();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(timeoutMs, 0));
    for (;;) {
        // Events are handled before the mutex is taken, because a queued callback may itself start
        // a worker and need that mutex.
        if (QCoreApplication::instance()) QCoreApplication::processEvents(QEventLoop::AllEvents);
        std::unique_lock<std::mutex> lock(registry.mutex);
        if (registry.running == 0) return true;
        const auto now = std::chrono::steady_clock::now();
        if (now >= deadline) return false;
        // Short steps, so that a worker's blocking queued call waits at most that long.
        registry.changed.wait_for(
            lock, std::min<std::chrono::steady_clock::duration>(deadline - now, std::chrono::milliseconds(5)));
    }
}

void DoWithThread(std::function<void()> callback, bool synchronized, int delayMs) {
    WorkerTicket ticket;
    std::thread([callback = std::move(callback), synchronized, delayMs, ticket = std::move(ticket)]() {
        try {
            if (!synchronized) {
                WaitAndCall(callback, delayMs);
                return;
            }
            // Capturing the callback by reference holds here: the blocking call keeps this thread,
            // and with it the callback, in place until the call is done.
            if (QCoreApplication* app = QCoreApplication::instance())
                QMetaObject::invokeMethod(
                    app, [&callback, delayMs]() { WaitAndCall(callback, delayMs); }, Qt::BlockingQueuedConnection);
        } catch (...) {
        }
    }).detach();
}

}  // namespace services
