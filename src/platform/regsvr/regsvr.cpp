// Registers or unregisters a component library in the per-user registration
// file, the way a component installer does:
//
//   pellorin_regsvr LIBRARY        runs the library's DllRegisterServer
//   pellorin_regsvr -u LIBRARY     runs its DllUnregisterServer
//   pellorin_regsvr -h | --help    tells this
//
// Every argument that begins with "-" is an option, never a library; a
// library whose name begins with "-" is given with its folder (./-name).
#include <dlfcn.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "platform/com.h"

namespace {

constexpr const char* kUsage =
    "usage: pellorin_regsvr [-u] LIBRARY\n"
    "Registers the component library LIBRARY (runs its DllRegisterServer) in the per-user\n"
    "registration file; -u unregisters it (runs its DllUnregisterServer).\n"
    "  -u          unregister\n"
    "  -h, --help  show this and end\n";

int Refuse(const char* why, const std::string& argument) {
    std::fprintf(stderr, "pellorin_regsvr: %s%s\n%s", why, argument.c_str(), kUsage);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    bool unregister = false;
    std::string library;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument == "-h" || argument == "--help") {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (argument == "-u") unregister = true;
        else if (argument.starts_with("-")) return Refuse("unknown option ", argument);
        else if (!library.empty()) return Refuse("one library at a time; also given: ", argument);
        else library = argument;
    }
    if (library.empty()) return Refuse("no library given", "");

    std::error_code ec;
    const std::string path = std::filesystem::absolute(library, ec).string();
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (handle == nullptr) {
        std::fprintf(stderr, "pellorin_regsvr: cannot load %s: %s\n", path.c_str(), dlerror());
        return 1;
    }
    const char* entryName = unregister ? "DllUnregisterServer" : "DllRegisterServer";
    auto entry = reinterpret_cast<PfnDllEntry>(dlsym(handle, entryName));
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
