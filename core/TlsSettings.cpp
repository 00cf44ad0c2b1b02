#include "core/TlsSettings.h"

#include <curl/curl.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <fstream>
#include <iterator>
#include <mutex>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/ProgramHome.h"
#include "core/Settings.h"

namespace core {

namespace {

std::mutex g_mutex;
std::shared_ptr<const TlsSettings> g_current = std::make_shared<TlsSettings>();

std::string ReadWholeFile(const std::string& path) {
    std::ifstream in(CpToUtf8(path), std::ios::binary);
    if (!in) return {};
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Adds the authorities of the [TLS] "CAFile" to the trust store of the connection, beside the
// system's.
CURLcode OnSslContext(CURL*, void* sslContext, void* user) {
    const auto* settings = static_cast<const TlsSettings*>(user);
    X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(sslContext));
    std::unique_ptr<BIO, decltype(&BIO_free)> bio(
        BIO_new_mem_buf(settings->caPem.data(), static_cast<int>(settings->caPem.size())), &BIO_free);
    if (!bio || !store) return CURLE_SSL_CERTPROBLEM;
    while (X509* cert = PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr)) {
        X509_STORE_add_cert(store, cert);  // a certificate already there is no failure
        X509_free(cert);
    }
    ERR_clear_error();
    return CURLE_OK;
}

}  // namespace

void SetCurlTlsOptions(void* curlHandle, const TlsSettings& settings) {
    CURL* curl = static_cast<CURL*>(curlHandle);
    curl_easy_setopt(curl, CURLOPT_SSLVERSION, static_cast<long>(CURL_SSLVERSION_TLSv1_2));
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
    curl_easy_setopt(curl, CURLOPT_CA_CACHE_TIMEOUT, 0L);
    if (!settings.caPem.empty()) {
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, &OnSslContext);
        curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, &settings);
    }
}

void LoadTlsSettings() {
    auto settings = std::make_shared<TlsSettings>();
    const std::string name = ReadSettingString("TLS", "CAFile", "");
    if (!name.empty()) {
        settings->caFile = name.front() == '/' ? name : ProgramFolder() + name;
        settings->caPem = ReadWholeFile(settings->caFile);
        if (settings->caPem.empty()) LogMessage("TLS: the CAFile cannot be read: " + settings->caFile);
    }
    std::lock_guard<std::mutex> lock(g_mutex);
    g_current = std::move(settings);
}

std::shared_ptr<const TlsSettings> CurrentTlsSettings() {
    std::lock_guard<std::mutex> lock(g_mutex);
    return g_current;
}

}  // namespace core
