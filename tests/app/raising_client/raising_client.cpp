// A cataloging client library whose record updates break down in the middle
// of a run, as a client that loses its library server would: its
// transaction request hands every call to the stand-in client's own, but the
// second update transaction ("..._MODIFY") raises an error instead of
// running. Registered after the stand-in client, it takes over the
// transaction request alone; the stand-in serves the other classes.
#include <dlfcn.h>

#include "cataloging_client/cataloging_client.h"
#include "platform/error.h"

using namespace pellorin::platform::com;
using namespace quorvan::client;

namespace {

class RaisingRequest : public RefCounted<RaisingRequest, ITransactionRequest> {
public:
    RaisingRequest() {
        void* library = dlopen(QUORVAN_CLIENT_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        auto getClassObject =
            library == nullptr ? nullptr : reinterpret_cast<PfnDllGetClassObject>(dlsym(library, "DllGetClassObject"));
        ComPtr<IClassFactory> factory;
        if (getClassObject != nullptr &&
            Succeeded(getClassObject(&CLSID_TransactionRequest, &IID_IClassFactory, factory.put())))
            factory->CreateInstance(nullptr, IID_ITransactionRequest, inner_.put());
    }

    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (inner_ && (iid == IID_IUnknown || iid == IID_ITransactionRequest)) {
            *object = static_cast<ITransactionRequest*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    void Initialize(std::int16_t& mode, ISessionBootstrap*& bootstrap, IUnknown*& extra, VariantBool& ok) override {
        inner_->Initialize(mode, bootstrap, extra, ok);
    }
    void SetValue(std::string& name, std::string& value) override { inner_->SetValue(name, value); }
    void Execute(std::string& code, std::int16_t& status) override {
        if (code.ends_with("_MODIFY") && ++updates_ == 2) {
            // The request is consumed, as every Execute consumes it, but it
            // never reaches the library.
            std::string unknown = "NO_SUCH_TRANSACTION";
            std::int16_t ignored = 0;
            inner_->Execute(unknown, ignored);
            pellorin::RaiseAppError(2099, kErrorSource, "The connection to the library server was lost");
        }
        inner_->Execute(code, status);
    }
    void GetValue(std::string& name, std::string& text) override { inner_->GetValue(name, text); }
    void NextValue(std::string& name, VariantBool& found) override { inner_->NextValue(name, found); }

private:
    ComPtr<ITransactionRequest> inner_;
    int updates_ = 0;
};

}  // namespace

extern "C" {

HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
    if (clsid == nullptr || iid == nullptr || object == nullptr) return E_POINTER;
    *object = nullptr;
    if (!(*clsid == CLSID_TransactionRequest)) return CLASS_E_CLASSNOTAVAILABLE;
    auto* factory = new ClassFactory<RaisingRequest>();
    const HRESULT hr = factory->QueryInterface(*iid, object);
    factory->Release();
    return hr;
}

HRESULT DllCanUnloadNow() { return S_FALSE; }

HRESULT DllRegisterServer() {
    return RegisterServer(CLSID_TransactionRequest, LibraryPathOf(reinterpret_cast<const void*>(&DllGetClassObject)),
                          "Raising request");
}

HRESULT DllUnregisterServer() { return UnregisterServer(CLSID_TransactionRequest); }
}
