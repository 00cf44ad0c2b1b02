// A stand-in Plessey check plug-in for the tests: the check text is "K" and the last digit of
// the data's length; data starting "LONG" gets the longest answer the buffer holds.
#include <cstring>

#include "printing/barcodes/PlesseyPluginInterface.h"

extern "C" __attribute__((visibility("default"))) void Dll_GetPlesseyCrc(const unsigned char* data,
                                                                         unsigned char* check) {
    const unsigned length = data[0];
    if (length >= 4 && std::memcmp(data + 1, "LONG", 4) == 0) {
        check[0] = 255;
        std::memset(check + 1, 'Z', 255);
        return;
    }
    check[0] = 2;
    check[1] = 'K';
    check[2] = static_cast<unsigned char>('0' + length % 10);
}
