/*
 * The camera maker's PR plug-in, "Plugin/qxPlugin_CanonPR.so": the entries the program calls.
 * Usable from C and C++. Short texts are orv_short_text of core/pad_plugin_abi.h (a length byte and
 * up to 255 Windows-1252 bytes); an "out" short text is the caller's struct, which the plug-in fills.
 *
 * The program looks up nine names, in this order:
 *   Dll_DoCanonPrSDKSetConnected, Dll_DoCanonPrSDKConnectInit, Dll_DoCanonPrSDKDisConnect,
 *   Dll_DoCanonPrSDKGetImageExSettings, Dll_DoCanonPrSDKGetImageEx, Dll_DoCanonPrSDKGetImageExAuto,
 *   Dll_DoCanonPrSDKGetImageExAsStream, Dll_DoCanonPrSDKGetImageData, Dll_DoCanonPrSDKLanguage
 * and calls only the three declared here, and only those the library has.
 *
 * Runtime libraries: the maker's libraries may lie in "CanonPrSDK_redist/" beside the plug-in. A
 * plug-in should reach them through its RUNPATH ($ORIGIN/CanonPrSDK_redist); for one that has none,
 * the program loads every shared object of that folder by full path (RTLD_NOW | RTLD_GLOBAL)
 * before it loads the plug-in. The environment is never changed.
 *
 * Every call runs on the program's UI thread and returns when the plug-in's window has closed. No
 * C++ exception leaves a call.
 */
#ifndef ORVANTA_CAPTURE_CANON_PR_ABI_H
#define ORVANTA_CAPTURE_CANON_PR_ABI_H

#include <stdint.h>

#include "core/pad_plugin_abi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Connects the camera with the plug-in's settings file (its own name with ".ini", in the folder
 * where it was found). The reply "error: <text>" (any letter case before ":") is a failure; any
 * other reply, one without ":" too, means connected. */
ORVANTA_PLUGIN_EXPORT void Dll_DoCanonPrSDKConnectInit(const orv_short_text* settingsPath, orv_short_text* reply);
/* Runs the plug-in's settings window; the program does not use the reply. */
ORVANTA_PLUGIN_EXPORT void Dll_DoCanonPrSDKGetImageExSettings(orv_short_text* reply);
/* Disconnects the camera; the program does not rely on the result. */
ORVANTA_PLUGIN_EXPORT int32_t Dll_DoCanonPrSDKDisConnect(void);

typedef void (*Dll_DoCanonPrSDKConnectInit_Func)(const orv_short_text* settingsPath, orv_short_text* reply);
typedef void (*Dll_DoCanonPrSDKGetImageExSettings_Func)(orv_short_text* reply);
typedef int32_t (*Dll_DoCanonPrSDKDisConnect_Func)(void);

#ifdef __cplusplus
}
#endif

#endif /* ORVANTA_CAPTURE_CANON_PR_ABI_H */
