/* Test plug-in: a library without Dll_ParamsW. */
__attribute__((visibility("default"))) int NotTheEntry(void) { return 1; }
