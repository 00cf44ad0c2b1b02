/* The pad interface header compiled as C: its types and constants as a C program sees them. */
#include "core/pad_plugin_abi.h"

int PadAbiLayoutFromC(void) {
    orv_short_text text = {3, "bmp"};
    dll_ePad_GetJpegData_Func getData = 0;
    (void)getData;
    return (int)sizeof(orv_short_text) * 10000 + (int)sizeof(orv_bool) * 1000 + text.length + ORV_PAD_CHUNK / 1024 * 10;
}
