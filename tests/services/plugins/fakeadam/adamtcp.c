/* The test I/O plug-in's runtime library, "adam_redist/ADAMTCP.so" beside it: tells which module
 * addresses answer. 192.0.2.1 (a documentation address) never does. */
#include <string.h>

__attribute__((visibility("default"))) int AdamTcpReachable(const char* ip) { return strcmp(ip, "192.0.2.1") != 0; }
