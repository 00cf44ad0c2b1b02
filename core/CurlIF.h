// One HTTP(S) exchange over libcurl (OpenSSL): the layer under the HTTP routines (core/Http.h).
//
// Every option is set for each request (the handle is reset first), so a handle kept for its
// connection carries nothing else of an earlier request over. Only "http" and "https" URLs are
// accepted; redirects are not followed; no user agent, no "Expect: 100-continue" and no default
// Accept or Content-Type header is sent. For https the peer certificate and host name are always
// verified, against the system's authorities and the [TLS] "CAFile" authorities
// (core/TlsSettings.h), with TLS 1.2 as the lowest version.
//
// A CurlIF is used by one thread at a time. Texts are bytes as they go on the wire.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace core {

/// Progress of the body in whole percent, called on the calling thread and only when the length
/// of what moves is known (an upload first, then the answer).
using HttpProgress = std::function<void(int percent)>;

/// The one file part of a multipart/form-data POST; its content is the request's body.
struct HttpFilePart {
    std::string field;
    std::string contentType;
    std::string fileName;
};

/// Where a request goes through. An empty host names no proxy.
struct CurlProxy {
    std::string host;
    std::string port;    // decimal; "80" when empty
    std::string userId;  // set: basic proxy authorisation with the password
    std::string password;
};

struct CurlRequest {
    enum class Credentials { None, UpFront, OnChallenge };
    std::string method = "GET";  // "GET", "HEAD", "POST" or "PUT"
    std::string url;             // already percent-encoded where needed
    Credentials credentials = Credentials::None;
    std::string userId;
    std::string password;
    std::vector<std::string> headers;        // "Name: value"
    std::string body;                        // POST and PUT
    const HttpFilePart* filePart = nullptr;  // set: the body goes as this multipart form part
    long connectTimeoutMs = 0;               // 0: libcurl's default
    long readTimeoutMs = 0;                  // idle time that ends the transfer; 0: none
    bool acceptPartial = false;              // a connection closed early counts as a complete body
    bool http10 = false;                     // ask HTTP/1.0 instead of HTTP/1.1
    CurlProxy proxy;                         // a proxy host: the request goes through it
    bool direct = false;  // without a proxy host: also the environment's http_proxy and https_proxy are ignored
    HttpProgress progress;
    /// Set: the body goes here piece by piece, on the thread that runs Perform, instead of into
    /// CurlResponse::body; returning false ends the transfer as a failure.
    std::function<bool(std::string_view piece)> bodySink;
};

struct CurlResponse {
    bool ok = false;          // the exchange completed with a 2xx status
    bool httpError = false;   // the server answered with a status outside 2xx
    int status = 0;           // 0 when no answer came
    std::string statusLine;   // "HTTP/1.1 404 Not Found"
    std::string date;         // the Date header
    std::string headerLines;  // the final answer's header lines, status line first, each ended by CR LF
    std::string body;         // as received
    std::string error;        // the status line for an HTTP error, else libcurl's error text
};

/// libcurl's process-wide set-up, done once whoever calls first; every maker of a libcurl handle
/// calls it before curl_easy_init.
void CurlGlobalInit();

class CurlIF {
public:
    CurlIF();
    ~CurlIF();
    CurlIF(const CurlIF&) = delete;
    CurlIF& operator=(const CurlIF&) = delete;

    /// Runs the request; the answer (also a failed one) goes to *response. Never throws.
    void Perform(const CurlRequest& request, CurlResponse* response);

private:
    void* m_handle;  // CURL*
};

}  // namespace core
