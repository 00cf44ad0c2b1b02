#include "core/Http.h"

#include <cstdio>
#include <memory>
#include <mutex>

#include "core/Cp1252.h"
#include "core/GenericDll.h"
#include "core/ParamStrings.h"
#include "core/TextCompare.h"

namespace core {

namespace {

struct LastRequest {
    std::string error;
    std::string errorMessage;
    int errorCode = 0;
    int responseCode = 0;
};

// The transport plug-in of this thread: its switches and its instance. A kept instance is freed
// when the thread ends.
struct PluginState {
    bool use = false;
    bool keep = false;
    bool loaded = false;
    std::unique_ptr<TGenericDll> dll;
    ~PluginState() {
        if (dll) GenericDllFree(dll);
    }
};

thread_local LastRequest t_last;
thread_local std::unique_ptr<CurlIF> t_keptPost;
thread_local PluginState t_plugin;

// Where the transport plug-in lies, looked for once per process (again after HttpDllRelease).
std::mutex g_pluginPathMutex;
bool g_pluginLocated = false;
std::string g_pluginPath;

const char kHex[] = "0123456789ABCDEF";

void AppendPercent(std::string& out, unsigned char byte) {
    out += '%';
    out += kHex[byte >> 4];
    out += kHex[byte & 15];
}

// What libcurl must not see raw in a URL: blanks, control bytes and bytes from 0x80 up.
std::string EncodeUrlBytes(std::string_view url) {
    std::string out;
    out.reserve(url.size());
    for (const char c : url) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte >= 0x7F)
            AppendPercent(out, byte);
        else
            out += c;
    }
    return out;
}

bool IsHttps(std::string_view url) { return url.size() >= 5 && SameTextAscii(url.substr(0, 5), "https"); }

bool OptionOn(std::string_view name, std::string_view options) { return GetTabbedParam(name, options) == "1"; }

long OptionMs(std::string_view name, std::string_view options) {
    const std::int64_t value = GetTabbedParamInt(name, options, 0);
    return value > 0 ? static_cast<long>(value) : 0;
}

// What every request takes from Options.
CurlRequest BaseRequest(std::string_view url, std::string_view options, const HttpProgress& progress) {
    CurlRequest request;
    request.url = EncodeUrlBytes(url);
    request.connectTimeoutMs = OptionMs("ConnectTimeout", options);
    request.readTimeoutMs = OptionMs("ReadTimeout", options);
    request.progress = progress;
    return request;
}

void SetCredentials(CurlRequest& request, std::string_view url, std::string_view userId, std::string_view password) {
    if (userId.empty() && password.empty()) return;
    request.credentials = IsHttps(url) ? CurlRequest::Credentials::UpFront : CurlRequest::Credentials::OnChallenge;
    request.userId = std::string(userId);
    request.password = std::string(password);
}

void AddHeader(CurlRequest& request, std::string_view name, std::string_view value) {
    if (!value.empty()) request.headers.push_back(std::string(name) + ": " + std::string(value));
}

void Fill(HttpResult* result, const CurlResponse& response, std::string body) {
    if (!result) return;
    *result = HttpResult{};
    result->ok = response.ok;
    result->status = response.status;
    result->body = std::move(body);
    result->error = response.error;
    if (response.httpError) {
        result->errorMessage = response.body;
        result->errorCode = response.status;
    }
    result->date = response.date;
}

std::string PluginFile() {
    std::lock_guard<std::mutex> lock(g_pluginPathMutex);
    if (!g_pluginLocated) {
        g_pluginLocated = true;
        g_pluginPath.clear();
        for (const char* name : {"https", "http"}) {
            const std::string path = PluginPath(name);
            if (std::FILE* f = std::fopen(CpToUtf8(path).c_str(), "rb")) {
                std::fclose(f);
                g_pluginPath = path;
                break;
            }
        }
    }
    return g_pluginPath;
}

// Sends the request through the loaded plug-in of this thread and reads its answer.
std::string RequestThroughPlugin(std::string_view params, std::string_view data, HttpResult* result) {
    std::string block = "params=" + std::string(params) + "|data=" + std::string(data);
    t_last = LastRequest{};
    GenericDllParamsW(DLL_CMD_HTTP, block, t_plugin.dll.get());
    if (!t_plugin.keep) {
        GenericDllFree(t_plugin.dll);
        t_plugin.loaded = false;
    }
    // "result" is the last item and runs to the end of the block, so a "|" inside it survives.
    std::string_view head = block;
    std::string reply;
    for (std::size_t start = 0; start <= block.size();) {
        if (block.size() - start >= 7 && SameTextAscii(std::string_view(block).substr(start, 7), "result=")) {
            head = std::string_view(block).substr(0, start);
            reply = block.substr(start + 7);
            break;
        }
        const std::size_t bar = block.find('|', start);
        if (bar == std::string::npos) break;
        start = bar + 1;
    }
    const std::string status = GetPipeParam("status", head);
    t_last.error = GetTabbedParam("Error", status);
    t_last.errorMessage = GetTabbedParam("ErrorMessage", status);
    t_last.errorCode = static_cast<int>(GetTabbedParamInt("ErrorCode", status, 0));
    t_last.responseCode = static_cast<int>(GetTabbedParamInt("Code", status, 0));
    if (result) {
        *result = HttpResult{};
        result->ok = t_last.error.empty();
        result->status = t_last.responseCode;
        result->body = reply;
        result->error = t_last.error;
        result->errorMessage = t_last.errorMessage;
        result->errorCode = t_last.errorCode;
        result->date = GetTabbedParam("Date", status);
    }
    return reply;
}

// The plug-in route of HttpRequest: true when the plug-in carried the request.
bool TryPluginRoute(int method, int authorization, std::string_view userId, std::string_view password,
                    std::string_view url, std::string_view data, std::string_view options, std::string* reply,
                    HttpResult* result) {
    const bool rememberedUse = t_plugin.use;
    if (OptionOn("UseDLL", options)) t_plugin.use = true;
    if (OptionOn("KeepDLL", options)) {
        t_plugin.keep = true;
        t_plugin.use = true;
        t_plugin.loaded = false;
    }
    if (!t_plugin.use) return false;
    const std::string path = PluginFile();
    if (path.empty()) return false;

    std::string params(options);
    params = SetTabbedParam("Method", std::to_string(method), params);
    params = SetTabbedParam("Authorization", std::to_string(authorization), params);
    params = SetTabbedParam("Url", url, params);
    params = SetTabbedParam("UserID", userId, params);
    params = SetTabbedParam("Password", password, params);
    // The block has no escaping: a "|" in the params item would cut it.
    if (params.find('|') != std::string::npos) return false;

    if (!(t_plugin.keep && t_plugin.loaded)) t_plugin.loaded = GenericDllLoad(path, t_plugin.dll);
    if (!t_plugin.loaded) return false;
    *reply = RequestThroughPlugin(params, data, result);
    t_plugin.use = rememberedUse;
    return true;
}

}  // namespace

std::string HttpGet(std::string_view url, std::string_view userId, std::string_view password, std::string_view options,
                    const HttpProgress& progress, HttpResult* result) {
    t_last.error.clear();
    const std::string target = OptionOn("Utf8Encode", options) ? CpToUtf8(url) : std::string(url);
    CurlRequest request = BaseRequest(target, options, progress);
    SetCredentials(request, url, userId, password);
    request.acceptPartial = OptionOn("CheckIsReadableNoRaise", options);
    CurlResponse response;
    CurlIF().Perform(request, &response);
    std::string body;
    if (response.ok)
        body = IsValidUtf8(response.body) ? Utf8ToCp(response.body) : response.body;
    else
        t_last.error = response.error;
    Fill(result, response, response.ok ? body : response.body);
    return body;
}

std::string HttpPost(std::string_view url, std::string_view userId, std::string_view password, std::string_view data,
                     std::string_view contentType, std::string_view options, const HttpProgress& progress,
                     const HttpFilePart& filePart, HttpResult* result) {
    t_last.error.clear();
    CurlRequest request = BaseRequest(url, options, progress);
    request.method = "POST";
    SetCredentials(request, url, userId, password);
    request.acceptPartial = OptionOn("CheckIsReadableNoRaise", options);
    AddHeader(request, "Accept", GetTabbedParam("Accept", options));
    if (IsSameText(contentType, "multipart/form-data"))
        request.filePart = &filePart;
    else
        AddHeader(request, "Content-Type", contentType);
    request.body = OptionOn("Utf8Encode", options) ? CpToUtf8(data) : std::string(data);

    CurlResponse response;
    if (OptionOn("KeepAlive", options)) {
        if (!t_keptPost) t_keptPost = std::make_unique<CurlIF>();
        t_keptPost->Perform(request, &response);
    } else {
        t_keptPost.reset();
        CurlIF().Perform(request, &response);
    }
    if (!response.ok) t_last.error = response.error;
    Fill(result, response, response.body);
    return t_last.error.empty() ? response.body : t_last.error;
}

std::string HttpRequest(int method, int authorization, std::string_view userId, std::string_view password,
                        std::string_view url, std::string_view data, std::string_view options,
                        const HttpProgress& progress, HttpResult* result) {
    std::string reply;
    if (TryPluginRoute(method, authorization, userId, password, url, data, options, &reply, result)) return reply;

    t_last = LastRequest{};
    CurlRequest request = BaseRequest(url, options, progress);
    request.method = method == 1 ? "POST" : method == 2 ? "PUT" : "GET";
    if (authorization != 1) SetCredentials(request, url, userId, password);
    AddHeader(request, "Accept", GetTabbedParam("Accept", options));
    if (method == 1 || method == 2) {
        const std::string contentType = GetTabbedParam("ContentType", options);
        AddHeader(request, "Content-Type", contentType.empty() ? std::string("application/json") : contentType);
        request.body = OptionOn("Utf8Encode", options) ? CpToUtf8(data) : std::string(data);
    }
    AddHeader(request, "Content-Encoding", GetTabbedParam("ContentEncoding", options));

    CurlResponse response;
    CurlIF().Perform(request, &response);
    if (!response.ok) {
        t_last.error = response.error;
        if (response.httpError) {
            t_last.errorMessage = response.body;
            t_last.errorCode = response.status;
        }
    }
    t_last.responseCode = response.status;
    Fill(result, response, response.body);
    return t_last.error.empty() ? response.body : t_last.error;
}

void HttpDllRelease() {
    if (t_plugin.keep) {
        t_plugin.keep = false;
        t_plugin.loaded = false;
        GenericDllFree(t_plugin.dll);
    }
    t_plugin.use = false;
    t_plugin.keep = false;
    t_plugin.loaded = false;
    std::lock_guard<std::mutex> lock(g_pluginPathMutex);
    g_pluginLocated = false;
    g_pluginPath.clear();
}

std::string EncodeUrlParams(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte >= 128 || byte == ' ' || byte == '#' || byte == '%' || byte == '*' || byte == '+' ||
            byte == '<' || byte == '>' || byte == '[' || byte == ']')
            AppendPercent(out, byte);
        else
            out += c;
    }
    return out;
}

std::string HttpLastError() { return t_last.error; }
std::string HttpErrorMessage() { return t_last.errorMessage; }
int HttpErrorCode() { return t_last.errorCode; }
int HttpResponseCode() { return t_last.responseCode; }

}  // namespace core
