/*
 * Builds a package in memory: each entry's bytes are deflated, kept raw or spoiled on purpose,
 * then appended to a data area while a table line records their offset and sizes. Check text,
 * table, end mark and data area are enciphered together with Blowfish in CBC mode. Stub, lead-in,
 * marker and 32 filler bytes go in front in the clear. The functions share no state, and only
 * WritePackage touches the disk.
 */
#include "tests/services/support/SafeJovPacker.h"

#define OPENSSL_SUPPRESS_DEPRECATED  // the low-level Blowfish calls are what this packer wants
#include <openssl/blowfish.h>
#include <zlib.h>

#include <cstdio>

namespace testpack {

namespace {

// The key as the packer forms it, counted from 1 as the format is written down.
std::string PackerKey(const std::string& password, const std::string& material) {
    // Password or material must be non-empty, since doubling has to reach 56 bytes: 10 bytes grow
    // to 20, 40 and 80, then are cut to 56.
    std::string text = password.empty() ? material : password;
    while (text.size() < 56) text = text + text;
    text = text.substr(0, 56);
    std::string key;
    for (int k = 1; k <= 56; ++k) {
        // With k starting at 1, text[k] skips the first byte: k=1 reads the second one, and k=56
        // is past the end and counts as 0. The material is not repeated, so beyond its length it
        // adds 0.
        const int p = k + 1 <= static_cast<int>(text.size()) ? static_cast<unsigned char>(text[k]) : 0;
        const int m = k + 1 <= static_cast<int>(material.size()) ? static_cast<unsigned char>(material[k]) : 0;
        int byte = (p + m) % 256;
        // Keeps zero bytes out of the key: 200 + 56 wraps to 0 and becomes 32.
        if (byte == 0) byte = 32;
        key += static_cast<char>(byte);
    }
    return key;
}

std::string Encipher(const Options& options, std::string plain) {
    while (plain.size() % 8 != 0) plain += '\0';
    // Eight bytes keep the length a multiple of the block size. BF_cbc_encrypt writes whole
    // blocks, so the output buffer of equal size is just large enough.
    plain += "tail-end";  // the eight bytes the reader drops
    BF_KEY key;
    const std::string keyBytes = PackerKey(options.password, options.values.keyMaterial);
    BF_set_key(&key, static_cast<int>(keyBytes.size()), reinterpret_cast<const unsigned char*>(keyBytes.data()));
    unsigned char iv[8] = {};
    // Folds a text of any length into eight bytes: its ninth byte is XORed onto the first.
    for (std::size_t i = 0; i < options.values.ivText.size(); ++i)
        iv[i % 8] ^= static_cast<unsigned char>(options.values.ivText[i]);
    std::string cipher(plain.size(), '\0');
    BF_cbc_encrypt(reinterpret_cast<const unsigned char*>(plain.data()),
                   reinterpret_cast<unsigned char*>(cipher.data()), static_cast<long>(plain.size()), &key, iv,
                   BF_ENCRYPT);
    return cipher;
}

}  // namespace

std::string Deflate(const std::string& data) {
    // The worst-case size goes in, and compress2 replaces it with the real length, to which the
    // text is then cut.
    uLongf size = compressBound(static_cast<uLong>(data.size()));
    std::string out(size, '\0');
    compress2(reinterpret_cast<Bytef*>(out.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
              static_cast<uLong>(data.size()), Z_DEFAULT_COMPRESSION);
    out.resize(size);
    return out;
}

std::string MakePackage(const Options& options, const std::vector<Entry>& entries) {
    std::string table, dataArea;
    for (const Entry& entry : entries) {
        std::string stored = entry.form == Entry::Form::Raw ? entry.data : Deflate(entry.data);
        // XOR with a nonzero value is sure to change the byte, and the length stays the same.
        if (entry.form == Entry::Form::Damaged) stored[stored.size() / 2] ^= 0x5A;
        if (entry.form == Entry::Form::CutShort) stored.resize(stored.size() / 2);
        // The offset is the data area's size before this entry is added: after a first stream of
        // 30 bytes, the second entry starts at 30. A cut stream is listed with its shortened size.
        const std::string line = entry.line
                                     ? *entry.line
                                     : entry.name + "\t" + std::to_string(dataArea.size()) + "\t" +
                                           std::to_string(stored.size()) + "\t0\t" + std::to_string(entry.data.size()) +
                                           "\t" + entry.created + "\t" + entry.written + "\t" + entry.accessed;
        table += line + "\r\n";
        dataArea += stored;
    }
    std::string plain = options.values.checkText + (options.table ? *options.table : table);
    if (options.endMark) plain += '\xFF';
    plain += dataArea;
    return options.stub + options.leadIn + "SafeJov\r\n" + std::string(32, 'h') + Encipher(options, plain) +
           options.afterBody;
}

bool WritePackage(const std::string& path, const Options& options, const std::vector<Entry>& entries) {
    const std::string bytes = MakePackage(options, entries);
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // The file is closed even after a short write, and a failing close counts too, since buffered
    // bytes may reach the disk only then.
    return std::fclose(file) == 0 && ok;
}

}  // namespace testpack
