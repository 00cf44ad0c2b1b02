#include "services/update/UpdateHttp.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QObject>
#include <atomic>
#include <cstdio>
#include <thread>

#include "core/CurlIF.h"
#include "core/Http.h"
#include "core/ParamStrings.h"
#include "core/Paths.h"
#include "core/SafeFile.h"

namespace services {

namespace {

constexpr long kConnectTimeoutMs = 15000;
constexpr long kIdleTimeoutMs = 60000;

std::atomic<bool> g_requestRunning{false};

// Holds the one request slot for the length of a call; taken() is false when a call already runs.
class RequestSlot {
public:
    RequestSlot() : m_taken(!g_requestRunning.exchange(true)) {}
    ~RequestSlot() {
        if (m_taken) g_requestRunning.store(false);
    }
    RequestSlot(const RequestSlot&) = delete;
    RequestSlot& operator=(const RequestSlot&) = delete;
    bool taken() const { return m_taken; }

private:
    bool m_taken;
};

core::CurlRequest MakeRequest(const char* method, std::string_view url, std::string_view settings,
                              bool encoded = false) {
    core::CurlRequest request;
    request.method = method;
    request.url = encoded ? std::string(url) : EncodeUrlPath(url);
    request.http10 = true;
    request.connectTimeoutMs = kConnectTimeoutMs;
    request.readTimeoutMs = kIdleTimeoutMs;
    request.proxy.host = core::GetTabbedParam("proxy", settings);
    if (request.proxy.host.empty()) {
        request.direct = true;
    } else {
        request.proxy.port = core::GetTabbedParam("proxyport", settings);
        request.proxy.userId = core::GetTabbedParam("proxyuserid", settings);
        request.proxy.password = core::GetTabbedParam("proxypassword", settings);
    }
    return request;
}

// The exchange completed and the server's status is below 400.
bool Succeeded(const core::CurlResponse& response) {
    return (response.ok || response.httpError) && response.status > 0 && response.status < 400;
}

// Runs the request on a worker thread while this thread waits in a local event loop; the
// request's progress routine is called on this thread.
void PerformWaiting(core::CurlRequest request, core::CurlResponse* response) {
    if (!QCoreApplication::instance()) {
        core::CurlIF client;
        client.Perform(request, response);
        return;
    }
    QEventLoop loop;
    QObject receiver;  // lives on this thread: what the worker posts runs here
    if (request.progress) {
        request.progress = [&receiver, progress = request.progress](int percent) {
            QMetaObject::invokeMethod(
                &receiver, [progress, percent] { progress(percent); }, Qt::QueuedConnection);
        };
    }
    std::thread worker([&request, response, &loop] {
        core::CurlIF client;
        client.Perform(request, response);
        // Posted after every progress call, so those have all run when the loop ends.
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
}

bool GetIntoFile(core::CurlRequest request, const std::string& fileName) {
    core::FileReplacement file(fileName, core::FileKind::Ordinary);
    if (!file.Begin()) return false;
    request.bodySink = [&file](std::string_view piece) { return file.Write(piece); };
    core::CurlResponse response;
    PerformWaiting(std::move(request), &response);
    if (!Succeeded(response)) return false;  // the old file stays; the partial one goes with `file`
    return file.Commit();
}

}  // namespace

std::string EncodeUrlPath(std::string_view url) { return core::EncodeUrlParams(url); }

namespace {

bool Get(std::string_view url, bool encoded, std::string& dest, std::string_view settings,
         const UpdateProgress& progress) {
    const RequestSlot slot;
    if (!slot.taken()) return false;
    core::CurlRequest request = MakeRequest("GET", url, settings, encoded);
    request.progress = progress;
    if (!dest.empty()) return GetIntoFile(std::move(request), dest);
    core::CurlResponse response;
    PerformWaiting(std::move(request), &response);
    if (!Succeeded(response)) return false;
    dest = std::move(response.body);
    return true;
}

}  // namespace

bool HttpGetUrl(std::string_view url, std::string& dest, std::string_view settings, const UpdateProgress& progress) {
    return Get(url, false, dest, settings, progress);
}

bool HttpGetEncodedUrl(std::string_view url, std::string& dest, std::string_view settings) {
    return Get(url, true, dest, settings, {});
}

bool HttpHeadUrl(std::string_view url, std::string& headers, std::string_view settings, UpdateFailure* failure) {
    const RequestSlot slot;
    if (!slot.taken()) {
        if (failure) *failure = {0, "another request is running"};
        return false;
    }
    core::CurlResponse response;
    PerformWaiting(MakeRequest("HEAD", url, settings), &response);
    if (!Succeeded(response)) {
        if (failure) *failure = {response.status, response.error.empty() ? response.statusLine : response.error};
        return false;
    }
    headers = std::move(response.headerLines);
    return true;
}

}  // namespace services
