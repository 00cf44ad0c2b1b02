// The completed jobs of a queue on the private CUPS server, for tests that count what they printed
// (link libcups).
#pragma once

#include <cups/cups.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>

namespace cupstest {

/// The number of completed jobs the server keeps for Queue.
inline int CompletedJobCount(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_COMPLETED);
    int completed = 0;
    for (int i = 0; i < count; ++i) completed += jobs[i].state == IPP_JSTATE_COMPLETED;
    cupsFreeJobs(count, jobs);
    return completed;
}

/// The highest job id on Queue so far, whatever its state (0 when none).
inline int NewestJobId(const std::string& queue) {
    cups_job_t* jobs = nullptr;
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.c_str(), 0, CUPS_WHICHJOBS_ALL);
    int newest = 0;
    for (int i = 0; i < count; ++i) newest = std::max(newest, jobs[i].id);
    cupsFreeJobs(count, jobs);
    return newest;
}

/// Waits at most TimeoutMs until Queue has completed Count jobs; true when it has.
inline bool WaitForCompletedJobs(const std::string& queue, int count, int timeoutMs = 20000) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (CompletedJobCount(queue) < count && std::chrono::steady_clock::now() < deadline) ::usleep(50000);
    return CompletedJobCount(queue) >= count;
}

}  // namespace cupstest
