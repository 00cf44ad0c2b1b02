// HTTP and HTTPS requests: a GET, a POST of a text body and a REST request that can also go
// through an HTTP transport plug-in ("Plugin/https.so", else "Plugin/http.so"; command 0 of the
// generic plug-in call). Built on CurlIF (libcurl with OpenSSL, certificates always verified).
//
// Options is a tabbed parameter string: "sslv" (any value negotiates TLS 1.2 or later),
// "ReadTimeout" (idle milliseconds) and "ConnectTimeout" (milliseconds), "Accept" (POST, REST),
// "ContentType" (REST; default "application/json"), "ContentEncoding" (REST), "Utf8Encode" ("1":
// the GET's URL, the POST's or REST body is sent as UTF-8), "KeepAlive" (POST: the thread keeps
// its connection for the next POST), "CheckIsReadableNoRaise" (GET, POST: a connection closed
// early by the server ends the body without an error), "UseDLL" and "KeepDLL" (REST: the
// transport plug-in, kept loaded until HttpDllRelease with "KeepDLL").
//
// Texts are Windows-1252; bodies go and come as bytes (see each routine). Every routine runs on
// its caller's thread; the last-request values, the kept connection and the plug-in state belong
// to that thread. Nothing of a request is logged; no routine throws.
#pragma once

#include <string>
#include <string_view>

#include "core/CurlIF.h"

namespace core {

/// The whole outcome of one request, so a caller never has to take an error text for a body.
struct HttpResult {
    bool ok = false;
    int status = 0;            // the HTTP status of the answer; 0 when none came
    std::string body;          // the answer's body (for GET as HttpGet returns it)
    std::string error;         // the last error, "" after success
    std::string errorMessage;  // the body of an HTTP error answer
    int errorCode = 0;         // the status of an HTTP error answer
    std::string date;          // the answer's Date header (the plug-in's "Date" item)
};

/// GET. The body decoded from UTF-8 to Windows-1252, or as received when it is not valid UTF-8;
/// "" after a failure. Clears and sets HttpLastError only. For https the credentials go with the
/// request; for http only when the server asks for them.
std::string HttpGet(std::string_view url, std::string_view userId, std::string_view password, std::string_view options,
                    const HttpProgress& progress = {}, HttpResult* result = nullptr);
/// POST of Data with the given content type ("multipart/form-data", case ignored, sends one file
/// part described by FilePart with Data as its content). The answer's body as received, or the
/// error text after a failure. Clears and sets HttpLastError only.
std::string HttpPost(std::string_view url, std::string_view userId, std::string_view password, std::string_view data,
                     std::string_view contentType, std::string_view options, const HttpProgress& progress = {},
                     const HttpFilePart& filePart = {}, HttpResult* result = nullptr);
/// REST request: Method 1 POST, 2 PUT, anything else GET; Authorization 1 sends no credentials,
/// any other value basic authentication (up front over https, on the server's challenge over
/// http). The answer's body as received, or the last error after a failure. Clears and sets all
/// four last-request values.
std::string HttpRequest(int method, int authorization, std::string_view userId, std::string_view password,
                        std::string_view url, std::string_view data, std::string_view options,
                        const HttpProgress& progress = {}, HttpResult* result = nullptr);
/// Frees this thread's kept transport plug-in and clears the plug-in state, so the next plug-in
/// request looks for the plug-in file again.
void HttpDllRelease();

/// Text with blank, "#", "%", "*", "+", "<", ">", "[", "]", bytes below 32 and from 128 up as "%"
/// and two upper-case hexadecimal digits; everything else unchanged.
std::string EncodeUrlParams(std::string_view text);

/// The last request of this thread: its error text, the body and status of an HTTP error answer
/// (REST) and the status of the answer (REST).
std::string HttpLastError();
std::string HttpErrorMessage();
int HttpErrorCode();
int HttpResponseCode();

}  // namespace core
