/*
 * Sends one message through libcurl and reports how far it got and whether TLS protected it. Send
 * checks the server name, chooses a TLS mode from the request and runs Attempt, a second time
 * without TLS when an opportunistic handshake failed. During curl_easy_perform the callbacks
 * OnReply and OnProgress work on an Exchange, from which Attempt afterwards reads what the server
 * said. The curl handle belongs to the object and is used again for each attempt, so one object
 * can serve only one Send at a time.
 */
#include "services/mail/SmtpIF.h"

#include <curl/curl.h>

#include <cctype>
#include <memory>

#include "core/CurlIF.h"
#include "core/LogFile.h"

namespace services {

namespace {

// How one attempt treats STARTTLS.
enum class TlsUse {
    Required,       // the upgrade must happen, verified
    // A failed handshake is final in this mode: with a login there is no second attempt in clear.
    IfOffered,      // whenever offered, verified
    Opportunistic,  // whenever offered, the certificate not checked
    Off,            // never (the second attempt after an opportunistic upgrade failed)
};

// What OnReply learns during one curl_easy_perform; each Attempt starts with a fresh one.
struct Exchange {
    const SmtpRequest* request = nullptr;
    // Counts lines, not whole replies: a one-line greeting and a three-line EHLO answer make 4.
    int replies = 0;
    std::string lastRefusal;  // the last reply with a 4xx or 5xx code
    bool loggingIn = false;
    bool sending = false;
    // The answer after the (E)HLO's last line tells whether STARTTLS went: "220" accepts it; any
    // other answer is that of the next command (AUTH, MAIL FROM) or a refusal.
    bool helloDone = false;
    bool tlsDecided = false;
    bool tlsAccepted = false;
    int repliesAfterTls = 0;  // answers over TLS (the EHLO again): none means no TLS came up
};

void Status(const Exchange& exchange, const std::string& text) {
    if (exchange.request->status) exchange.request->status(text);
}

// libcurl hands every reply line of the server to the header callback.
std::size_t OnReply(char* data, std::size_t size, std::size_t count, void* user) {
    auto* exchange = static_cast<Exchange*>(user);
    // The full count must be returned even for a line that is skipped, since libcurl takes any
    // other number as an error and aborts the transfer.
    const std::size_t bytes = size * count;
    std::string line(data, bytes);
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    if (line.empty()) return bytes;
    ++exchange->replies;
    const std::string code = line.substr(0, 3);
    if (code[0] == '4' || code[0] == '5') exchange->lastRefusal = line;
    // A reply of several lines has "-" after the code until its last line: "250-SIZE" goes on,
    // "250 STARTTLS" ends it.
    const bool lastLine = line.size() == 3 || line[3] == ' ';
    // With STARTTLS the lines run like this: the greeting "220" sets no flag, "250 STARTTLS" sets
    // helloDone, the next "220" sets tlsDecided and tlsAccepted, and later lines count in
    // repliesAfterTls. If "334" or "250" comes in place of the second "220", only tlsDecided is
    // set, so a later "220" cannot pass for TLS.
    if (exchange->tlsAccepted) {
        ++exchange->repliesAfterTls;
    } else if (lastLine && exchange->helloDone && !exchange->tlsDecided) {
        exchange->tlsDecided = true;
        exchange->tlsAccepted = code == "220";
    } else if (lastLine && code == "250" && exchange->replies > 1) {
        // Set in the last branch, so the line that completes the EHLO answer is not itself taken
        // for the answer to STARTTLS.
        exchange->helloDone = true;
    }
    if (exchange->replies == 1) {
        Status(*exchange, "Connected");
    } else if (code == "220") {  // the answer to STARTTLS
        Status(*exchange, "Starting TLS");
    } else if (code == "334" && !exchange->loggingIn) {
        // A login can take several "334" rounds; the flag makes it one status text.
        exchange->loggingIn = true;
        Status(*exchange, "Logging in");
    } else if (code == "354" && !exchange->sending) {
        exchange->sending = true;
        Status(*exchange, "Sending");
    }
    return bytes;
}

int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t ulTotal, curl_off_t ulNow) {
    const auto* exchange = static_cast<const Exchange*>(user);
    // Attempt installs this callback only when request.progress is set, so the call needs no test.
    // Calls without upload figures are passed over.
    if (ulNow > 0 || ulTotal > 0) exchange->request->progress(ulNow, ulTotal);
    // Any value but 0 could make libcurl abort the transfer.
    return 0;
}

// Host names, IPv4 addresses and bracketed IPv6 addresses only, so that no text of the settings
// can change the URL.
bool IsPlainHostName(const std::string& name) {
    if (name.empty()) return false;
    if (name.front() == '[') {
        // The size test refuses "[]", which has nothing between its brackets.
        if (name.back() != ']' || name.size() < 3) return false;
        for (std::size_t i = 1; i + 1 < name.size(); ++i)
            if (!std::isxdigit(static_cast<unsigned char>(name[i])) && name[i] != ':' && name[i] != '.') return false;
        return true;
    }
    // A colon, slash or "@" fails here, so a name cannot bring a port, path or login of its own
    // into the URL.
    for (const char c : name)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') return false;
    return true;
}

bool IsConnectError(CURLcode code) {
    switch (code) {
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
        case CURLE_COULDNT_CONNECT:
        // A time-out counts at any stage of the exchange, not just while connecting.
        case CURLE_OPERATION_TIMEDOUT:
        case CURLE_URL_MALFORMAT:
            return true;
        default:
            return false;
    }
}

struct SlistDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
struct MimeDeleter {
    void operator()(curl_mime* mime) const { curl_mime_free(mime); }
};
using Slist = std::unique_ptr<curl_slist, SlistDeleter>;

bool Append(Slist& list, const std::string& line) {
    // curl_slist_append returns the head of the list, which is the old pointer unless the list was
    // empty. Hence release before reset: reset alone would free the very list it is to keep. On
    // failure the old list stays owned and unchanged.
    curl_slist* grown = curl_slist_append(list.get(), line.c_str());
    if (!grown) return false;
    list.release();
    list.reset(grown);
    return true;
}

}  // namespace

SmtpIF::SmtpIF() : m_handle(nullptr) {
    core::CurlGlobalInit();
    // This can return null; Send tests for it and reports the failure.
    m_handle = curl_easy_init();
}

SmtpIF::~SmtpIF() {
    if (m_handle) curl_easy_cleanup(static_cast<CURL*>(m_handle));
}

namespace {

SmtpResult Attempt(CURL* curl, const SmtpRequest& request, const core::TlsSettings& tls, TlsUse use) {
    SmtpResult result;
    // Clears the options of the attempt before, such as its TLS mode.
    curl_easy_reset(curl);
    Exchange exchange;
    exchange.request = &request;
    char errorBuffer[CURL_ERROR_SIZE] = {};

    // libcurl takes the EHLO name from the path of the URL. A computer name with other characters,
    // such as a blank, is replaced by "localhost".
    const std::string ehlo = IsPlainHostName(request.ehloName) ? request.ehloName : std::string("localhost");
    const std::string url = "smtp://" + request.server + ":" + std::to_string(request.port) + "/" + ehlo;
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errorBuffer);
    // libcurl must not use signals for its time-outs in a program with several threads.
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "smtp");
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, 30000L);
    // Gives up when less than 1 byte a second moves for 60 seconds, so a large attachment may take
    // longer than that as long as it keeps moving.
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
    curl_easy_setopt(curl, CURLOPT_SERVER_RESPONSE_TIMEOUT, 60L);
    // CURLUSESSL_ALL fails when the server has no STARTTLS. CURLUSESSL_TRY, used for IfOffered and
    // Opportunistic, goes on in clear then.
    curl_easy_setopt(curl, CURLOPT_USE_SSL,
                     static_cast<long>(use == TlsUse::Required ? CURLUSESSL_ALL
                                       : use == TlsUse::Off    ? CURLUSESSL_NONE
                                                               : CURLUSESSL_TRY));
    core::SetCurlTlsOptions(curl, tls);
    // Stays after SetCurlTlsOptions, so that these two options have the last word.
    if (use == TlsUse::Opportunistic) {
        // Encryption against a passive listener only: without a login there is nothing a forged
        // server could take that a plain delivery would not hand it too.
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 0L);
        curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 0L);
    }
    if (!request.userId.empty()) {
        curl_easy_setopt(curl, CURLOPT_USERNAME, request.userId.c_str());
        curl_easy_setopt(curl, CURLOPT_PASSWORD, request.password.c_str());
    }
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, &OnReply);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &exchange);
    if (request.progress) {
        curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
        curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &OnProgress);
        curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &exchange);
    }

    // libcurl copies this string, so the temporary may go. An empty mailFrom gives "<>", the null
    // sender.
    curl_easy_setopt(curl, CURLOPT_MAIL_FROM, ("<" + request.mailFrom + ">").c_str());
    // libcurl does not copy the two lists or the mime tree, so they must live until the transfer
    // is over.
    Slist recipients;
    for (const std::string& recipient : request.recipients) Append(recipients, "<" + recipient + ">");
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, recipients.get());
    Slist headers;
    for (const std::string& header : request.headers) Append(headers, header);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers.get());

    std::unique_ptr<curl_mime, MimeDeleter> mime(curl_mime_init(curl));
    curl_mimepart* text = curl_mime_addpart(mime.get());
    curl_mime_data(text, request.body.data(), request.body.size());
    curl_mime_type(text, request.bodyType.c_str());
    curl_mime_encoder(text, "quoted-printable");
    for (const SmtpAttachment& attachment : request.attachments) {
        curl_mimepart* part = curl_mime_addpart(mime.get());
        curl_mime_filedata(part, attachment.diskPath.c_str());
        // Must follow curl_mime_filedata, which sets a file name of its own from the disk path.
        curl_mime_filename(part, attachment.fileName.c_str());
        curl_mime_type(part, attachment.contentType.c_str());
        curl_mime_encoder(part, "base64");
    }
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, mime.get());

    Status(exchange, "Connecting to " + request.server + ":" + std::to_string(request.port));
    const CURLcode code = curl_easy_perform(curl);
    // A connection on which no reply line came does not count as connected.
    result.connected = exchange.replies > 0;
    // An accepted STARTTLS is not enough: only an answer that came after it shows that TLS is up.
    if (exchange.tlsAccepted && exchange.repliesAfterTls > 0)
        result.channel = use == TlsUse::Opportunistic ? SmtpChannel::TlsUnverified : SmtpChannel::Tls;
    if (code == CURLE_OK) {
        result.ok = true;
        Status(exchange, "Done");
    } else {
        // The last case is a server that answers with one line such as "554 No service" in place
        // of a greeting: it was reached but never took up the dialogue.
        result.connectFailed = IsConnectError(code) || exchange.replies == 0 ||
                               (exchange.replies == 1 && code == CURLE_WEIRD_SERVER_REPLY);
        // errorBuffer can stay empty, and the general text for the code then steps in. The
        // server's last refusal follows in brackets, as in "(550 No such user)".
        result.error = errorBuffer[0] ? std::string(errorBuffer) : std::string(curl_easy_strerror(code));
        if (!exchange.lastRefusal.empty()) result.error += " (" + exchange.lastRefusal + ")";
    }
    // The handle outlives this call, while the lists, the mime tree and errorBuffer are locals;
    // these options must not be left pointing to them.
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
    curl_easy_setopt(curl, CURLOPT_MAIL_RCPT, nullptr);
    curl_easy_setopt(curl, CURLOPT_MIMEPOST, nullptr);
    curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, nullptr);
    // STARTTLS accepted and nothing answered over TLS: the handshake failed, before anything of
    // the message was said.
    if (!result.ok && exchange.tlsAccepted && exchange.repliesAfterTls == 0) result.tlsError = result.error;
    return result;
}

}  // namespace

SmtpResult SmtpIF::Send(const SmtpRequest& request, const core::TlsSettings& tls) {
    SmtpResult result;
    CURL* curl = static_cast<CURL*>(m_handle);
    if (!curl) {
        result.error = "The SMTP client could not be created";
        return result;
    }
    // Comes before Attempt, which puts the name into the URL as it stands.
    if (!IsPlainHostName(request.server)) {
        result.connectFailed = true;
        result.error = request.server.empty() ? "No server name given" : "Not a server name: " + request.server;
        return result;
    }
    // For the mail worker, IfOffered comes about only with a login, no TLS request and
    // AllowPlainLogin set to "1"; a login without that setting gives Required.
    const TlsUse use = request.requireTls       ? TlsUse::Required
                       : request.userId.empty() ? TlsUse::Opportunistic
                                                : TlsUse::IfOffered;
    result = Attempt(curl, request, tls, use);
    if (use == TlsUse::Opportunistic && !result.tlsError.empty()) {
        // Opportunistic TLS never loses a message: it goes as it would to a server without TLS.
        const std::string tlsError = result.tlsError;
        // Replaces the whole result, so the TLS error was copied first and is put back below for
        // the log line.
        result = Attempt(curl, request, tls, TlsUse::Off);
        result.channel = SmtpChannel::PlainAfterTlsFailure;
        result.tlsError = tlsError;
    }
    if (const std::string line = SmtpChannelText(request, result); !line.empty()) core::LogMessage(line);
    return result;
}

// An empty text means there is nothing to log, and Send then skips its log line. Each channel but
// Plain returns inside the switch.
std::string SmtpChannelText(const SmtpRequest& request, const SmtpResult& result) {
    if (!result.ok) return {};  // the mail log tells why
    std::string line = "SMTP " + request.server + ":" + std::to_string(request.port) + ": ";
    switch (result.channel) {
        case SmtpChannel::Tls:
            return line + "STARTTLS, certificate verified";
        case SmtpChannel::TlsUnverified:
            return line + "STARTTLS, certificate not checked (no login)";
        case SmtpChannel::PlainAfterTlsFailure:
            return line + "TLS could not be set up (" + result.tlsError + "); sent without TLS";
        case SmtpChannel::Plain:
            break;
    }
    return line + "without TLS (no STARTTLS)";
}

}  // namespace services
