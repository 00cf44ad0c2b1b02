/*
 * The signature-pad plug-in interface: what the program calls in "Plugin/qxPlugin_ePad.so" and
 * what the pad library exports. One header for both sides, usable from C (C11, for char16_t) and
 * C++.
 *
 * Values that cross:
 * - Results and integer arguments are int32_t.
 * - A Boolean is one byte, orv_bool: 0 is false, 1 is true; a reader takes any other byte as true.
 * - Short text (orv_short_text): a length byte (0 to 255) and that many Windows-1252 bytes, not
 *   NUL-terminated. Passed by const pointer; the callee copies what it needs and never changes it.
 *   An "out" short text is the caller's struct, which the callee fills (length byte first).
 * - Wide text (char16_t **): exactly the rule of Dll_ParamsW in core/plugin_abi.h. On entry *text is
 *   never NULL: the host allocated a NUL-terminated UTF-16 string with malloc (glibc's allocator),
 *   an empty string for "nothing". The callee may free(*text) and store a new NUL-terminated UTF-16
 *   string allocated with malloc, or leave NULL, which the host reads as empty. After the call the
 *   host owns whatever *text holds: it converts it to Windows-1252 ("?" for what Windows-1252
 *   lacks) and frees it.
 * - The data calls (dll_ePad_GetJpegData, dll_ePad_GetImageData) write at most count bytes into
 *   the caller's buffer and return how many they wrote, 0 <= n <= count; 0 means nothing is left
 *   (or nothing is held). The host reads with a buffer of ORV_PAD_CHUNK bytes and accepts no
 *   picture larger than ORV_PAD_MAX_PICTURE bytes.
 *
 * Calling rules:
 * - Every export is called on the host's UI thread only (the thread that loaded the library) and
 *   returns only when any window it opened has closed; its windows are modal and parented to the
 *   host's active window.
 * - The library uses the host's QApplication and never creates one of its own.
 * - No C++ exception leaves an export.
 * - The pad library of this system exports exactly the five required functions below (hidden
 *   visibility by default and a version script that lists these five); the host binds the optional
 *   ones when another library offers them and falls back when they are missing.
 *
 * Order of a capture: dll_ePad_CreateSignatureAsJpegData (the size held, 0 when cancelled); while
 * the bytes received are fewer than that size, dll_ePad_GetJpegData with the host's buffer until
 * it returns 0; then dll_ePad_FreeJpegData.
 */
#ifndef ORVANTA_CORE_PAD_PLUGIN_ABI_H
#define ORVANTA_CORE_PAD_PLUGIN_ABI_H

#include <stdint.h>

#include "core/plugin_abi.h"

#ifdef __cplusplus
extern "C" {
#else
#include <uchar.h>
#endif

/* The host's read buffer, in bytes. */
#define ORV_PAD_CHUNK 1024
/* The largest picture the host accepts, in bytes (16 MiB). */
#define ORV_PAD_MAX_PICTURE (16 * 1024 * 1024)

typedef uint8_t orv_bool;
#define ORV_FALSE ((orv_bool)0)
#define ORV_TRUE ((orv_bool)1)

/* Windows-1252 text of at most 255 bytes. */
typedef struct {
    uint8_t length;
    char text[255];
} orv_short_text;

/* --- Required exports --- */

/* Captures one signature. With a non-empty fileName the picture is saved in that file (kind by its
 * extension: "bmp", "gif", else JPEG) and *data is not changed; with an empty fileName *data names
 * the picture kind on entry and receives the signature as the pad's text on success. True when the
 * capture succeeded. The program binds it but does not call it. */
ORVANTA_PLUGIN_EXPORT orv_bool dll_ePad_GetSignature(const orv_short_text* fileName, char16_t** data);
/* Runs the capture window; on OK the library holds the signature as JPEG data (replacing what it
 * held) positioned at its first byte. Returns that size in bytes; 0 when cancelled or failed. */
ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_CreateSignatureAsJpegData(void);
/* Copies up to count bytes of the held JPEG data from its current position into buffer (memory
 * of the caller) and advances the position. Returns the bytes copied; 0 at the end, when nothing
 * is held or for count <= 0. */
ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_GetJpegData(uint8_t* buffer, int32_t count);
/* Frees the held JPEG data (nothing when none is held). Always returns 0. */
ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_FreeJpegData(void);
/* Mode 0 shows the pad settings dialog with *settings (TAB-separated name=value items) and, on OK,
 * returns the new settings in *settings; 1 returns the settings without a window; 2 sets them
 * from *settings. True only when mode 0's dialog ended with OK. */
ORVANTA_PLUGIN_EXPORT orv_bool dll_ePad_Settings(int32_t mode, char16_t** settings);

/* --- Optional exports (not in the pad library of this system) --- */

/* Captures a signature as a picture of the kind named ("bmp") and holds it for
 * dll_ePad_GetImageData. Returns its size in bytes; 0 when cancelled or failed. */
ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_GetSignatureStream(const orv_short_text* kind);
/* As dll_ePad_GetJpegData for the picture of dll_ePad_GetSignatureStream. */
ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_GetImageData(uint8_t* buffer, int32_t count);
/* Frees that picture; the host ignores the result. */
ORVANTA_PLUGIN_EXPORT int32_t dll_ePad_FreeImageData(void);
/* Stores the version record (TAB-separated, key "Version") in *version. */
ORVANTA_PLUGIN_EXPORT void dll_ePad_VersionInfo(char16_t** version);
/* Dll_ParamsW of core/plugin_abi.h may be exported too: command 1 makes sure the pad's components
 * are in place (0 when they are, else the failures TAB-separated in the block), command 99 gives the
 * version record ("Display=1" in the block asks the library to show it). */

/* The types of the entry points as the host looks them up. */
typedef orv_bool (*dll_ePad_GetSignature_Func)(const orv_short_text* fileName, char16_t** data);
typedef int32_t (*dll_ePad_CreateSignatureAsJpegData_Func)(void);
typedef int32_t (*dll_ePad_GetJpegData_Func)(uint8_t* buffer, int32_t count);
typedef int32_t (*dll_ePad_FreeJpegData_Func)(void);
typedef orv_bool (*dll_ePad_Settings_Func)(int32_t mode, char16_t** settings);
typedef int32_t (*dll_ePad_GetSignatureStream_Func)(const orv_short_text* kind);
typedef int32_t (*dll_ePad_GetImageData_Func)(uint8_t* buffer, int32_t count);
typedef int32_t (*dll_ePad_FreeImageData_Func)(void);
typedef void (*dll_ePad_VersionInfo_Func)(char16_t** version);

#ifdef __cplusplus
}
#endif

#endif /* ORVANTA_CORE_PAD_PLUGIN_ABI_H */
