/* The Plessey check plug-in ("Plugin/qxPlessey.so" in the program home): one C export that
 * computes the check characters a site's Plessey symbols carry.
 *
 * data:  data[0] is the length n (0 to 255), then n Windows-1252 bytes.
 * check: the caller's 256-byte buffer; the plug-in writes a length byte and the check characters.
 */
#ifndef ORVANTA_PLESSEY_PLUGIN_H
#define ORVANTA_PLESSEY_PLUGIN_H

#ifdef __cplusplus
extern "C" {
#endif

void Dll_GetPlesseyCrc(const unsigned char* data, unsigned char* check);

#ifdef __cplusplus
}
#endif

#endif
