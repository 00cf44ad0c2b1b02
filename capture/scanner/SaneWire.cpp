/*
 * Encodes and decodes the messages between the program and its helper. Out appends integers and
 * length-prefixed bytes to a payload and Pack puts the length and kind in front; at the other end
 * TakeMessage cuts whole messages off a buffer and In reads the payload back. Fields carry no
 * tags, so a writer and its reader must keep the same order. In remembers a failure and gives
 * zeros and empty values from then on, which lets a reader run through and check once at the end.
 */
#include "capture/scanner/SaneWire.h"

#include <cstring>

#include "capture/scanner/SaneIF.h"

namespace capture::sanewire {

namespace {

constexpr std::size_t kLengthBytes = 4;

// Shifting gives the lowest byte first whatever the host's byte order: 258 goes out as 02 01 00
// 00.
void PutU32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Needs at least four bytes. The step through unsigned char matters where char is signed: a byte
// 0xFF would otherwise widen to all ones and flood the higher bytes.
std::uint32_t GetU32(std::string_view bytes) {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(bytes[i])) << (8 * i);
    return value;
}

}  // namespace

// The length counts the kind byte but not itself: a payload of 3 bytes gets length 4 and makes a
// message of 8 bytes.
std::string Pack(Kind kind, std::string_view payload) {
    std::string message;
    message.reserve(kLengthBytes + 1 + payload.size());
    PutU32(message, static_cast<std::uint32_t>(payload.size() + 1));
    message.push_back(static_cast<char>(kind));
    message.append(payload);
    return message;
}

// Buffer, kind and payload change only with kTaken. One receive may bring several messages or part
// of one, so the caller repeats the call until it gives something else.
Take TakeMessage(std::string& buffer, unsigned char& kind, std::string& payload) {
    if (buffer.size() < kLengthBytes) return Take::kNotYet;
    const std::uint32_t length = GetU32(buffer);
    // Tested before waiting for the body, so an oversized length is refused after four bytes
    // instead of being collected. Length 0 has no room for a kind and would make length - 1 wrap
    // below.
    if (length == 0 || length > kMaxMessage) return Take::kBroken;
    if (buffer.size() < kLengthBytes + length) return Take::kNotYet;
    kind = static_cast<unsigned char>(buffer[kLengthBytes]);
    payload.assign(buffer, kLengthBytes + 1, length - 1);
    buffer.erase(0, kLengthBytes + length);
    return Take::kTaken;
}

Out& Out::Int(std::int32_t value) {
    PutU32(bytes, static_cast<std::uint32_t>(value));
    return *this;
}

Out& Out::Text(const char* text) {
    // Keeps null apart from an empty text, which goes out with length 0.
    if (!text) return Int(-1);
    return Text(std::string_view(text));
}

Out& Out::Text(std::string_view text) { return Bytes(text.data(), text.size()); }

Out& Out::Bytes(const void* data, std::size_t length) {
    Int(static_cast<std::int32_t>(length));
    bytes.append(static_cast<const char*>(data), length);
    return *this;
}

// Returns a view into the payload, not a copy, so the bytes handed to the constructor must outlive
// the reader. A read that does not fit consumes nothing, and every later read fails too.
std::string_view In::Take(std::size_t length) {
    if (!m_ok || length > m_rest.size()) {
        m_ok = false;
        return {};
    }
    const std::string_view taken = m_rest.substr(0, length);
    m_rest.remove_prefix(length);
    return taken;
}

std::int32_t In::Int() {
    const std::string_view bytes = Take(4);
    return bytes.size() == 4 ? static_cast<std::int32_t>(GetU32(bytes)) : 0;
}

std::string In::Text(bool* isNull) {
    const std::int32_t length = Int();
    if (isNull) *isNull = length == -1;
    if (length == -1) return {};
    // Only -1 means none; any other negative length fails the reader, and Take then returns
    // nothing.
    if (length < 0) m_ok = false;
    return std::string(Take(length < 0 ? 0 : static_cast<std::size_t>(length)));
}

std::string In::Bytes() { return Text(); }

std::int32_t In::Count(std::size_t entrySize) {
    const std::int32_t count = Int();
    // Bounds the count before a caller loops on it: with 40 bytes left and entries of 4, at most
    // 10 pass. Dividing avoids the overflow a product could have; entrySize must not be 0.
    if (count < 0 || static_cast<std::size_t>(count) > m_rest.size() / entrySize) {
        m_ok = false;
        return 0;
    }
    return count;
}

void PutParameters(Out& out, const SANE_Parameters& parameters) {
    out.Int(SaneFrameFormat(parameters))
        .Int(parameters.last_frame)
        .Int(parameters.bytes_per_line)
        .Int(parameters.pixels_per_line)
        .Int(parameters.lines)
        .Int(parameters.depth);
}

// One statement per field fixes the order of the reads to that of PutParameters. A short payload
// leaves zeros, so the caller must check the reader afterwards.
SANE_Parameters GetParameters(In& in) {
    SANE_Parameters parameters{};
    SetSaneFrameFormat(parameters, in.Int());
    parameters.last_frame = in.Int();
    parameters.bytes_per_line = in.Int();
    parameters.pixels_per_line = in.Int();
    parameters.lines = in.Int();
    parameters.depth = in.Int();
    return parameters;
}

void PutDescriptor(Out& out, const SANE_Option_Descriptor& d) {
    out.Text(d.name).Text(d.title).Text(d.desc);
    out.Int(d.type).Int(d.unit).Int(d.size).Int(d.cap);
    // A constraint the descriptor claims without giving it goes as none.
    SANE_Constraint_Type constraint = d.constraint_type;
    if ((constraint == SANE_CONSTRAINT_RANGE && !d.constraint.range) ||
        (constraint == SANE_CONSTRAINT_WORD_LIST && !d.constraint.word_list) ||
        (constraint == SANE_CONSTRAINT_STRING_LIST && !d.constraint.string_list))
        constraint = SANE_CONSTRAINT_NONE;
    out.Int(constraint);
    // The pointers followed below are non-null, as a missing one has turned the constraint into
    // none.
    switch (constraint) {
        case SANE_CONSTRAINT_RANGE:
            out.Int(d.constraint.range->min).Int(d.constraint.range->max).Int(d.constraint.range->quant);
            break;
        case SANE_CONSTRAINT_WORD_LIST: {
            const SANE_Word* list = d.constraint.word_list;
            // SANE keeps the number of words in element 0: the list {3, 75, 150, 300} is sent as
            // 3, 75, 150, 300. A negative number counts as an empty list.
            const SANE_Word count = list[0] < 0 ? 0 : list[0];
            out.Int(count);
            for (SANE_Word i = 1; i <= count; ++i) out.Int(list[i]);
            break;
        }
        case SANE_CONSTRAINT_STRING_LIST: {
            // A string list ends with a null pointer, so it is counted first to send the count
            // ahead of the texts.
            std::int32_t count = 0;
            while (d.constraint.string_list[count]) ++count;
            out.Int(count);
            for (std::int32_t i = 0; i < count; ++i) out.Text(d.constraint.string_list[i]);
            break;
        }
        default:
            break;
    }
}

std::unique_ptr<DescriptorCopy> DescriptorCopy::Read(In& in) {
    // Uses new directly because std::make_unique cannot reach the private constructor.
    std::unique_ptr<DescriptorCopy> made(new DescriptorCopy);
    SANE_Option_Descriptor& d = made->m_descriptor;
    bool noName = false, noTitle = false, noDesc = false;
    made->m_name = in.Text(&noName);
    made->m_title = in.Text(&noTitle);
    made->m_desc = in.Text(&noDesc);
    // These pointers lead into the member strings, which must not change from here on.
    d.name = noName ? nullptr : made->m_name.c_str();
    d.title = noTitle ? nullptr : made->m_title.c_str();
    d.desc = noDesc ? nullptr : made->m_desc.c_str();
    d.type = static_cast<SANE_Value_Type>(in.Int());
    d.unit = static_cast<SANE_Unit>(in.Int());
    d.size = in.Int();
    d.cap = in.Int();
    if (d.size < 0 || d.size > kMaxOptionSize) {
        d.size = 0;
        d.cap |= SANE_CAP_INACTIVE;
    }
    d.constraint_type = static_cast<SANE_Constraint_Type>(in.Int());
    switch (d.constraint_type) {
        case SANE_CONSTRAINT_NONE:
            break;
        case SANE_CONSTRAINT_RANGE:
            made->m_range.min = in.Int();
            made->m_range.max = in.Int();
            made->m_range.quant = in.Int();
            d.constraint.range = &made->m_range;
            break;
        case SANE_CONSTRAINT_WORD_LIST: {
            const std::int32_t count = in.Count(4);
            // Rebuilds SANE's layout with the count in element 0. The pointer is taken after the
            // last push_back, as growth may move the words.
            made->m_words.push_back(count);
            for (std::int32_t i = 0; i < count; ++i) made->m_words.push_back(in.Int());
            d.constraint.word_list = made->m_words.data();
            break;
        }
        case SANE_CONSTRAINT_STRING_LIST: {
            // Each text takes at least its 4-byte length, so 4 is the smallest entry here too.
            const std::int32_t count = in.Count(4);
            for (std::int32_t i = 0; i < count; ++i) made->m_strings.push_back(in.Text());
            // A second loop, because m_strings may move its strings while it grows, and a short
            // string's characters can lie inside the string object itself.
            for (const std::string& text : made->m_strings) made->m_stringList.push_back(text.c_str());
            made->m_stringList.push_back(nullptr);
            d.constraint.string_list = made->m_stringList.data();
            break;
        }
        // The size of an unknown constraint cannot be told, so nothing after it could be read in
        // step.
        default:
            return nullptr;
    }
    // Asks for Ok and not Done, since further descriptors may follow in the same payload.
    if (!in.Ok()) return nullptr;
    return made;
}

}  // namespace capture::sanewire
