/* Test EOS camera plug-in on the generic call: logs each command to the file that
 * ORVANTA_TESTEOS_LOG names and answers with ORVANTA_TESTEOS_RESULT (0 when unset); a failure
 * carries a text. */
#include "core/plugin_abi.h"
#include "testplugin_text.h"

int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    char line[32];
    snprintf(line, sizeof line, "%d", (int)Cmd);
    testplugin_log("ORVANTA_TESTEOS_LOG", line);
    const char* value = getenv("ORVANTA_TESTEOS_RESULT");
    int32_t result = value ? (int32_t)atoi(value) : 0;
    if (result != 0) testplugin_hand_back(Params, result == -1 ? "Kameran svarar inte" : "kod 5");
    return result;
}
