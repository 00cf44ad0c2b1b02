// Whether a shared library is in the process now (tests of the plug-in calls).
#pragma once

#include <dlfcn.h>

#include <string>

namespace testsupport {

inline bool IsLoaded(const std::string& path) {
    void* probe = ::dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (!probe) return false;
    ::dlclose(probe);
    return true;
}

}  // namespace testsupport
