#include "core/CurlIF.h"

#include <curl/curl.h>

#include <cmath>
#include <memory>
#include <mutex>

#include "core/TextCompare.h"
#include "core/TlsSettings.h"

namespace core {

namespace {

struct Transfer {
    const CurlRequest* request = nullptr;
    CurlResponse* response = nullptr;
    int lastUpload = -1;
    int lastDownload = -1;
    bool downloadKnown = false;
};

std::string TrimLine(const char* data, std::size_t size) {
    std::string line(data, size);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' ')) line.pop_back();
    return line;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    const std::size_t bytes = size * count;
    const std::string line = TrimLine(data, bytes);
    if (line.size() >= 5 && line.compare(0, 5, "HTTP/") == 0) {
        // A new answer starts (after a challenge, an interim answer or a proxy's tunnel): only
        // the last one counts.
        transfer->response->statusLine = line;
        transfer->response->date.clear();
        transfer->response->headerLines = line + "\r\n";
        return bytes;
    }
    if (!line.empty()) transfer->response->headerLines += line + "\r\n";
    if (line.size() > 5 && SameTextAscii(line.substr(0, 5), "Date:")) {
        std::size_t start = 5;
        while (start < line.size() && line[start] == ' ') ++start;
        transfer->response->date = line.substr(start);
    }
    return bytes;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<Transfer*>(user);
    if (transfer->request->bodySink) {
        if (!transfer->request->bodySink(std::string_view(data, size * count))) return CURL_WRITEFUNC_ERROR;
    } else {
        transfer->response->body.append(data, size * count);
    }
    return size * count;
}

// Whole percent, to the nearest (halves to even).
int Percent(curl_off_t now, curl_off_t total) {
    if (now >= total) return 100;
    return static_cast<int>(std::nearbyint(static_cast<double>(now) * 100.0 / static_cast<double>(total)));
}

int OnProgress(void* user, curl_off_t dlTotal, curl_off_t dlNow, curl_off_t ulTotal, curl_off_t ulNow) {
    auto* transfer = static_cast<Transfer*>(user);
    const HttpProgress& progress = transfer->request->progress;
    if (ulTotal > 0 && transfer->lastDownload < 0) {
        const int percent = Percent(ulNow, ulTotal);
        if (percent != transfer->lastUpload) {
            transfer->lastUpload = percent;
            progress(percent);
        }
    }
    if (dlTotal > 0) {
        transfer->downloadKnown = true;
        const int percent = Percent(dlNow, dlTotal);
        if (percent != transfer->lastDownload) {
            transfer->lastDownload = percent;
            progress(percent);
        }
    }
    return 0;
}

// The proxy port as a number; 0 when the text is no port.
long ProxyPort(const std::string& text) {
    if (text.empty()) return 80;
    if (text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos) return 0;
    const long port = std::stol(text);
    return port >= 1 && port <= 65535 ? port : 0;
}

bool HasHeader(const std::vector<std::string>& headers, std::string_view name) {
    for (const std::string& header : headers)
        if (header.size() >= name.size() && SameTextAscii(std::string_view(header).substr(0, name.size()), name))
            return true;
    return false;
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};

}  // namespace

void CurlGlobalInit() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

CurlIF::CurlIF() : m_handle(nullptr) {
    CurlGlobalInit();
    m_handle = curl_easy_init();
}

CurlIF::~CurlIF() {
    if (m_handle) curl_easy_cleanup(static_cast<CURL*>(m_handle));
}

void CurlIF::Perform(const CurlRequest& request, CurlResponse* response) {
    *response = CurlResponse{};
    CURL* curl = static_cast<CURL*>(m_handle);
    if (!curl) {
        response->error = "The HTTP client could not be created";
        return;
    }
    curl_easy_reset(curl);  // keeps the live connection, drops every option of the last request

    Transfer transfer;
    transfer.request = &request;
    transfer.response = response;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    const std::shared_ptr<const TlsSettings> tls = CurrentTlsSettings();

    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION,
                     static_cast<long>(request.http10 ? CURL_HTTP_VERSION_1_0 : CURL_HTTP_VERSION_1_1));
    if (!request.proxy.host.empty()) {
        const long port = ProxyPort(request.proxy.port);
        if (port == 0) {
            response->error = "The proxy port is no port number";
            return;
        }
        curl_easy_setopt(curl, CURLOPT_PROXY, request.proxy.host.c_str());
        curl_easy_setopt(curl, CURLOPT_PROXYTYPE, static_cast<long>(CURLPROXY_HTTP));
        curl_easy_setopt(curl, CURLOPT_PROXYPORT, port);
        curl_easy_setopt(curl, CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
        if (!request.proxy.userId.empty()) {
            curl_easy_setopt(curl, CURLOPT_PROXYUSERNAME, request.proxy.userId.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYPASSWORD, request.proxy.password.c_str());
            curl_easy_setopt(curl, CURLOPT_PROXYAUTH, static_cast<unsigned long>(CURLAUTH_BASIC));
        }
    } else if (request.direct) {
        curl_easy_setopt(curl, CURLOPT_PROXY, "");  // no proxy, whatever the environment names
    }
    SetCurlTlsOptions(curl, *tls);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, &OnBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
    if (request.progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
    }
    if (request.connectTimeoutMs > 0) curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, request.connectTimeoutMs);
    if (request.readTimeoutMs > 0) {
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, (request.readTimeoutMs + 999) / 1000);
    }

    if (request.credentials != CurlRequest::Credentials::None) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.userId.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
        // Basic alone is sent with the first request; with the "only" bit libcurl first asks
        // without credentials and answers a Basic challenge.
        const unsigned long auth = request.credentials == CurlRequest::Credentials::UpFront
                                       ? CURLAUTH_BASIC
                                       : (CURLAUTH_BASIC | CURLAUTH_ONLY);
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, auth);
    }

    std::vector<std::string> headers = request.headers;
    std::unique_ptr<curl_mime, MimeDeleter> mime;
    const bool sendsBody = request.method == "POST" || request.method == "PUT";
    if (sendsBody) {
        headers.emplace_back("Expect:");
        if (request.filePart) {
            mime.reset(curl_mime_init(curl));
            curl_mimepart* part = curl_mime_addpart(mime.get());
            curl_mime_name(part, request.filePart->field.c_str());
            curl_mime_filename(part, request.filePart->fileName.c_str());
            if (!request.filePart->contentType.empty()) curl_mime_type(part, request.filePart->contentType.c_str());
            curl_mime_data(part, request.body.data(), request.body.size());
            curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());
        } else {
            curl_easy_setopt(curl, CURLOPT_POST, 1L);
            curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
            curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
            if (!HasHeader(headers, "Content-Type:")) headers.emplace_back("Content-Type:");
        }
        if (request.method == "PUT") curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, "PUT");
    } else if (request.method == "HEAD") {
        curl_easy_setopt(curl, CURLOPT_NOBODY, 1L);
    } else {
        curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    }
    if (!HasHeader(headers, "Accept:")) headers.emplace_back("Accept:");
    std::unique_ptr<curl_slist, SlistDeleter> list;
    for (const std::string& header : headers) {
        curl_slist* grown = curl_slist_append(list.get(), header.c_str());
        if (!grown) break;
        list.release();
        list.reset(grown);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list.get());

    CURLcode code = curl_easy_perform(curl);
    const bool complete = code == CURLE_OK;
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    response->status = static_cast<int>(status);
    if (request.acceptPartial && !response->body.empty() && (code == CURLE_PARTIAL_FILE || code == CURLE_RECV_ERROR))
        code = CURLE_OK;  // the server closed the connection early: keep what came

    if (code != CURLE_OK) {
        response->error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
    } else if (status < 200 || status > 299) {
        response->httpError = status != 0;
        response->error = response->statusLine.empty() ? "HTTP status " + std::to_string(status) : response->statusLine;
    } else {
        response->ok = true;
        if (complete && request.progress && transfer.downloadKnown && transfer.lastDownload < 100)
            request.progress(100);
    }
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
}

}  // namespace core
