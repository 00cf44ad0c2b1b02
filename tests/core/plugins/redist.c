/* Test plug-in: answers with a text from a library of its own runtime folder "redist_redist/",
 * which the loader finds through this plug-in's RUNPATH. */
#include <stdlib.h>

#include "core/plugin_abi.h"

const char* RedistHelperText(void);

int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    (void)Cmd;
    const char* text = RedistHelperText();
    size_t n = 0;
    while (text[n] != 0) ++n;
    char16_t* answer = malloc((n + 1) * sizeof(char16_t));
    if (!answer) return DLL_PARAMS_FAILED;
    for (size_t i = 0; i <= n; ++i) answer[i] = (char16_t)(unsigned char)text[i];
    free(*Params);
    *Params = answer;
    return DLL_PARAMS_OK;
}
