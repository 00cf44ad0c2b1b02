/* Test plug-in: frees the block and hands back "echo:" + the block; result 0. Command 2 adds a
 * character that Windows-1252 lacks. Written in C to show that the interface header serves C
 * plug-ins. */
#include <stdlib.h>

#include "core/plugin_abi.h"

int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    static const char16_t prefix[] = u"echo:";
    const size_t prefixLength = sizeof prefix / sizeof prefix[0] - 1;
    size_t n = 0;
    while ((*Params)[n] != 0) ++n;
    char16_t* answer = malloc((prefixLength + n + 2) * sizeof(char16_t));
    if (!answer) return DLL_PARAMS_FAILED;
    for (size_t i = 0; i < prefixLength; ++i) answer[i] = prefix[i];
    for (size_t i = 0; i < n; ++i) answer[prefixLength + i] = (*Params)[i];
    size_t end = prefixLength + n;
    if (Cmd == DLL_CMD_SETTINGS) answer[end++] = u'\u6F22'; /* a Han character */
    answer[end] = 0;
    free(*Params);
    *Params = answer;
    return DLL_PARAMS_OK;
}

/* Looked up by the host, never called. */
ORVANTA_PLUGIN_EXPORT int32_t Dll_GetData(void) { return 0; }
