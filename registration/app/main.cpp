// The Orvanta program.
#include "registration/app/ProgramEntry.h"

int main(int argc, char** argv) { return registration::RunOrvanta(argc, argv); }
