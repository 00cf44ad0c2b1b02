// A shared library with its own copy of core: reports what the module routines see from inside it.
#include <string>

#include "core/ProgramHome.h"

extern "C" __attribute__((visibility("default"))) const char* probe_module(int what) {
    static std::string answer;
    switch (what) {
        case 0:
            answer = core::ModuleFolder();
            break;
        case 1:
            answer = core::ModuleFileName();
            break;
        default:
            answer = core::ProgramFolder();
            break;
    }
    return answer.c_str();
}
