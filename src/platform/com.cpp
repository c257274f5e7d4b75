/*
 * Keeps a per-user file that maps class ids to component library paths, and activates components
 * from it. Each change reads the whole file, edits the list in memory and writes it back through a
 * scratch file, all under registryMutex. Ids are compared as the braced upper-case text of
 * Guid::ToString, so a class must be registered before GetClassObject or CreateInstance can find
 * it. Activation loads the registered library with dlopen and asks its DllGetClassObject for the
 * class factory.
 */
#include "platform/com.h"

#include <dlfcn.h>

#include <cctype>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "platform/config_folder.h"
#include "platform/vbstring.h"

namespace pellorin::platform::com {

const Guid IID_IUnknown = GuidFromLiteral("{00000000-0000-0000-C000-000000000046}");
const Guid IID_IClassFactory = GuidFromLiteral("{00000001-0000-0000-C000-000000000046}");

namespace {

// Reads `digits` hex digits at text[pos]; false when any is not a hex digit.
bool ReadHex(const std::string& text, std::size_t pos, int digits, std::uint64_t& value) {
    value = 0;
    for (int i = 0; i < digits; ++i) {
        const int v = vb::DigitValue(text[pos + i], 16);
        if (v < 0) return false;
        value = value * 16 + static_cast<std::uint64_t>(v);
    }
    return true;
}

// One line of the registration file: class id, library path, name,
// separated by tabs.
struct Registration {
    std::string clsid;
    std::string path;
    std::string name;
};

// Serializes the read-modify-write of the file between threads of this process only.
std::mutex registryMutex;

std::vector<Registration> ReadRegistrations() {
    std::vector<Registration> list;
    std::ifstream in(RegistrationFile());
    std::string line;
    // A missing or unreadable file ends the loop at once, giving an empty list. Lines without a
    // tab, such as the heading WriteRegistrations writes, are skipped; a line with one tab gets an
    // empty name.
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        const auto tab1 = line.find('\t');
        if (tab1 == std::string::npos) continue;
        const auto tab2 = line.find('\t', tab1 + 1);
        Registration r;
        r.clsid = line.substr(0, tab1);
        r.path = line.substr(tab1 + 1, tab2 == std::string::npos ? std::string::npos : tab2 - tab1 - 1);
        if (tab2 != std::string::npos) r.name = line.substr(tab2 + 1);
        list.push_back(std::move(r));
    }
    return list;
}

// Writes the list to a new file and renames it over the old one, so that a
// reader never sees half a file.
bool WriteRegistrations(const std::vector<Registration>& list) {
    if (!EnsureConfigFolder()) return false;
    const std::string file = RegistrationFile();
    const std::string scratch = file + ".new";
    {
        std::ofstream out(scratch, std::ios::trunc);
        if (!out) return false;
        out << "# Pellorin component registrations: class id, library, name\n";
        for (const auto& r : list) out << r.clsid << '\t' << r.path << '\t' << r.name << '\n';
        if (!out.flush()) return false;
    }
    std::error_code ec;
    // std::filesystem::rename replaces an existing file, so the old list stays in place until the
    // new one is whole.
    std::filesystem::rename(scratch, file, ec);
    return !ec;
}

}  // namespace

std::optional<Guid> Guid::Parse(const std::string& text) {
    std::string s = text;
    // Braces go only as a pair around 36 characters; a lone brace leaves a length that fails the
    // next check.
    if (s.size() == 38 && s.front() == '{' && s.back() == '}') s = s.substr(1, 36);
    if (s.size() != 36 || s[8] != '-' || s[13] != '-' || s[18] != '-' || s[23] != '-') return std::nullopt;
    Guid g;
    std::uint64_t v = 0;
    if (!ReadHex(s, 0, 8, v)) return std::nullopt;
    g.data1 = static_cast<std::uint32_t>(v);
    if (!ReadHex(s, 9, 4, v)) return std::nullopt;
    g.data2 = static_cast<std::uint16_t>(v);
    if (!ReadHex(s, 14, 4, v)) return std::nullopt;
    g.data3 = static_cast<std::uint16_t>(v);
    // Offsets of the eight two-digit bytes: two before the hyphen at 23, six after it.
    static constexpr std::size_t kByteAt[8] = {19, 21, 24, 26, 28, 30, 32, 34};
    for (int i = 0; i < 8; ++i) {
        if (!ReadHex(s, kByteAt[i], 2, v)) return std::nullopt;
        g.data4[i] = static_cast<std::uint8_t>(v);
    }
    return g;
}

std::string Guid::ToString() const {
    char buf[40];
    std::snprintf(buf, sizeof buf, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2, data3, data4[0],
                  data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
    return buf;
}

Guid GuidFromLiteral(const char* text) {
    const auto g = Guid::Parse(text);
    if (!g) throw std::invalid_argument(std::string("malformed class id literal ") + text);
    return *g;
}

std::string RegistrationFile() { return ConfigFolder() + "classes.list"; }

HRESULT RegisterServer(const Guid& clsid, const std::string& libraryPath, const std::string& name) {
    // A tab or line end would split the entry's fields or lines in the file, so it is refused
    // before the file is touched.
    if (libraryPath.find_first_of("\t\n\r") != std::string::npos || name.find_first_of("\t\n\r") != std::string::npos) {
        return E_INVALIDARG;
    }
    std::lock_guard lock(registryMutex);
    auto list = ReadRegistrations();
    const std::string id = clsid.ToString();
    // Any earlier entry for the id goes first, so registering again replaces the entry and moves
    // it to the end.
    std::erase_if(list, [&](const Registration& r) { return r.clsid == id; });
    list.push_back({id, libraryPath, name});
    return WriteRegistrations(list) ? S_OK : SELFREG_E_CLASS;
}

HRESULT UnregisterServer(const Guid& clsid) {
    std::lock_guard lock(registryMutex);
    auto list = ReadRegistrations();
    const std::string id = clsid.ToString();
    // When nothing was removed the file is left untouched.
    if (std::erase_if(list, [&](const Registration& r) { return r.clsid == id; }) == 0) return S_OK;
    return WriteRegistrations(list) ? S_OK : SELFREG_E_CLASS;
}

std::optional<std::string> RegisteredServer(const Guid& clsid) {
    std::lock_guard lock(registryMutex);
    const std::string id = clsid.ToString();
    for (const auto& r : ReadRegistrations()) {
        if (r.clsid == id) return r.path;
    }
    return std::nullopt;
}

HRESULT GetClassObject(const Guid& clsid, ComPtr<IClassFactory>& factory) {
    // Cleared first, so a failure leaves the caller with no factory.
    factory.reset();
    const auto path = RegisteredServer(clsid);
    if (!path) return REGDB_E_CLASSNOTREG;
    // A component library stays loaded for the life of the process, as an
    // in-process server does until the process ends.
    void* library = dlopen(path->c_str(), RTLD_NOW | RTLD_LOCAL);
    // RTLD_NOW resolves all of the library's symbols at load, so unresolved symbols fail here
    // rather than later; RTLD_LOCAL keeps its symbols from serving libraries loaded afterwards.
    if (library == nullptr) return CO_E_DLLNOTFOUND;
    auto getClassObject = reinterpret_cast<PfnDllGetClassObject>(dlsym(library, "DllGetClassObject"));
    if (getClassObject == nullptr) return CO_E_DLLNOTFOUND;
    const HRESULT hr = getClassObject(&clsid, &IID_IClassFactory, factory.put());
    if (Failed(hr)) return hr;
    // A success code that delivered no factory is answered as E_FAIL.
    return factory ? S_OK : E_FAIL;
}

HRESULT CreateInstance(const Guid& clsid, const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    *object = nullptr;
    ComPtr<IClassFactory> factory;
    if (const HRESULT hr = GetClassObject(clsid, factory); Failed(hr)) return hr;
    // The factory is released when it leaves scope; the object keeps the reference handed back
    // through object.
    return factory->CreateInstance(nullptr, iid, object);
}

std::string CannotCreateText(const std::string& what, const Guid& clsid, HRESULT hr, const std::string& library) {
    std::string why;
    const auto path = RegisteredServer(clsid);
    // The registration is looked up afresh, so a class unregistered since the failure is reported
    // as not registered.
    if (hr == REGDB_E_CLASSNOTREG || !path) {
        why = "it is not registered in " + RegistrationFile();
    } else {
        // exists with an error code does not throw, and a failed check reads as absent. An
        // unlisted hr shows as signed decimal: E_FAIL reads -2147467259.
        std::error_code ec;
        why = "the library registered for it, " + *path + ", ";
        if (hr == CO_E_DLLNOTFOUND)
            why += std::filesystem::exists(*path, ec) ? "cannot be loaded as a component library" : "does not exist";
        else if (hr == CLASS_E_CLASSNOTAVAILABLE) why += "does not serve it";
        else if (hr == E_NOINTERFACE) why += "serves it without the interface the program needs";
        else why += "answered the error " + std::to_string(hr);
    }
    return what + " (class id " + clsid.ToString() + ") could not be created: " + why + ". Register " + library +
           " with: pellorin_regsvr LIBRARY";
}

std::string LibraryPathOf(const void* address) {
    Dl_info info{};
    if (dladdr(address, &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code ec;
    // A relative dli_fname is made absolute against the current working folder; on failure the
    // name is answered as dladdr gave it.
    const auto absolute = std::filesystem::absolute(info.dli_fname, ec);
    return ec ? std::string(info.dli_fname) : absolute.string();
}

}  // namespace pellorin::platform::com
