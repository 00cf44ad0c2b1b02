#include "core/GenericDll.h"

#include <dlfcn.h>
#include <sys/stat.h>

#include <atomic>
#include <cstdlib>
#include <cstring>

#include "core/Cp1252.h"
#include "core/LogFile.h"
#include "core/MessageSink.h"
#include "core/PluginTrust.h"
#include "core/ProgramHome.h"

namespace core {

namespace {

std::atomic<bool> g_keepLoaded{false};

}  // namespace

char16_t* NewWideText(std::string_view text) {
    const std::u16string wide = CpToUtf16(text);
    auto* block = static_cast<char16_t*>(std::malloc((wide.size() + 1) * sizeof(char16_t)));
    if (!block) return nullptr;
    std::memcpy(block, wide.data(), wide.size() * sizeof(char16_t));
    block[wide.size()] = u'\0';
    return block;
}

std::string TakeWideText(char16_t* text) {
    if (!text) return {};
    std::size_t n = 0;
    while (text[n] != u'\0') ++n;
    std::string result = Utf16ToCp(std::u16string_view(text, n));
    std::free(text);
    return result;
}

std::string PluginPath(std::string_view base) {
    return ResolveNoCase(ProgramFolder(), "Plugin/" + std::string(base) + ".so");
}

bool GenericDllLoad(std::string_view fileName, std::unique_ptr<TGenericDll>& dll, std::string* error) {
    if (dll && !GenericDllFree(dll)) {
        if (error) *error = "the instance loaded before could not be freed";
        return false;
    }
    dll.reset();
    void* handle = OpenPluginLibrary(fileName, RTLD_NOW | RTLD_LOCAL, error);
    if (!handle) return false;
    auto loaded = std::make_unique<TGenericDll>();
    loaded->FileName = std::string(fileName);
    loaded->Handle = handle;
    loaded->Dll_ParamsW = reinterpret_cast<Dll_ParamsW_Func>(::dlsym(handle, "Dll_ParamsW"));
    loaded->Dll_GetData = ::dlsym(handle, "Dll_GetData");
    dll = std::move(loaded);
    return true;
}

bool GenericDllFree(std::unique_ptr<TGenericDll>& dll) {
    LogMessage("GenericDllFree 1");
    if (!dll) return true;
    LogMessage("GenericDllFree 2");
    LogMessage("GenericDllFree 2.address: " + std::to_string(reinterpret_cast<std::uintptr_t>(dll->Handle)));
    bool result = true;
    if (!g_keepLoaded.load()) {
        if (ClosePluginLibrary(dll->Handle)) {
            LogMessage("GenericDllFree 3");
        } else {
            result = false;
            LogMessage("GenericDllFree 4");
            ShowDebugBox("err");  // the message sink never opens a window off the UI thread
        }
    }
    LogMessage("GenericDllFree 5");
    dll.reset();
    LogMessage("GenericDllFree 6");
    LogMessage("GenericDllFree 7");
    return result;
}

std::int32_t GenericDllParamsW(std::int32_t cmd, std::string& params, const TGenericDll* dll) {
    if (!dll || !dll->Dll_ParamsW) return DLL_PARAMS_NO_ENTRY;
    char16_t* block = NewWideText(params);
    if (!block) return DLL_PARAMS_FAILED;
    const std::int32_t result = dll->Dll_ParamsW(cmd, &block);
    params = TakeWideText(block);
    return result;
}

std::int32_t GenericDllCall(std::int32_t cmd, std::string& params, const TGenericDll* dll) {
    return GenericDllParamsW(cmd, params, dll);
}

bool AddToSearchPath(std::string_view folder) {
    struct stat st;
    return ::stat(CpToUtf8(folder).c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void SetGenericDllKeepLoaded(bool keep) { g_keepLoaded.store(keep); }

bool GenericDllKeepLoaded() { return g_keepLoaded.load(); }

}  // namespace core
