// The online update's two HTTP calls: a GET into a file or into a text, and a HEAD that gives the
// answer's header lines. Both go directly or through the proxy the request settings name, over
// core's HTTP client (libcurl, https verified as everywhere in the program).
//
// Request settings: a tabbed parameter string, names compared ignoring case: "proxy" (host; empty
// or absent: direct, and http_proxy/https_proxy of the environment do not apply), "proxyport"
// ("80" when empty), "proxyuserid" and "proxypassword" (plain text; basic proxy authorisation when
// a user is given).
//
// A call fails (false) when no connection is made, the answer's status is 400 or more, the
// transfer breaks off, nothing comes for 60 s (15 s to connect), or a file cannot be written.
// Redirects are not followed. URLs are sent through EncodeUrlPath.
//
// UI thread. The request runs on a worker thread while the caller waits in a local event loop, so
// windows repaint and their buttons answer; the progress routine is called on the caller's thread.
// One request at a time: a call made while one runs (from a handler that ran meanwhile) returns
// false at once. Without a QCoreApplication the call simply blocks. Texts are Windows-1252.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace services {

/// Called with the whole percentage of the body received, only when the answer gave a length.
using UpdateProgress = std::function<void(int percent)>;

/// GET of Url. Dest names a file: the body goes to a replacement of it (core::FileReplacement),
/// which takes the file's place only when the whole body came (on failure no partial file and no
/// new Dest is left); Dest itself stays. Dest empty: on success it receives the body. True on success; Dest untouched
/// on failure.
bool HttpGetUrl(std::string_view url, std::string& dest, std::string_view settings,
                const UpdateProgress& progress = {});

/// HttpGetUrl of a Url the caller has encoded already (EncodeUrlPath for its path, every byte
/// but letters, digits and "-._~" of a query value as "%XX"): sent as it stands.
bool HttpGetEncodedUrl(std::string_view url, std::string& dest, std::string_view settings);

/// Why a call failed: the server's status (0 when no answer came) and the reason, the answer's
/// status line or the connection's error text.
struct UpdateFailure {
    int status = 0;
    std::string reason;
};

/// HEAD of Url. On success Headers receives the answer's header lines as received, the status line
/// first, each followed by CR LF; untouched on failure, when *Failure (if given) says why.
bool HttpHeadUrl(std::string_view url, std::string& headers, std::string_view settings,
                 UpdateFailure* failure = nullptr);

/// Url with blank, "#", "%", "*", "+", "<", ">", "[", "]", bytes below 32 and from 128 up as "%"
/// and two upper-case hexadecimal digits; "/", ":", "?", "&" and "=" pass unchanged, and a "%"
/// already there becomes "%25".
std::string EncodeUrlPath(std::string_view url);

}  // namespace services
