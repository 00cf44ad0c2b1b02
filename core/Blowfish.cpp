#include "core/Blowfish.h"

#include <nettle/blowfish.h>
#include <nettle/cbc.h>

namespace core {

struct Blowfish::Context {
    blowfish_ctx ctx;
};

namespace {
void EncryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    blowfish_encrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}
void DecryptBlocks(const void* ctx, std::size_t length, std::uint8_t* dst, const std::uint8_t* src) {
    blowfish_decrypt(static_cast<const blowfish_ctx*>(ctx), length, dst, src);
}
}  // namespace

Blowfish::Blowfish() : m_ctx(std::make_unique<Context>()) {}

Blowfish::~Blowfish() {
    // The key schedule is secret material; do not leave it in freed memory.
    volatile std::uint8_t* p = reinterpret_cast<volatile std::uint8_t*>(m_ctx.get());
    for (std::size_t i = 0; i < sizeof(Context); ++i) p[i] = 0;
}

bool Blowfish::SetKey(std::string_view keyBytes, bool* weakKey) {
    m_hasKey = false;
    if (weakKey) *weakKey = false;
    if (keyBytes.size() < kMinKeySize || keyBytes.size() > kMaxKeySize) return false;
    // nettle sets the full schedule and returns 0 when the key is weak.
    const int strong =
        blowfish_set_key(&m_ctx->ctx, keyBytes.size(), reinterpret_cast<const std::uint8_t*>(keyBytes.data()));
    if (weakKey) *weakKey = strong == 0;
    m_hasKey = true;
    return true;
}

Blowfish::Block Blowfish::FoldIV(std::string_view ivText) {
    Block iv{};
    for (std::size_t i = 0; i < ivText.size(); ++i) iv[i % kBlockSize] ^= static_cast<std::uint8_t>(ivText[i]);
    return iv;
}

bool Blowfish::EncryptCbc(Block& chain, std::uint8_t* data, std::size_t size) const {
    if (!m_hasKey || size % kBlockSize != 0) return false;
    if (size == 0) return true;
    cbc_encrypt(&m_ctx->ctx, EncryptBlocks, kBlockSize, chain.data(), size, data, data);
    return true;
}

bool Blowfish::DecryptCbc(Block& chain, std::uint8_t* data, std::size_t size) const {
    if (!m_hasKey || size % kBlockSize != 0) return false;
    if (size == 0) return true;
    cbc_decrypt(&m_ctx->ctx, DecryptBlocks, kBlockSize, chain.data(), size, data, data);  // nettle allows in place
    return true;
}

}  // namespace core
