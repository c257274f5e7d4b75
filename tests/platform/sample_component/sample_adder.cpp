/*
 * Implements the sample adder component and the exported entry points a loader calls by name.
 * DllGetClassObject hands out a class factory only for CLSID_SampleAdder, and the register and
 * unregister entry points record or drop this library's path under that class id.
 */
#include "sample_adder.h"

using namespace pellorin::platform::com;

namespace {

class SampleAdder : public RefCounted<SampleAdder, ISampleAdder> {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == IID_ISampleAdder) {
            *object = static_cast<ISampleAdder*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    std::int32_t Add(std::int32_t a, std::int32_t b) override { return a + b; }
};

}  // namespace

extern "C" {

HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
    if (clsid == nullptr || iid == nullptr || object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(*clsid == CLSID_SampleAdder)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory<SampleAdder>();
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

HRESULT DllCanUnloadNow() { return S_FALSE; }

HRESULT DllRegisterServer() {
    // The path is looked up from the address of an exported function, so it names the library that
    // is actually loaded.
    return RegisterServer(CLSID_SampleAdder, LibraryPathOf(reinterpret_cast<const void*>(&DllGetClassObject)),
                          "Sample adder");
}

HRESULT DllUnregisterServer() { return UnregisterServer(CLSID_SampleAdder); }
}
