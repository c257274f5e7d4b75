// Registers or unregisters a component library in the per-user registration
// file, the way a component installer does:
//
//   pellorin_regsvr LIBRARY        runs the library's DllRegisterServer
//   pellorin_regsvr -u LIBRARY     runs its DllUnregisterServer
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/com.h"

int main(int argc, char** argv) {
    const bool unregister = argc == 3 && std::strcmp(argv[1], "-u") == 0;
    if (argc != 2 && !unregister) {
        std::fprintf(stderr, "usage: pellorin_regsvr [-u] LIBRARY\n");
        return 2;
    }
    std::error_code ec;
    const std::string path = std::filesystem::absolute(argv[argc - 1], ec).string();
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "pellorin_regsvr: cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<PfnDllEntry>(dlsym(library, entryName));
    if (entry == nullptr) {
        std::fprintf(stderr, "pellorin_regsvr: %s has no %s\n", path.c_str(), entryName);
        return 1;
    }
    const pellorin::platform::com::HRESULT hr = entry();
    if (pellorin::platform::com::Failed(hr)) {
        std::fprintf(stderr, "pellorin_regsvr: %s failed (0x%08X)\n", entryName, static_cast<unsigned>(hr));
        return 1;
    }
    std::printf("%s: %s succeeded (%s)\n", path.c_str(), entryName,
                pellorin::platform::com::RegistrationFile().c_str());
    return 0;
}
