/* Test signature pad. The plain build exports exactly the five required functions, as the pad
 * library of this system does; built with TESTPAD_FULL it adds the four optional ones and
 * Dll_ParamsW.
 *
 * ORVANTA_TESTPAD, read at each call: "<mode>:<file>" or "cancel". Modes: "serve" hands out the
 * file, "overannounce" announces 2000 bytes more than it has, "countplus" answers count + 1,
 * "negative" answers -1, "huge" announces 2^31 - 1 bytes. Every call is logged to the file that
 * ORVANTA_TESTPAD_LOG names. ORVANTA_TESTPAD_REGISTER: empty, or the failure text of command 1. */
#include <stdint.h>

#include "core/pad_plugin_abi.h"
#include "testplugin_text.h"

static unsigned char* g_data;
static int32_t g_size;
static int32_t g_position;
static int g_settingsRound;

/* The mode of ORVANTA_TESTPAD into Mode; the file after the colon, or "". */
static const char* read_mode(char* mode, size_t size) {
    const char* value = getenv("ORVANTA_TESTPAD");
    if (!value) value = "";
    const char* colon = strchr(value, ':');
    size_t n = colon ? (size_t)(colon - value) : strlen(value);
    if (n >= size) n = size - 1;
    memcpy(mode, value, n);
    mode[n] = 0;
    return colon ? colon + 1 : "";
}

static void drop_data(void) {
    free(g_data);
    g_data = NULL;
    g_size = 0;
    g_position = 0;
}

/* Holds the file named in ORVANTA_TESTPAD and answers the size to announce (0: cancelled). */
static int32_t take_picture(void) {
    char mode[32];
    const char* path = read_mode(mode, sizeof mode);
    drop_data();
    if (strcmp(mode, "cancel") == 0) return 0;
    FILE* file = fopen(path, "rb");
    if (!file) return 0;
    fseek(file, 0, SEEK_END);
    long size = ftell(file);
    fseek(file, 0, SEEK_SET);
    g_data = malloc(size > 0 ? (size_t)size : 1);
    g_size = g_data ? (int32_t)fread(g_data, 1, (size_t)size, file) : 0;
    fclose(file);
    if (strcmp(mode, "overannounce") == 0) return g_size + 2000;
    if (strcmp(mode, "huge") == 0) return INT32_MAX;
    return g_size;
}

/* Copies the next bytes of the picture held, logged under Name; the faulty modes answer falsely. */
static int32_t hand_out(const char* name, uint8_t* buffer, int32_t count) {
    char mode[32];
    read_mode(mode, sizeof mode);
    int32_t n = 0;
    if (g_data && count > 0) {
        n = g_size - g_position < count ? g_size - g_position : count;
        memcpy(buffer, g_data + g_position, (size_t)n);
        g_position += n;
    }
    if (strcmp(mode, "countplus") == 0) n = count + 1;
    if (strcmp(mode, "negative") == 0) n = -1;
    char line[100];
    snprintf(line, sizeof line, "%s %ld %ld", name, (long)count, (long)n);
    testplugin_log("ORVANTA_TESTPAD_LOG", line);
    return n;
}

/* Logs "<Name> <n> [<text>]" and keeps the text in Received. */
static void log_call(const char* name, int32_t n, const char16_t* text, char* received, size_t size) {
    testplugin_narrow(text, received, size);
    char line[300];
    snprintf(line, sizeof line, "%s %d [%s]", name, (int)n, received);
    testplugin_log("ORVANTA_TESTPAD_LOG", line);
}

/* Drops the picture held, logged under Name. */
static int32_t free_data(const char* name) {
    drop_data();
    testplugin_log("ORVANTA_TESTPAD_LOG", name);
    return 0;
}

orv_bool dll_ePad_GetSignature(const orv_short_text* fileName, char16_t** data) {
    (void)fileName;
    (void)data;
    testplugin_log("ORVANTA_TESTPAD_LOG", "GetSignature");
    return ORV_FALSE;
}

int32_t dll_ePad_CreateSignatureAsJpegData(void) {
    int32_t size = take_picture();
    char line[40];
    snprintf(line, sizeof line, "Create %ld", (long)size);
    testplugin_log("ORVANTA_TESTPAD_LOG", line);
    return size;
}

int32_t dll_ePad_GetJpegData(uint8_t* buffer, int32_t count) { return hand_out("GetJpegData", buffer, count); }

int32_t dll_ePad_FreeJpegData(void) { return free_data("FreeJpegData"); }

orv_bool dll_ePad_Settings(int32_t mode, char16_t** settings) {
    char received[256];
    log_call("Settings", mode, *settings, received, sizeof received);
    char padMode[32];
    read_mode(padMode, sizeof padMode);
    if (mode != 0 || strcmp(padMode, "cancel") == 0) return ORV_FALSE;
    char answer[64];
    snprintf(answer, sizeof answer, "Port=USB\tRound=%d", ++g_settingsRound);
    testplugin_hand_back(settings, answer);
    return ORV_TRUE;
}

#ifdef TESTPAD_FULL

int32_t dll_ePad_GetSignatureStream(const orv_short_text* kind) {
    char line[300];
    snprintf(line, sizeof line, "GetSignatureStream %.*s", (int)kind->length, kind->text);
    testplugin_log("ORVANTA_TESTPAD_LOG", line);
    return take_picture();
}

int32_t dll_ePad_GetImageData(uint8_t* buffer, int32_t count) { return hand_out("GetImageData", buffer, count); }

int32_t dll_ePad_FreeImageData(void) { return free_data("FreeImageData"); }

void dll_ePad_VersionInfo(char16_t** version) { testplugin_hand_back(version, "Version=0.9"); }

int32_t Dll_ParamsW(int32_t Cmd, char16_t** Params) {
    char received[256];
    log_call("ParamsW", Cmd, *Params, received, sizeof received);
    if (Cmd == DLL_CMD_REGISTER_COMPONENTS) {
        const char* failure = getenv("ORVANTA_TESTPAD_REGISTER");
        if (!failure || !*failure) return DLL_PARAMS_OK;
        testplugin_hand_back(Params, failure);
        return DLL_PARAMS_FAILED;
    }
    if (Cmd == DLL_CMD_VERSION) {
        testplugin_hand_back(Params, strstr(received, "Display=1") ? "Version=2.5\tShown=1" : "Version=2.5");
        return DLL_PARAMS_OK;
    }
    return DLL_PARAMS_FAILED;
}

#endif
