/*
 * The generic plug-in call: the one entry point through which the program drives the plug-in
 * libraries of its "Plugin/" folder (HTTP transports, the I/O-module bridge, camera bridges).
 * Usable from C (C11, for char16_t) and C++.
 *
 * A plug-in is a shared object "<program home>/Plugin/<name>.so" that exports
 *
 *     int32_t Dll_ParamsW(int32_t Cmd, char16_t **Params);
 *
 * Cmd: the command number. Numbers in use: 0 HTTP transport, 1 register components, 2 settings,
 *      3 and 4 I/O module, 9 camera release, 99 version.
 * Params: the address of the parameter block, a NUL-terminated UTF-16 string.
 *   - On entry *Params is never NULL: the host allocated it with malloc (glibc's allocator).
 *   - The plug-in may read it and may replace it: free(*Params), then store a new NUL-terminated
 *     UTF-16 string allocated with malloc (no private allocator, no static buffer). It may also
 *     leave NULL, which the host reads as an empty block.
 *   - After the call the host owns whatever *Params holds: it converts it and frees it.
 * Result: DLL_PARAMS_OK (0) for success, DLL_PARAMS_FAILED (-1) for a failure whose message the
 *   plug-in puts into the block; other values pass to the caller unchanged. DLL_PARAMS_NO_ENTRY
 *   (-98) is the host's own answer when the library lacks the entry; a plug-in never returns it.
 * No C++ exception may leave Dll_ParamsW.
 *
 * HTTP transport (command 0): the block is "params=<tabbed options>|data=<body>" and the answer
 *   "status=<tabbed status items>|result=<body>". The block has no escaping, so "data" and
 *   "result" come last and run to the end of the block (they may hold "|"); the host never sends a
 *   params item holding "|".
 *
 * A plug-in may also export Dll_GetData; the host looks it up and keeps it but never calls it.
 *
 * Runtime libraries: a plug-in that needs libraries of its own keeps them in "<name>_redist/"
 * beside it and reaches them through its RUNPATH, linked with
 *     -Wl,-rpath,'$ORIGIN/<name>_redist'
 * and each of them carries the name the plug-in needs it by as its SONAME (a library linked as
 * -o libx.so with -Wl,-soname,libx.so). The host loads the plug-in by full path with
 * RTLD_NOW | RTLD_LOCAL, after it has checked and loaded those runtime libraries itself
 * (core/PluginTrust.h), and changes neither PATH nor LD_LIBRARY_PATH. It loads each library
 * through the descriptor it checked, so dladdr() names a plug-in "/proc/self/fd/<n>": a plug-in
 * that needs its own folder resolves that name with realpath(), which leads to the file installed.
 */
#ifndef ORVANTA_CORE_PLUGIN_ABI_H
#define ORVANTA_CORE_PLUGIN_ABI_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

#define DLL_PARAMS_OK 0
#define DLL_PARAMS_FAILED (-1)
#define DLL_PARAMS_NO_ENTRY (-98)

#define DLL_CMD_HTTP 0
#define DLL_CMD_REGISTER_COMPONENTS 1
#define DLL_CMD_SETTINGS 2
#define DLL_CMD_IO_STATUS 3
#define DLL_CMD_IO_SET_OUTPUT 4
#define DLL_CMD_CAMERA_RELEASE 9
#define DLL_CMD_VERSION 99

#if defined(__GNUC__)
#define ORVANTA_PLUGIN_EXPORT __attribute__((visibility("default")))
#else
#define ORVANTA_PLUGIN_EXPORT
#endif

/* The type of the entry point as the host looks it up. */
typedef int32_t (*Dll_ParamsW_Func)(int32_t Cmd, char16_t** Params);

/* Defined by the plug-in. */
ORVANTA_PLUGIN_EXPORT int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params);

#ifdef __cplusplus
}
#endif

#endif /* ORVANTA_CORE_PLUGIN_ABI_H */
