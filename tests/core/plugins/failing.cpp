// Test plug-in: fails with a message in the block (-1). Command 7 leaves NULL in the block.
#include <cstdlib>
#include <cstring>

#include "core/plugin_abi.h"

int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    std::free(*Params);
    *Params = nullptr;
    if (Cmd == 7) return DLL_PARAMS_OK;
    static const char16_t message[] = u"Kunde inte ansluta";
    *Params = static_cast<char16_t*>(std::malloc(sizeof message));
    if (*Params) std::memcpy(*Params, message, sizeof message);
    return DLL_PARAMS_FAILED;
}
