/* The library that prsdk_a needs. */
__attribute__((visibility("default"))) const char* PrSdkPart(void) { return "sdk 1.0"; }
