/*
 * Checks Ed25519 signatures with OpenSSL. Both public checks end in VerifySignature, which decodes
 * the key text anew on each call and gives a plain yes or no: a bad key, a wrong length and a
 * mismatch look alike to the caller. IsUsableSigningKey tells a bad key apart beforehand.
 */
#include "services/update/UpdateSignature.h"

#include <openssl/evp.h>
#include <openssl/x509.h>

#include <fstream>
#include <memory>
#include <sstream>

#include "core/Paths.h"

namespace services {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
using KeyPtr = std::unique_ptr<EVP_PKEY, KeyFree>;

KeyPtr ReadKey(std::string_view base64) {
    std::string text(base64);
    while (!text.empty() && (text.back() == '\r' || text.back() == '\n' || text.back() == ' ')) text.pop_back();
    // Base64 comes in groups of four characters; the upper bound also keeps the cast to int in
    // range.
    if (text.empty() || text.size() % 4 != 0 || text.size() > 4096) return nullptr;
    std::string der(text.size() / 4 * 3, '\0');
    const int size =
        EVP_DecodeBlock(reinterpret_cast<unsigned char*>(der.data()),
                        reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (size < 0) return nullptr;
    // An Ed25519 key's 60 characters decode to 45 bytes; the one "=" takes off a byte, leaving the
    // 44 of the DER.
    std::size_t length = static_cast<std::size_t>(size);
    // EVP_DecodeBlock counts the padding as zero bytes.
    if (text.size() >= 1 && text[text.size() - 1] == '=') --length;
    if (text.size() >= 2 && text[text.size() - 2] == '=') --length;
    const auto* p = reinterpret_cast<const unsigned char*>(der.data());
    KeyPtr key(d2i_PUBKEY(nullptr, &p, static_cast<long>(length)));
    // A well-formed key of another kind, such as RSA, is refused too.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return nullptr;
    return key;
}

}  // namespace

bool IsUsableSigningKey(std::string_view publicKeyBase64) { return ReadKey(publicKeyBase64) != nullptr; }

bool VerifyFileSignature(const std::string& fileName, std::string_view signature, std::string_view publicKeyBase64) {
    std::ifstream in(core::DiskPath(fileName), std::ios::binary);
    if (!in) return false;
    std::ostringstream bytes;
    bytes << in.rdbuf();
    if (in.bad()) return false;
    return VerifySignature(bytes.str(), signature, publicKeyBase64);
}

bool VerifySignature(std::string_view data, std::string_view signature, std::string_view publicKeyBase64) {
    const KeyPtr key = ReadKey(publicKeyBase64);
    if (!key || signature.size() != 64) return false;
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    if (!ctx) return false;
    // Ed25519 does its own hashing, so no digest is named and the data goes in as one piece. A
    // mismatch gives 0 and errors may be negative, hence the comparison with 1.
    bool ok = EVP_DigestVerifyInit(ctx, nullptr, nullptr, nullptr, key.get()) == 1 &&
              EVP_DigestVerify(ctx, reinterpret_cast<const unsigned char*>(signature.data()), signature.size(),
                               reinterpret_cast<const unsigned char*>(data.data()), data.size()) == 1;
    EVP_MD_CTX_free(ctx);
    return ok;
}

}  // namespace services
