#include "core/ui/MessageBoxes.h"

namespace core {

int ShowMessageBoxFlags(std::string_view text, int flags) { return ShowAppMessageBox(text, {}, flags); }

int ShowMessageBoxFlagsFmt(std::string_view format, FormatArgs args, int flags) {
    return ShowMessageBoxFlags(Format(format, args), flags);
}

int ShowMessageBoxButtons(std::string_view text, int icon, int buttons) {
    return ShowAppMessageBox(text, {}, icon | buttons);
}

int ShowMessageBoxButtonsFmt(std::string_view format, FormatArgs args, int icon, int buttons) {
    return ShowMessageBoxButtons(Format(format, args), icon, buttons);
}

int ShowMessageBoxCaption(std::string_view text, std::string_view caption, int flags) {
    return ShowAppMessageBox(text, caption, flags);
}

}  // namespace core
