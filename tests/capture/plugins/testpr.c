/* Test PR camera plug-in with the maker's nine entries. The connect reply comes from
 * ORVANTA_TESTPR_REPLY (at most 255 bytes kept); each call is logged to the file that
 * ORVANTA_TESTPR_LOG names. Built with TESTPR_REDIST it needs a library of "CanonPrSDK_redist/"
 * and has no RUNPATH to find it. */
#include <stdint.h>

#include "capture/canon_pr_abi.h"
#include "testplugin_text.h"

#ifdef TESTPR_REDIST
const char* PrSdkText(void);
#define SDK_TEXT PrSdkText()
#else
#define SDK_TEXT "no sdk"
#endif

static void fill(orv_short_text* out, const char* text) {
    size_t n = strlen(text);
    if (n > 255) n = 255;
    out->length = (uint8_t)n;
    memcpy(out->text, text, n);
}

void Dll_DoCanonPrSDKConnectInit(const orv_short_text* settingsPath, orv_short_text* reply) {
    char line[400];
    snprintf(line, sizeof line, "ConnectInit %u [%.*s] %s", (unsigned)settingsPath->length, (int)settingsPath->length,
             settingsPath->text, SDK_TEXT);
    testplugin_log("ORVANTA_TESTPR_LOG", line);
    const char* answer = getenv("ORVANTA_TESTPR_REPLY");
    fill(reply, answer ? answer : "");
}

void Dll_DoCanonPrSDKGetImageExSettings(orv_short_text* reply) {
    testplugin_log("ORVANTA_TESTPR_LOG", "GetImageExSettings");
    fill(reply, "Exposure=2");
}

int32_t Dll_DoCanonPrSDKDisConnect(void) {
    testplugin_log("ORVANTA_TESTPR_LOG", "DisConnect");
    return 7;
}

/* Looked up, never called. */
#define NEVER_CALLED(name)                                         \
    ORVANTA_PLUGIN_EXPORT int32_t name(void) {                     \
        testplugin_log("ORVANTA_TESTPR_LOG", #name " was called"); \
        return 0;                                                  \
    }
NEVER_CALLED(Dll_DoCanonPrSDKSetConnected)
NEVER_CALLED(Dll_DoCanonPrSDKGetImageEx)
NEVER_CALLED(Dll_DoCanonPrSDKGetImageExAuto)
NEVER_CALLED(Dll_DoCanonPrSDKGetImageExAsStream)
NEVER_CALLED(Dll_DoCanonPrSDKGetImageData)
NEVER_CALLED(Dll_DoCanonPrSDKLanguage)
