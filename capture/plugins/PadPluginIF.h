// The program's side of the signature-pad plug-in "qxPlugin_ePad.so" (core/pad_plugin_abi.h):
// finds the library, loads it on first use, binds its entries, makes sure the pad's runtime is in
// place before the first capture, and offers the signature as a picture or as JPEG bytes, the
// plug-in's settings dialog and its version record. Texts are Windows-1252; folders end in "/".
// One object per program; UI thread only.
#pragma once

#include <QByteArray>
#include <QImage>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "capture/plugins/PadRuntimeCheck.h"
#include "capture/plugins/PluginFiles.h"
#include "core/GenericDll.h"
#include "core/pad_plugin_abi.h"

namespace capture {

class PadPluginIF {
public:
    /// RuntimeFiles: what PadRuntimeCheck looks for when the library cannot check its runtime.
    explicit PadPluginIF(std::vector<std::string> runtimeFiles = kPadRuntimeFiles);
    ~PadPluginIF();
    PadPluginIF(const PadPluginIF&) = delete;
    PadPluginIF& operator=(const PadPluginIF&) = delete;

    /// Decides the plug-in folder: Folder (empty: the program home) when the library is there,
    /// else the program home when it is there, else Folder.
    void InitePadPlugin(std::string_view folder);
    /// Loads and binds the library; with Register, then makes sure its runtime is in place.
    /// 0 loaded, 1 loaded but the runtime is not in place, 2 already loaded, 3 an exception,
    /// 4 the library did not load or lacks a required entry (then nothing stays loaded). A library
    /// still loaded after a runtime failure is checked again (0 or 1).
    int LoadePadPluginDll(bool registerComponents);
    /// Through the library's Dll_ParamsW command 1 when it has one, else PadRuntimeCheck; true
    /// when the runtime is in place. A failure shows "Failed to register \"...\"".
    bool RegisterePadComponents();
    /// Releases the library; false when none is loaded, else whether it was released.
    bool FreeePadPluginDll();

    /// Captures a signature into Bitmap; true when a picture of some size arrived.
    bool GetePadSignatureBitmap(QImage& bitmap);
    /// Captures a signature as JPEG bytes; false when cancelled or failed.
    bool GetePadJpegStream(QByteArray& bytes);
    /// The plug-in's version record (TAB-separated, key "Version"); "" when it gives none.
    /// Display asks the plug-in to show it as well. Loads without checking the runtime.
    void GetePadVersion(bool display, std::string& version);
    /// Shows the plug-in's settings dialog with the settings it returned last; true on OK.
    bool ShowePadSettings();

    bool Initialised() const { return m_initialised; }
    bool Loaded() const { return m_loaded; }
    const std::string& PluginFolder() const { return m_folder; }

private:
    // The library's own entries; nullptr for one it lacks.
    struct Entries {
        dll_ePad_GetSignature_Func getSignature = nullptr;
        dll_ePad_GetSignatureStream_Func getSignatureStream = nullptr;
        dll_ePad_GetImageData_Func getImageData = nullptr;
        dll_ePad_FreeImageData_Func freeImageData = nullptr;
        dll_ePad_Settings_Func settings = nullptr;
        dll_ePad_VersionInfo_Func versionInfo = nullptr;
        dll_ePad_CreateSignatureAsJpegData_Func createSignatureAsJpegData = nullptr;
        dll_ePad_GetJpegData_Func getJpegData = nullptr;
        dll_ePad_FreeJpegData_Func freeJpegData = nullptr;
    };
    bool Prepare(bool registerComponents);
    void Release();

    std::vector<std::string> m_runtimeFiles;
    std::unique_ptr<core::TGenericDll> m_dll;  // the instance: the library and its Dll_ParamsW
    Entries m_entries;
    std::string m_folder;
    bool m_initialised = false;
    bool m_loaded = false;
    std::string m_padSettings;
};

}  // namespace capture
