// The entry points of the component library.
#include "corvale/class_corvale.h"

using namespace pellorin::platform::com;
using pellorin::corvale::ClassCorvale;
using pellorin::corvale::CLSID_ClassCorvale;

extern "C" {

// Null arguments answer E_POINTER. Only CLSID_ClassCorvale is served. The factory's own reference
// is released after QueryInterface, whether or not the interface was found.
HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
    if (clsid == nullptr || iid == nullptr || object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(*clsid == CLSID_ClassCorvale)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory<ClassCorvale>();
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

// Always answers S_FALSE, so the library is never reported as unloadable.
HRESULT DllCanUnloadNow() { return S_FALSE; }

HRESULT DllRegisterServer() {
    return RegisterServer(CLSID_ClassCorvale, LibraryPathOf(reinterpret_cast<const void*>(&DllGetClassObject)),
                          "Corvale.ClassCorvale");
}

HRESULT DllUnregisterServer() { return UnregisterServer(CLSID_ClassCorvale); }
}
