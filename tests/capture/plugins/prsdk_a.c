/* The PR test plug-in's runtime library; needs prsdk_b beside it, without a RUNPATH to find it. */
const char* PrSdkPart(void);

__attribute__((visibility("default"))) const char* PrSdkText(void) { return PrSdkPart(); }
