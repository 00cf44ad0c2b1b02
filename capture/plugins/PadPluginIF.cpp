/*
 * Drives a signature plug-in: capture, settings and version calls first pass through Prepare,
 * which picks a folder and loads the library if that has not happened yet. Loading binds the
 * exported entries into m_entries and may then check the runtime. m_dll and m_loaded hold the
 * state together: m_dll set with m_loaded false means that the library is in memory but its
 * runtime check failed. Captured bytes come through ReadPadPicture, which also frees the plug-in's
 * copy.
 */
#include "capture/plugins/PadPluginIF.h"

#include <dlfcn.h>
#include <unistd.h>

#include <QBuffer>

#include "capture/plugins/PadPicture.h"
#include "capture/plugins/PluginFiles.h"
#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/ParamStrings.h"
#include "core/PluginTrust.h"
#include "core/ProgramHome.h"
#include "core/TextUtils.h"
#include "printing/pictures/PictureFiles.h"

namespace capture {

namespace {

constexpr std::string_view kPadLibrary = "qxPlugin_ePad.so";

template <typename Function>
bool Bind(void* handle, const char* name, Function& entry) {
    // The pointer type is deduced from entry, so the cast fits the member being filled.
    entry = reinterpret_cast<Function>(::dlsym(handle, name));
    return entry != nullptr;
}

}  // namespace

PadPluginIF::PadPluginIF(std::vector<std::string> runtimeFiles) : m_runtimeFiles(std::move(runtimeFiles)) {}

PadPluginIF::~PadPluginIF() { Release(); }

void PadPluginIF::InitePadPlugin(std::string_view folder) {
    const std::string home = core::ProgramFolder();
    const std::string given = folder.empty() ? home : WithFinalSlash(folder);
    if (FindPluginFile(given, kPadLibrary)) {
        m_folder = given;
    } else if (FindPluginFile(home, kPadLibrary)) {
        m_folder = home;
    } else {
        // Kept although the library is in neither place, so a failed load is logged with the
        // folder that was asked for.
        m_folder = given;
    }
    m_initialised = true;
}

int PadPluginIF::LoadePadPluginDll(bool registerComponents) {
    if (m_dll) {
        if (m_loaded) return kPluginInstanceExists;
        // Still loaded after its runtime was missing: look again rather than stay unusable.
        if (registerComponents && !RegisterePadComponents()) return kPluginLoadedUnregistered;
        m_loaded = true;
        return kPluginLoaded;
    }
    m_loaded = false;
    try {
        const auto path = FindPluginFile(m_folder, kPadLibrary);
        // This text reaches the log when path is empty, since GenericDllLoad is then not called.
        std::string why = "no such file";
        if (!path || !core::GenericDllLoad(*path, m_dll, &why)) {
            core::LogMessage("ePad: cannot load " + m_folder + std::string(kPadLibrary) + ": " + why);
            return kPluginNotLoaded;
        }
        void* handle = m_dll->Handle;
        Entries& e = m_entries;
        // The &= below does not short-circuit, so each lookup runs even after one has failed. The
        // results of the plain Bind calls are dropped because those entries are optional and
        // tested where they are used.
        bool required = Bind(handle, "dll_ePad_GetSignature", e.getSignature);
        Bind(handle, "dll_ePad_GetSignatureStream", e.getSignatureStream);
        Bind(handle, "dll_ePad_GetImageData", e.getImageData);
        Bind(handle, "dll_ePad_FreeImageData", e.freeImageData);
        required &= Bind(handle, "dll_ePad_Settings", e.settings);
        Bind(handle, "dll_ePad_VersionInfo", e.versionInfo);
        required &= Bind(handle, "dll_ePad_CreateSignatureAsJpegData", e.createSignatureAsJpegData);
        required &= Bind(handle, "dll_ePad_GetJpegData", e.getJpegData);
        required &= Bind(handle, "dll_ePad_FreeJpegData", e.freeJpegData);
        if (!required) {
            core::LogMessage("ePad: " + *path + " lacks an entry the program needs");
            Release();
            return kPluginNotLoaded;
        }
        m_loaded = true;
    } catch (...) {
        Release();
        return kPluginLoadException;
    }
    if (registerComponents && !RegisterePadComponents()) {
        // m_dll stays set, so a later load call can repeat just the runtime check instead of
        // opening the library again.
        m_loaded = false;
        return kPluginLoadedUnregistered;
    }
    return kPluginLoaded;
}

bool PadPluginIF::RegisterePadComponents() {
    if (!m_dll) return false;
    if (!m_dll->Dll_ParamsW) return PadRuntimeCheck(m_folder, m_runtimeFiles);
    std::string failures;
    if (core::GenericDllParamsW(DLL_CMD_REGISTER_COMPONENTS, failures, m_dll.get()) == DLL_PARAMS_OK) return true;
    failures = core::TrimControls(failures);
    // The library returns the failed names with TABs between them, and two names a and b are shown
    // as "a, b". An empty list shows no box, but the result is still false.
    if (!failures.empty()) core::ShowInfoBoxFmt("Failed to register \"%s\"", {core::ReplaceAll("\t", ", ", failures)});
    return false;
}

bool PadPluginIF::FreeePadPluginDll() {
    if (!m_dll) return false;
    const bool released = core::ClosePluginLibrary(m_dll->Handle);
    m_dll.reset();
    // The entries point into the library just closed, so they must not outlive it.
    m_entries = {};
    m_loaded = false;
    return released;
}

void PadPluginIF::Release() {
    if (m_dll) FreeePadPluginDll();
}

bool PadPluginIF::Prepare(bool registerComponents) {
    if (!m_initialised) InitePadPlugin({});
    if (!m_initialised) return false;
    // The outcome is read from m_loaded, which is false after a missing library as well as after a
    // failed runtime check.
    if (!m_loaded) LoadePadPluginDll(registerComponents);
    return m_loaded;
}

bool PadPluginIF::GetePadJpegStream(QByteArray& bytes) {
    bytes.clear();
    if (!Prepare(true)) return false;
    // The first argument runs the capture and yields the announced size; the two entries behind it
    // then fetch and free that picture.
    return ReadPadPicture(m_entries.createSignatureAsJpegData(), m_entries.getJpegData, m_entries.freeJpegData,
                          "GetJpegData", bytes);
}

bool PadPluginIF::GetePadSignatureBitmap(QImage& bitmap) {
    if (!Prepare(true)) return false;
    QByteArray bytes;
    // The three entries serve one capture together, so lacking one of them selects the JPEG route
    // below.
    if (m_entries.getSignatureStream && m_entries.getImageData && m_entries.freeImageData) {
        orv_short_text kind;
        ToShortText("bmp", kind);
        if (!ReadPadPicture(m_entries.getSignatureStream(&kind), m_entries.getImageData, m_entries.freeImageData,
                            "GetImageData", bytes))
            return false;
        // Decoding into a local picture leaves bitmap untouched when the bytes are no valid BMP.
        QImage picture;
        if (!picture.loadFromData(bytes, "BMP")) return false;
        bitmap = picture.convertToFormat(QImage::Format_RGB32);
        return true;
    }
    if (!GetePadJpegStream(bytes)) return false;
    // "im.jpg" holds the picture while it is decoded and goes as soon as the decode has been
    // tried; the decode reads the bytes in memory, so a file that cannot be written costs nothing.
    const std::string file = WriteSignatureFile(bytes);
    QBuffer stream(&bytes);
    stream.open(QIODevice::ReadOnly);
    const qint64 size = printing::LoadJpegStream(bitmap, stream);
    // The path is held in Windows-1252 and has to be converted to UTF-8 for the system call.
    if (!file.empty()) ::unlink(core::CpToUtf8(file).c_str());
    return size > 0;
}

void PadPluginIF::GetePadVersion(bool display, std::string& version) {
    version.clear();
    if (!Prepare(false)) return;
    if (m_dll->Dll_ParamsW) {
        // The display wish reaches the plug-in on this route alone; the call of versionInfo does
        // not pass it on.
        std::string params = display ? core::SetTabbedParam("Display", "1", "") : std::string();
        if (core::GenericDllParamsW(DLL_CMD_VERSION, params, m_dll.get()) == DLL_PARAMS_OK) version = params;
    } else if (m_entries.versionInfo) {
        char16_t* text = core::NewWideText({});
        if (!text) return;
        m_entries.versionInfo(&text);
        version = core::TakeWideText(text);
    }
}

bool PadPluginIF::ShowePadSettings() {
    if (!Prepare(true)) return false;
    char16_t* text = core::NewWideText(m_padSettings);
    if (!text) return false;
    const bool ok = m_entries.settings(0, &text) != ORV_FALSE;
    // The text is taken back before ok is tested, so this happens after a cancel too.
    // m_padSettings changes on OK alone, which keeps the last accepted settings for the next
    // dialog.
    std::string settings = core::TakeWideText(text);
    if (ok) m_padSettings = std::move(settings);
    return ok;
}

}  // namespace capture
