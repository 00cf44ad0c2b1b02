/*
 * Runs services::DoWithThread on real threads against the real clock, with
 * services::WaitForWorkers as the join. The callbacks capture locals by reference, so a test must
 * see its workers finished before those locals go out of scope, and results come back through
 * atomics. Nothing else turns the event loop here, so that wait is also what lets a synchronized
 * callback reach the GUI thread.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "services/WorkerThreads.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

TEST(DoWithThread, DelayIsALowerBoundAndNoneRunsAtOnce) {
    struct Row {
        int delayMs;
        bool synchronized;
    };
    for (const Row row : {Row{0, false}, Row{-5, false}, Row{250, false}, Row{250, true}}) {
        SCOPED_TRACE(std::to_string(row.delayMs) + (row.synchronized ? " synchronized" : ""));
        // Starts at -1, so a callback that never ran fails the lower bound even for delays of 0
        // and -5, where the bound is max(delay, 0) = 0.
        std::atomic<long long> ranAfter{-1};
        const Clock::time_point start = Clock::now();
        services::DoWithThread([&] { ranAfter = MsSince(start); }, row.synchronized, row.delayMs);
        ASSERT_TRUE(services::WaitForWorkers(10000));
        EXPECT_GE(ranAfter.load(), std::max(row.delayMs, 0));
        if (row.delayMs <= 0) {
            EXPECT_LT(ranAfter.load(), 2000);  // no wait: far below any delay asked for
        }
    }
}

TEST(DoWithThread, TwoCallsRunEachCallbackOnce) {
    std::atomic<int> first{0}, second{0};
    services::DoWithThread([&] { ++first; }, false, 20);
    services::DoWithThread([&] { ++second; }, false, 0);
    ASSERT_TRUE(services::WaitForWorkers(10000));
    EXPECT_EQ(first.load(), 1);
    EXPECT_EQ(second.load(), 1);
}

TEST(DoWithThread, AThrowingCallbackEndsQuietly) {
    std::atomic<int> ran{0};
    services::DoWithThread([] { throw std::runtime_error("boom"); }, false, 0);
    // An int is not a std::exception, so a handler for that type alone would let this one through;
    // it also takes the synchronized path.
    services::DoWithThread([] { throw 42; }, true, 0);
    ASSERT_TRUE(services::WaitForWorkers(10000));
    services::DoWithThread([&] { ++ran; }, false, 0);
    ASSERT_TRUE(services::WaitForWorkers(10000));
    EXPECT_EQ(ran.load(), 1);
}

TEST(DoWithThread, SynchronizedRunsOnTheGuiThreadWhileTheWorkerWaits) {
    std::atomic<bool> onGuiThread{false};
    services::DoWithThread([&] { onGuiThread = QThread::currentThread() == QCoreApplication::instance()->thread(); },
                           true, 0);
    // Nothing runs the event loop yet: the worker waits for its call.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(services::RunningWorkers(), 1);
    EXPECT_FALSE(onGuiThread.load());
    ASSERT_TRUE(services::WaitForWorkers(10000));
    EXPECT_TRUE(onGuiThread.load());
}

TEST(DoWithThread, WaitForWorkersGivesUpAtItsTimeOut) {
    std::atomic<bool> release{false};
    services::DoWithThread(
        [&] {
            while (!release) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        false, 0);
    const Clock::time_point start = Clock::now();
    EXPECT_FALSE(services::WaitForWorkers(100));
    EXPECT_GE(MsSince(start), 100);
    // The callback loops until this is set, so without it the next wait would also time out, with
    // the worker still reading a local about to vanish.
    release = true;
    EXPECT_TRUE(services::WaitForWorkers(10000));
    EXPECT_EQ(services::RunningWorkers(), 0);
}

}  // namespace
