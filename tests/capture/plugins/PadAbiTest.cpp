// The pad plug-in interface header (core/pad_plugin_abi.h) as C and C++ see it, and the exports of
// the test pad built like the pad library of this system.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <type_traits>

#include "core/pad_plugin_abi.h"

// Defined in PadAbiCheck.c, which is compiled as C. Without C linkage the C++ name would be
// mangled and the linker would not find it.
extern "C" int PadAbiLayoutFromC(void);

// One length byte followed by 255 text bytes, with no padding between them.
static_assert(sizeof(orv_short_text) == 256 && offsetof(orv_short_text, text) == 1);
static_assert(std::is_same_v<orv_bool, uint8_t>);
static_assert(ORV_PAD_CHUNK == 1024 && ORV_PAD_MAX_PICTURE == 16 * 1024 * 1024);

TEST(PadAbi, SameLayoutInCAndCpp) {
    // Each part gets its own decimal places, so a mismatch shows which one differs: 256 * 10000 +
    // 1 * 1000 + 3 for the length of "bmp" + 10 for one chunk of 1024 gives 2561013.
    const int fromCpp = static_cast<int>(sizeof(orv_short_text)) * 10000 + static_cast<int>(sizeof(orv_bool)) * 1000 +
                        3 + ORV_PAD_CHUNK / 1024 * 10;
    EXPECT_EQ(PadAbiLayoutFromC(), fromCpp);
}

TEST(PadAbi, PlainPadExportsExactlyTheRequiredNames) {
    const std::string path = std::string(ORVANTA_CAPTURE_PLUGIN_DIR) + "testpad.so";
    void* handle = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << ::dlerror();
    for (const char* name : {"dll_ePad_GetSignature", "dll_ePad_CreateSignatureAsJpegData", "dll_ePad_GetJpegData",
                             "dll_ePad_FreeJpegData", "dll_ePad_Settings"}) {
        SCOPED_TRACE(name);
        EXPECT_NE(::dlsym(handle, name), nullptr);
    }
    // The optional entries must be absent from the plain build, and the helpers take_picture and
    // testplugin_log must not leak out as exports.
    for (const char* name : {"dll_ePad_GetSignatureStream", "dll_ePad_GetImageData", "dll_ePad_FreeImageData",
                             "dll_ePad_VersionInfo", "Dll_ParamsW", "take_picture", "testplugin_log"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(::dlsym(handle, name), nullptr);
    }
    ::dlclose(handle);
}
