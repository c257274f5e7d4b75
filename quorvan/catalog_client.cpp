// The cataloging client library as a component library: its four classes,
// created by class id, and the exported entry points.
#include <memory>
#include <stdexcept>

#include "catalog_server.h"
#include "cataloging_client/cataloging_client.h"
#include "client_settings.h"
#include "marc_editor.h"
#include "password_seal.h"
#include "platform/error.h"

using namespace pellorin::platform::com;

namespace quorvan::client {
namespace {

// Error numbers of this library, after the application-error base.
enum : std::int32_t {
    kErrNotInitialized = 2001,
    kErrBadArgument = 2002,
    kErrNoCurrentField = 2003,
    kErrNoCurrentSubfield = 2004,
    kErrEncryption = 2005,
};

[[noreturn]] void Raise(std::int32_t offset, const std::string& description) {
    pellorin::RaiseAppError(offset, kErrorSource, description);
}

template <class Self, class Interface>
class Object : public RefCounted<Self, Interface> {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == Self::kInterfaceId()) {
            *object = static_cast<Interface*>(this);
            this->AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
};

class SessionBootstrap : public Object<SessionBootstrap, ISessionBootstrap> {
public:
    static const Guid& kInterfaceId() { return IID_ISessionBootstrap; }

    void RegisterApplication(IApplicationDescriptor*& descriptor, std::string&, std::int32_t& number) override {
        if (descriptor == nullptr) Raise(kErrBadArgument, "No application descriptor");
        clientFolder_ = descriptor->Path();
        registered_ = true;
        number = ++registrations_;
    }

    bool Registered() const { return registered_; }
    const std::string& ClientFolder() const { return clientFolder_; }

private:
    bool registered_ = false;
    std::string clientFolder_;
    std::int32_t registrations_ = 0;
};

class TransactionRequest : public Object<TransactionRequest, ITransactionRequest> {
public:
    static const Guid& kInterfaceId() { return IID_ITransactionRequest; }

    void Initialize(std::int16_t& mode, ISessionBootstrap*& bootstrap, IUnknown*&, VariantBool& ok) override {
        ok = kVariantFalse;
        server_.reset();
        response_ = {};
        occurrence_ = -1;
        auto* session = dynamic_cast<SessionBootstrap*>(bootstrap);
        std::string refusal;
        if (mode != 3) refusal = "the transaction request was initialized in mode " + std::to_string(mode) + ", not 3";
        else if (session == nullptr || !session->Registered()) refusal = "no application was registered";
        else server_ = OpenClientFolderServer(session->ClientFolder(), refusal);
        if (!server_) {
            response_.values[kInitializeRefusal] = refusal;
            return;
        }
        ok = kVariantTrue;
    }

    void SetValue(std::string& name, std::string& value) override {
        if (name.empty()) Raise(kErrBadArgument, "A request parameter needs a name");
        params_[name] = value;
    }

    void Execute(std::string& code, std::int16_t& status) override {
        if (!server_) Raise(kErrNotInitialized, "The transaction request is not initialized");
        status = server_->Execute(code, params_, response_);
        params_.clear();
        occurrence_ = -1;
    }

    void GetValue(std::string& name, std::string& text) override {
        if (occurrence_ >= 0 && static_cast<size_t>(occurrence_) < response_.occurrences.size()) {
            const auto& current = response_.occurrences[static_cast<size_t>(occurrence_)];
            if (const auto it = current.find(name); it != current.end()) {
                text = it->second;
                return;
            }
        }
        const auto it = response_.values.find(name);
        text = it == response_.values.end() ? std::string() : it->second;
    }

    void NextValue(std::string& name, VariantBool& found) override {
        const auto& list = response_.occurrences;
        for (size_t i = static_cast<size_t>(occurrence_ + 1); i < list.size(); ++i) {
            if (list[i].count(name)) {
                occurrence_ = static_cast<std::int64_t>(i);
                found = kVariantTrue;
                return;
            }
        }
        occurrence_ = static_cast<std::int64_t>(list.size());
        found = kVariantFalse;
    }

private:
    std::unique_ptr<CatalogServer> server_;
    ValueMap params_;
    TransactionResponse response_;
    std::int64_t occurrence_ = -1;
};

class PasswordEncryptor : public Object<PasswordEncryptor, IPasswordEncryptor> {
public:
    static const Guid& kInterfaceId() { return IID_IPasswordEncryptor; }

    void Encrypt(std::string& password, std::string& text) override {
        try {
            text = SealPassword(password);
        } catch (const std::runtime_error& e) {
            Raise(kErrEncryption, e.what());
        }
    }
};

class MarcRecordEditor : public Object<MarcRecordEditor, IMarcRecordEditor> {
public:
    static const Guid& kInterfaceId() { return IID_IMarcRecordEditor; }

    void Load(std::string& record, VariantBool& ok) override { ok = ToVariantBool(editor_.Load(record)); }
    void RecordText(std::string& text) override { text = editor_.RecordText(); }
    void FindField(std::string& tag, VariantBool& found) override { found = ToVariantBool(editor_.FindField(tag)); }
    void FindNextField(std::string& tag, VariantBool& found) override {
        found = ToVariantBool(editor_.FindNextField(tag));
    }
    void CurrentField(std::int32_t& position) override { position = editor_.CurrentField(); }
    void FieldText(std::int32_t& position, std::int16_t& option, std::string& text) override {
        if (option != 0) Raise(kErrBadArgument, "Unknown field text option");
        text = editor_.FieldText(position);
    }
    void FieldTag(std::string& text) override {
        const auto tag = editor_.FieldTag();
        if (!tag) Raise(kErrNoCurrentField, "No current field");
        text = *tag;
    }
    void DeleteField() override {
        if (!editor_.DeleteField()) Raise(kErrNoCurrentField, "No current field to delete");
    }
    void AddField(std::string& tag, std::string& text, VariantBool& ok) override {
        ok = ToVariantBool(editor_.AddField(tag, text));
    }
    void FindSubfield(std::string& code, VariantBool& found) override {
        found = ToVariantBool(editor_.FindSubfield(code));
    }
    void SubfieldText(std::int16_t& option, std::string& text) override {
        if (option != 0 && option != 2) Raise(kErrBadArgument, "Unknown subfield text option");
        const auto data = editor_.SubfieldText();
        if (!data) Raise(kErrNoCurrentSubfield, "No current subfield");
        if (option == 0) {
            text = *data;
            return;
        }
        const size_t a = data->find_first_not_of(' ');
        text = a == std::string::npos ? std::string() : data->substr(a, data->find_last_not_of(' ') - a + 1);
    }

private:
    MarcEditor editor_;
};

template <class T>
HRESULT HandOutFactory(const Guid& iid, void** object) {
    auto* factory = new ClassFactory<T>();
    const HRESULT hr = factory->QueryInterface(iid, object);
    factory->Release();
    return hr;
}

const Guid* const kClasses[] = {&CLSID_TransactionRequest, &CLSID_SessionBootstrap, &CLSID_PasswordEncryptor,
                                &CLSID_MarcRecordEditor};
const char* const kClassNames[] = {"Quorvan1040.TransactionRequest", "Quorvan1040.SessionBootstrap",
                                   "Quorvan1040.PasswordEncryptor", "Quorvan1040.MarcRecordEditor"};

}  // namespace
}  // namespace quorvan::client

using namespace quorvan::client;

extern "C" {

HRESULT DllGetClassObject(const Guid* clsid, const Guid* iid, void** object) {
    if (clsid == nullptr || iid == nullptr || object == nullptr) return E_POINTER;
    *object = nullptr;
    if (*clsid == CLSID_TransactionRequest) return HandOutFactory<TransactionRequest>(*iid, object);
    if (*clsid == CLSID_SessionBootstrap) return HandOutFactory<SessionBootstrap>(*iid, object);
    if (*clsid == CLSID_PasswordEncryptor) return HandOutFactory<PasswordEncryptor>(*iid, object);
    if (*clsid == CLSID_MarcRecordEditor) return HandOutFactory<MarcRecordEditor>(*iid, object);
    return CLASS_E_CLASSNOTAVAILABLE;
}

HRESULT DllCanUnloadNow() { return S_FALSE; }

HRESULT DllRegisterServer() {
    const std::string path = LibraryPathOf(reinterpret_cast<const void*>(&DllGetClassObject));
    for (size_t i = 0; i < std::size(kClasses); ++i) {
        const HRESULT hr = RegisterServer(*kClasses[i], path, kClassNames[i]);
        if (Failed(hr)) return hr;
    }
    return S_OK;
}

HRESULT DllUnregisterServer() {
    for (const Guid* clsid : kClasses) {
        const HRESULT hr = UnregisterServer(*clsid);
        if (Failed(hr)) return hr;
    }
    return S_OK;
}
}
