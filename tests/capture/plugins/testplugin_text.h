/* Small helpers shared by the test plug-ins: ASCII text to and from the interface's wide texts,
 * and a line appended to the log file an environment variable names. */
#ifndef ORVANTA_TESTS_CAPTURE_TESTPLUGIN_TEXT_H
#define ORVANTA_TESTS_CAPTURE_TESTPLUGIN_TEXT_H

#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <uchar.h>

/* A malloc'ed NUL-terminated UTF-16 copy of an ASCII text. */
static inline char16_t* testplugin_wide(const char* text) {
    size_t n = strlen(text);
    char16_t* wide = malloc((n + 1) * sizeof(char16_t));
    if (!wide) return NULL;
    for (size_t i = 0; i <= n; ++i) wide[i] = (char16_t)(unsigned char)text[i];
    return wide;
}

/* The low bytes of a wide text into a buffer of Size bytes (NULL reads as empty). */
static inline void testplugin_narrow(const char16_t* wide, char* out, size_t size) {
    size_t i = 0;
    for (; wide && wide[i] != 0 && i + 1 < size; ++i) out[i] = (char)wide[i];
    out[i] = 0;
}

/* Replaces *text by a malloc'ed wide copy of Text, freeing the old one as the interface asks. */
static inline void testplugin_hand_back(char16_t** text, const char* value) {
    free(*text);
    *text = testplugin_wide(value);
}

/* Appends one line to the file that the environment variable Variable names, if any. */
static inline void testplugin_log(const char* variable, const char* line) {
    const char* path = getenv(variable);
    if (!path || !*path) return;
    FILE* file = fopen(path, "a");
    if (!file) return;
    fprintf(file, "%s\n", line);
    fclose(file);
}

#endif
