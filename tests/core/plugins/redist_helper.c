/* The runtime library of the redist test plug-in. */
__attribute__((visibility("default"))) const char* RedistHelperText(void) { return "from redist_redist"; }
