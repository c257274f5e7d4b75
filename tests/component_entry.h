#pragma once
// Runs an exported entry point (DllRegisterServer and the like) of a
// component library, as the registration tool does.

#include <dlfcn.h>

#include "platform/com.h"

namespace pellorin::testing {

inline platform::com::HRESULT CallEntry(const char* library, const char* name) {
    void* handle = dlopen(library, RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) return platform::com::CO_E_DLLNOTFOUND;
    auto entry = reinterpret_cast<PfnDllEntry>(dlsym(handle, name));
    return entry == nullptr ? platform::com::E_FAIL : entry();
}

}  // namespace pellorin::testing
