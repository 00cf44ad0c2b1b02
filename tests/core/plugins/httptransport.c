/* Test HTTP transport plug-in (command 0). By the option "HttpMode" in the block it received:
 *   (none)   answers "status=Code=201<TAB>Date=Thu, 17 Dec 2026 02:00:00 GMT|result=created"
 *   echo     answers "status=Code=200|result=" followed by the block it received
 *   null     leaves NULL in place of the block
 *   garbage  answers a block without any item the host reads */
#include <stdlib.h>

#include "core/plugin_abi.h"

static size_t Length(const char16_t* text) {
    size_t n = 0;
    while (text[n] != 0) ++n;
    return n;
}

static int Contains(const char16_t* text, const char16_t* sought) {
    const size_t n = Length(text), m = Length(sought);
    for (size_t i = 0; i + m <= n; ++i) {
        size_t k = 0;
        while (k < m && text[i + k] == sought[k]) ++k;
        if (k == m) return 1;
    }
    return 0;
}

static char16_t* Join(const char16_t* a, const char16_t* b) {
    const size_t n = Length(a), m = Length(b);
    char16_t* out = malloc((n + m + 1) * sizeof(char16_t));
    if (!out) return NULL;
    for (size_t i = 0; i < n; ++i) out[i] = a[i];
    for (size_t i = 0; i < m; ++i) out[n + i] = b[i];
    out[n + m] = 0;
    return out;
}

int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    if (Cmd != DLL_CMD_HTTP) return DLL_PARAMS_FAILED;
    char16_t* answer;
    if (Contains(*Params, u"HttpMode=echo"))
        answer = Join(u"status=Code=200|result=", *Params);
    else if (Contains(*Params, u"HttpMode=null"))
        answer = NULL;
    else if (Contains(*Params, u"HttpMode=garbage"))
        answer = Join(u"\x01\x02 nothing readable ", u"\xFFFD");
    else
        answer = Join(u"status=Code=201\tDate=Thu, 17 Dec 2026 02:00:00 GMT|result=", u"created");
    free(*Params);
    *Params = answer;
    return DLL_PARAMS_OK;
}
