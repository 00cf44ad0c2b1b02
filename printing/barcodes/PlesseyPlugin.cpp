#include "printing/barcodes/PlesseyPlugin.h"

#include <dlfcn.h>

#include <algorithm>
#include <array>
#include <filesystem>

#include "core/Cp1252.h"
#include "core/PluginTrust.h"
#include "core/ProgramHome.h"
#include "printing/barcodes/PlesseyPluginInterface.h"

namespace printing {

namespace {

using CrcFunction = decltype(&Dll_GetPlesseyCrc);

struct PluginState {
    bool tried = false;
    int attempts = 0;
    void* handle = nullptr;
    CrcFunction crc = nullptr;
};

PluginState& State() {
    static PluginState state;
    return state;
}

}  // namespace

bool IsPlesseyRuntimePresent(const std::string& folder) {
    const std::string redist = core::ResolveNoCase(folder, "Plessey_redist");
    std::error_code error;
    return std::filesystem::is_regular_file(core::CpToUtf8(core::ResolveNoCase(redist, "Dlsbarun.so")), error);
}

int LoadPlesseyPlugin() {
    PluginState& state = State();
    state.tried = true;
    ++state.attempts;
    try {
        namespace fs = std::filesystem;
        const fs::path folder = fs::path(core::ProgramFolder()) / "Plugin";
        const std::string library = core::ResolveNoCase(folder.string(), "qxPlessey.so");
        std::error_code error;
        if (library.empty() || !fs::is_regular_file(library, error)) return -1;
        if (!IsPlesseyRuntimePresent(folder.string())) return -2;
        const std::string full = fs::absolute(library, error).string();
        // A refused file is logged there; it counts as a library that would not load.
        void* handle = core::OpenPluginLibrary(full, RTLD_NOW | RTLD_LOCAL);
        if (handle == nullptr) return -4;
        auto crc = reinterpret_cast<CrcFunction>(dlsym(handle, "Dll_GetPlesseyCrc"));
        if (crc == nullptr) {
            core::ClosePluginLibrary(handle);
            return -4;
        }
        state.handle = handle;
        state.crc = crc;
        return 0;
    } catch (...) {
        return -5;
    }
}

std::string GetPlesseyCheck(std::string_view data) {
    PluginState& state = State();
    if (!state.tried) LoadPlesseyPlugin();
    if (state.crc == nullptr) return {};
    std::array<unsigned char, 256> in{};
    std::array<unsigned char, 256> out{};
    const std::size_t length = std::min<std::size_t>(data.size(), 255);
    in[0] = static_cast<unsigned char>(length);
    std::copy_n(data.begin(), length, in.begin() + 1);
    state.crc(in.data(), out.data());
    const std::size_t checkLength = std::min<std::size_t>(out[0], out.size() - 1);
    return std::string(reinterpret_cast<const char*>(out.data()) + 1, checkLength);
}

int PlesseyPluginLoadAttempts() { return State().attempts; }

void ResetPlesseyPluginForTests() {
    PluginState& state = State();
    if (state.handle != nullptr) core::ClosePluginLibrary(state.handle);
    state = PluginState{};
}

}  // namespace printing
