// The five entries of the signature-pad plug-in (core/pad_plugin_abi.h). No exception leaves an
// entry: each body catches everything, logs it and answers its failure result. The entries that
// show a window run only on the program's UI thread.
#include <cstdlib>
#include <exception>
#include <string>
#include <string_view>

#include "core/Cp1252.h"
#include "core/GenericDll.h"
#include "core/LogFile.h"
#include "core/pad_plugin_abi.h"
#include "core/ui/MessageBoxes.h"
#include "core/ui/QtTranslations.h"
#include "core/ui/UiThread.h"
#include "padplugin/capture/CaptureWindow.h"
#include "padplugin/capture/JpegData.h"
#include "padplugin/dialog/PadSettingsDialog.h"
#include "padplugin/settings/PadSettings.h"

namespace {

// Runs Body; an exception becomes Failure and a log line naming the entry.
template <typename Result, typename Body>
Result Guarded(const char* entry, Result failure, Body body) noexcept {
    try {
        return body();
    } catch (const std::exception& e) {
        try {
            core::LogMessage(std::string("ePad: ") + entry + " failed: " + e.what());
        } catch (...) {
        }
    } catch (...) {
        try {
            core::LogMessage(std::string("ePad: ") + entry + " failed");
        } catch (...) {
        }
    }
    return failure;
}

// True when Entry may show a window here; installs the Qt message boxes the first time.
bool ReadyForWindows(const char* entry) {
    if (!core::IsUiThread()) {
        core::LogMessage(std::string("ePad: ") + entry + " needs the program's UI thread");
        return false;
    }
    static bool sinkInstalled = false;
    if (!sinkInstalled) {
        core::InstallQtMessageSink();
        // Qt's dialogs in the plug-in's windows (the layout editor's file, colour and font
        // dialogs) speak the program's language whatever the host loaded.
        core::InstallQtTranslations();
        sinkInstalled = true;
    }
    return true;
}

}  // namespace

extern "C" {

ORVANTA_PLUGIN_EXPORT orv_bool dll_ePad_GetSignature(const orv_short_text* fileName, char16_t** data) {
    return Guarded("GetSignature", ORV_FALSE, [&] {
        if (!ReadyForWindows("GetSignature")) return ORV_FALSE;
        const std::string target = fileName ? std::string(fileName->text, fileName->length) : std::string();
        // Text mode hands the signature back through Data; file mode leaves it alone.
        if (target.empty() && !data) {
            core::LogMessage("ePad: GetSignature has no text variable to fill");
            return ORV_FALSE;
        }
        std::string text = data && *data ? core::Utf16ToCp(std::u16string_view(*data)) : std::string();
        if (!padplugin::ShowSignatureDialog(target, text)) return ORV_FALSE;
        if (target.empty()) {
            char16_t* answer = core::NewWideText(text);
            if (!answer) return ORV_FALSE;
            std::free(*data);
            *data = answer;
        }
        return ORV_TRUE;
    });
}

ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_CreateSignatureAsJpegData(void) {
    return Guarded("CreateSignatureAsJpegData", int32_t{0}, [] {
        if (!ReadyForWindows("CreateSignatureAsJpegData")) return int32_t{0};
        padplugin::RefreshPadSettings();
        return static_cast<int32_t>(padplugin::ShowJpegSignatureDialog());
    });
}

ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_GetJpegData(uint8_t* buffer, int32_t count) {
    return Guarded("GetJpegData", int32_t{0}, [&] { return padplugin::ReadJpegData(buffer, count); });
}

ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_FreeJpegData(void) {
    return Guarded("FreeJpegData", int32_t{0}, [] {
        padplugin::FreeJpegStream();
        return int32_t{0};
    });
}

ORVANTA_PLUGIN_EXPORT orv_bool dll_ePad_Settings(int32_t mode, char16_t** settings) {
    return Guarded("Settings", ORV_FALSE, [&] {
        if (mode == 0) {
            if (!ReadyForWindows("Settings")) return ORV_FALSE;
            padplugin::InstallPadSettingsDialog();
        }
        return padplugin::RunPadSettings(mode, settings) ? ORV_TRUE : ORV_FALSE;
    });
}

}  // extern "C"
