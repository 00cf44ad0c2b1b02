// Message boxes as core code sees them. Core code calls these routines; the sink behind them is
// replaceable: without a user interface the default sink logs the box to "log.txt" and answers
// with the default button; the Qt layer installs a sink that shows real boxes (on the UI thread;
// a worker's box is queued there and the worker gets the default button at once); tests install
// a recording sink. Texts are Windows-1252.
#pragma once

#include <memory>
#include <string_view>

#include "core/DelphiFormat.h"

namespace core {

// Windows box types and results, kept by their Windows numbers.
inline constexpr int MB_OK = 0x0;
inline constexpr int MB_OKCANCEL = 0x1;
inline constexpr int MB_ABORTRETRYIGNORE = 0x2;
inline constexpr int MB_YESNOCANCEL = 0x3;
inline constexpr int MB_YESNO = 0x4;
inline constexpr int MB_RETRYCANCEL = 0x5;
inline constexpr int MB_ICONERROR = 0x10;
inline constexpr int MB_ICONQUESTION = 0x20;
inline constexpr int MB_ICONWARNING = 0x30;
inline constexpr int MB_ICONINFORMATION = 0x40;
inline constexpr int MB_DEFBUTTON2 = 0x100;
inline constexpr int MB_DEFBUTTON3 = 0x200;
inline constexpr int MB_SYSTEMMODAL = 0x1000;
inline constexpr int IDOK = 1;
inline constexpr int IDCANCEL = 2;
inline constexpr int IDABORT = 3;
inline constexpr int IDRETRY = 4;
inline constexpr int IDIGNORE = 5;
inline constexpr int IDYES = 6;
inline constexpr int IDNO = 7;

/// Where boxes go. Implementations decide how a box is shown; ShowBox returns the result number.
class MessageSink {
public:
    virtual ~MessageSink() = default;
    /// flags: the box type (buttons, icon, default button, modality) as Windows numbers.
    /// debugBox: true for ShowDebugBox (no owner window, system-modal).
    virtual int ShowBox(std::string_view text, std::string_view caption, int flags, bool debugBox) = 0;
};

/// The caption of boxes whose caller gives none.
inline constexpr std::string_view kApplicationTitle = "Orvanta";

/// The result of the box's default button (MB_DEFBUTTON2/3 pick the second or third button of
/// its type): what a box answers when nobody can click it.
int DefaultBoxResult(int flags);

/// Installs a sink (nullptr restores the default); returns the previous one, which is nullptr
/// while the default sink is in place.
std::shared_ptr<MessageSink> SetMessageSink(std::shared_ptr<MessageSink> sink);

/// The box type is Flags or ExtraFlags; an empty Caption means the application title.
int ShowAppMessageBox(std::string_view text, std::string_view caption, int flags, int extraFlags = 0);
/// The application title and the information icon.
int ShowInfoBox(std::string_view text);
int ShowInfoBoxFmt(std::string_view format, FormatArgs args);
/// An information box with no owner window, system-modal, captioned "String".
int ShowDebugBox(std::string_view msg);
int ShowDebugBoxFmt(std::string_view format, FormatArgs args);

}  // namespace core
