// The protocol between the program and its SANE helper "orvanta_sane", on a stream socket. A
// message is a 4-byte length (little-endian: the bytes after it), a kind byte and its payload.
// The program sends one request at a time and the helper answers it with one reply; a scan answers
// with a frame message per frame and a data message per read before its reply. Payloads are
// sequences of 32-bit integers (little-endian), texts (a length, -1 for none, and the bytes) and
// byte strings (a length and the bytes):
//   init        -> reply: status
//   devices     -> reply: status, count, count x (name, vendor, model, type)
//   open: name  -> reply: status, handle (a number > 0)
//   descriptors: handle -> reply: count, count x descriptor (PutDescriptor), from option 0 on
//   control: handle, option, action, value bytes (none: no value) -> reply: status, info, value bytes
//   parameters: handle -> reply: status, parameters
//   scan: handle -> frame: parameters; data: the bytes themselves (the whole payload); reply: status
//   cancel, close: handle -> reply (empty)
//   exit        -> reply (empty), then the helper ends.
// No Qt: both sides build on it.
#pragma once

#include <sane/sane.h>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/scanner/SaneIF.h"

namespace capture::sanewire {

enum Kind : unsigned char {
    kInit = 1,
    kDevices,
    kOpen,
    kDescriptors,
    kControl,
    kParameters,
    kScan,
    kCancel,
    kClose,
    kExit,
    kReply = 64,
    kFrame,
    kData,
};

/// The descriptor the helper talks on (a socket), set up by whoever starts it.
inline constexpr int kHelperFd = 3;
/// The largest message either side accepts (a data message carries one read of at most 64 KiB;
/// the descriptors of a device come in one).
inline constexpr std::size_t kMaxMessage = 4 * 1024 * 1024;
/// The largest option value carried.
inline constexpr std::int32_t kMaxOptionSize = kMaxSaneOptionSize;

/// A whole message of Kind with Payload, ready to send.
std::string Pack(Kind kind, std::string_view payload);

enum class Take { kNotYet, kTaken, kBroken };
/// Takes the first message off the front of Buffer (the bytes received so far): kTaken with its
/// kind and payload, kNotYet while it is incomplete, kBroken for a length of 0 or above
/// kMaxMessage.
Take TakeMessage(std::string& buffer, unsigned char& kind, std::string& payload);

/// Builds a payload.
class Out {
public:
    Out& Int(std::int32_t value);
    /// A text; null gives the "none" length -1.
    Out& Text(const char* text);
    Out& Text(std::string_view text);
    Out& Bytes(const void* data, std::size_t length);
    std::string bytes;
};

/// Reads a payload. A read past its end gives 0 or empty and leaves the reader failed.
class In {
public:
    explicit In(std::string_view payload) : m_rest(payload) {}
    std::int32_t Int();
    /// IsNull (when given) says whether the text was "none".
    std::string Text(bool* isNull = nullptr);
    std::string Bytes();
    /// A count of entries that each take at least EntrySize bytes of what is left; failed when
    /// negative or when they cannot fit.
    std::int32_t Count(std::size_t entrySize);
    /// True when every read succeeded and nothing is left over.
    bool Done() const { return m_ok && m_rest.empty(); }
    bool Ok() const { return m_ok; }
    /// What is left to read.
    std::string_view Rest() const { return m_rest; }

private:
    std::string_view Take(std::size_t length);
    std::string_view m_rest;
    bool m_ok = true;
};

void PutParameters(Out& out, const SANE_Parameters& parameters);
SANE_Parameters GetParameters(In& in);

/// The most options a device may have.
inline constexpr std::int32_t kMaxOptions = 10000;

/// An option descriptor with its texts and constraint.
void PutDescriptor(Out& out, const SANE_Option_Descriptor& descriptor);

/// A descriptor read back, owning what its pointers point at. It stays where it was made (its
/// pointers point into it).
class DescriptorCopy {
public:
    /// Reads what PutDescriptor wrote; null when that does not read. A size outside 0 to
    /// kMaxOptionSize is not believed: the option reads as inactive and of size 0, so that no
    /// buffer is ever made for it.
    static std::unique_ptr<DescriptorCopy> Read(In& in);
    const SANE_Option_Descriptor& Descriptor() const { return m_descriptor; }

private:
    DescriptorCopy() = default;
    SANE_Option_Descriptor m_descriptor{};
    std::string m_name, m_title, m_desc;
    SANE_Range m_range{};
    std::vector<SANE_Word> m_words;
    std::vector<std::string> m_strings;
    std::vector<SANE_String_Const> m_stringList;
};

}  // namespace capture::sanewire
