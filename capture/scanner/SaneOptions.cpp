/*
 * Moves single option values between QVariant and the raw buffer SANE expects, whose meaning
 * depends on the option's type. Each get or set fetches the descriptor again by index and checks
 * its size before making a buffer from it. FindSaneOption supplies the index that the other two
 * take.
 */
#include "capture/scanner/SaneOptions.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace capture {

bool IsSimpleSaneOption(const SANE_Option_Descriptor& option) {
    if (!SANE_OPTION_IS_ACTIVE(option.cap) || !SANE_OPTION_IS_SETTABLE(option.cap)) return false;
    switch (option.type) {
        case SANE_TYPE_BOOL:
        case SANE_TYPE_INT:
        case SANE_TYPE_FIXED:
            // Exactly one word, which leaves out arrays: with 4-byte words, an option of size 8
            // holds two values and is refused.
            return option.size == static_cast<SANE_Int>(sizeof(SANE_Word));
        case SANE_TYPE_STRING:
            return option.size > 0 && option.size <= kMaxSaneOptionSize;
        default:
            return false;
    }
}

QVariant GetSaneOption(SaneIF& sane, SANE_Handle handle, SANE_Int index) {
    const SANE_Option_Descriptor* option = sane.GetOptionDescriptor(handle, index);
    if (!option || option->size <= 0 || option->size > kMaxSaneOptionSize) return {};
    // The extra byte stays zero, so the text conversion below finds an end even when the backend
    // fills all of the option's size.
    std::vector<char> buffer(static_cast<std::size_t>(option->size) + 1, 0);
    if (sane.ControlOption(handle, index, SANE_ACTION_GET_VALUE, buffer.data(), nullptr) != SANE_STATUS_GOOD) return {};
    SANE_Word word = 0;
    // The smaller size keeps the copy inside the buffer: an option of size 2 has a buffer of 3
    // bytes, less than a word. Of an array, only the first value is taken.
    std::memcpy(&word, buffer.data(), std::min(sizeof word, buffer.size()));
    switch (option->type) {
        case SANE_TYPE_BOOL:
            return QVariant(word != SANE_FALSE);
        case SANE_TYPE_INT:
            return QVariant(static_cast<int>(word));
        case SANE_TYPE_FIXED:
            return QVariant(SANE_UNFIX(word));
        case SANE_TYPE_STRING:
            return QVariant(QString::fromLatin1(buffer.data()));
        default:
            return {};
    }
}

SANE_Status SetSaneOption(SaneIF& sane, SANE_Handle handle, SANE_Int index, const QVariant& value) {
    const SANE_Option_Descriptor* option = sane.GetOptionDescriptor(handle, index);
    if (!option || !IsSimpleSaneOption(*option)) return SANE_STATUS_INVAL;
    SANE_Int info = 0;
    if (option->type == SANE_TYPE_STRING) {
        const QByteArray text = value.toString().toLatin1();
        // Equal length is refused too, because the terminating zero needs a place: size 4 takes at
        // most 3 characters. The zero-filled buffer then supplies the terminator.
        if (text.size() >= option->size) return SANE_STATUS_INVAL;
        std::vector<char> buffer(static_cast<std::size_t>(option->size), 0);
        std::memcpy(buffer.data(), text.constData(), static_cast<std::size_t>(text.size()));
        return sane.ControlOption(handle, index, SANE_ACTION_SET_VALUE, buffer.data(), &info);
    }
    SANE_Word word = 0;
    switch (option->type) {
        case SANE_TYPE_BOOL:
            word = value.toBool() ? SANE_TRUE : SANE_FALSE;
            break;
        case SANE_TYPE_INT:
            word = value.toInt();
            break;
        // Only fixed is left after IsSimpleSaneOption. SANE's fixed numbers have 16 fraction bits,
        // so 1.5 becomes 98304.
        default:
            word = SANE_FIX(value.toDouble());
            break;
    }
    return sane.ControlOption(handle, index, SANE_ACTION_SET_VALUE, &word, &info);
}

SANE_Int FindSaneOption(SaneIF& sane, SANE_Handle handle, const char* name) {
    // Option 0 holds the number of options in SANE, so the search starts at 1 and ends at the
    // first null descriptor.
    for (SANE_Int index = 1;; ++index) {
        const SANE_Option_Descriptor* option = sane.GetOptionDescriptor(handle, index);
        if (!option) return -1;
        if (option->name && std::strcmp(option->name, name) == 0) return index;
    }
}

}  // namespace capture
