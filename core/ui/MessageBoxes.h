// Message boxes on Qt Widgets, keeping the Windows box types (MB_*) and results (ID*) of
// core/MessageSink.h. Core code calls ShowAppMessageBox, ShowInfoBox and ShowDebugBox there; the
// routines here add the caller-facing forms, and InstallQtMessageSink routes them all to real
// boxes. Texts are Windows-1252.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "core/DelphiFormat.h"
#include "core/MessageSink.h"

namespace core {

/// One box as the responder sees it. caption is the caption shown ("Orvanta" when the caller
/// gave none, "String" for ShowDebugBox). flags is the box type; core hands Flags or ExtraFlags
/// over as one number, so extraFlags is the part the caller gave apart, 0 when unknown. owner is
/// the object name of the active window the box would belong to; none for ShowDebugBox or when
/// no window is active.
struct MessageBoxRequest {
    std::string text;
    std::string caption;
    int flags = 0;
    int extraFlags = 0;
    std::optional<std::string> owner;
    bool debugBox = false;
};

using MessageBoxResponder = std::function<int(const MessageBoxRequest&)>;

/// While a responder is set no box is shown: the responder answers every box on the UI thread
/// with a result number. For tests only; an empty function removes it. Returns the previous one.
MessageBoxResponder SetMessageBoxResponder(MessageBoxResponder responder);

/// Makes the Qt boxes the core message sink (call once the QApplication exists).
void InstallQtMessageSink();

/// The application title and the given icon and button flags.
int ShowMessageBoxFlags(std::string_view text, int flags);
int ShowMessageBoxFlagsFmt(std::string_view format, FormatArgs args, int flags);
/// The application title; Icon and Buttons or-ed.
int ShowMessageBoxButtons(std::string_view text, int icon, int buttons);
int ShowMessageBoxButtonsFmt(std::string_view format, FormatArgs args, int icon, int buttons);
/// A caption of the caller's (the application title when empty).
int ShowMessageBoxCaption(std::string_view text, std::string_view caption, int flags);

}  // namespace core
