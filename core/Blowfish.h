// The one Blowfish cipher of the program (nettle's Blowfish, the published 1993 algorithm: P-array
// and S-boxes from the digits of pi, key bytes taken cyclically four at a time big-endian, each
// 8-byte block as two big-endian 32-bit halves), used in CBC mode over 8-byte blocks. Encrypted
// setting values and the update package reader both go through this class.
//
// An object holds one key schedule and nothing else; it is not shared between threads. Build a
// fresh one per value so every chain starts from its IV.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace core {

class Blowfish {
public:
    static constexpr std::size_t kBlockSize = 8;
    static constexpr std::size_t kMinKeySize = 8;
    static constexpr std::size_t kMaxKeySize = 56;
    using Block = std::array<std::uint8_t, kBlockSize>;

    Blowfish();
    ~Blowfish();
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    /// Runs the key schedule over the key's bytes (kMinKeySize to kMaxKeySize bytes). False, and no
    /// usable key, for a key outside that range. *weakKey (when given) tells whether the key makes
    /// an S-box hold a repeated entry; such a key is usable but callers may refuse it.
    bool SetKey(std::string_view keyBytes, bool* weakKey = nullptr);
    bool HasKey() const { return m_hasKey; }

    /// The 8-byte IV folded from a text: eight zero bytes, byte i of the text XORed into IV byte
    /// i mod 8.
    static Block FoldIV(std::string_view ivText);

    /// CBC over `data` in place; its size must be a multiple of kBlockSize. `chain` enters as the
    /// IV (or the last cipher block of an earlier call) and leaves as the last cipher block, so a
    /// long buffer may be worked on in pieces. False (data untouched) without a key or with a size
    /// that is no multiple of the block.
    bool EncryptCbc(Block& chain, std::uint8_t* data, std::size_t size) const;
    bool DecryptCbc(Block& chain, std::uint8_t* data, std::size_t size) const;

private:
    struct Context;
    std::unique_ptr<Context> m_ctx;
    bool m_hasKey = false;
};

}  // namespace core
