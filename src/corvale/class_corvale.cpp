#include "corvale/class_corvale.h"

#include <cctype>
#include <utility>

#include "corvale/corvale_common.h"
#include "platform/com_date.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin::corvale {

using namespace platform::com;
namespace qc = quorvan::client;

namespace {

// The component's version, told to the library at sign-on.
constexpr std::int32_t kMajor = 1, kMinor = 0, kRevision = 0;

// What the component tells the cataloging client about its caller.
class ClassTempApp : public RefCounted<ClassTempApp, qc::IApplicationDescriptor> {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        if (iid == IID_IUnknown || iid == qc::IID_IApplicationDescriptor) {
            *object = static_cast<qc::IApplicationDescriptor*>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    std::string Path() override { return path; }
    std::int32_t Major() override { return major; }
    std::int32_t Minor() override { return minor; }
    std::int32_t Revision() override { return revision; }

    // Of the descriptor's properties only these four are ever filled.
    std::string path;
    std::int32_t major = 0, minor = 0, revision = 0;
};

// What each class of the cataloging client library is, for the message of
// one that cannot be created.
std::string ClientClassName(const Guid& clsid) {
    if (clsid == qc::CLSID_TransactionRequest) return "transaction request";
    if (clsid == qc::CLSID_SessionBootstrap) return "session bootstrap";
    if (clsid == qc::CLSID_PasswordEncryptor) return "password encryptor";
    return "MARC record editor";
}

// The object, or the error of a class of the cataloging client library that
// cannot be made.
template <class I>
ComPtr<I> Made(const Guid& clsid, HRESULT hr, ComPtr<I> object) {
    if (Failed(hr) || !object)
        throw Error(kErrCannotCreateObject, kSource,
                    CannotCreateText("The cataloging client library's " + ClientClassName(clsid), clsid,
                                     Failed(hr) ? hr : E_FAIL, "the cataloging client library"));
    return object;
}

template <class I>
ComPtr<I> Create(const Guid& clsid, const Guid& iid) {
    ComPtr<I> object;
    const HRESULT hr = CreateInstance(clsid, iid, object);
    return Made(clsid, hr, std::move(object));
}

}  // namespace

ClassCorvale::ClassCorvale() : delimiter_(1, '\x1F') {}

HRESULT ClassCorvale::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID__ClassCorvale) {
        *object = static_cast<_ClassCorvale*>(this);
        AddRef();
        return S_OK;
    }
    if (iid == IID__ClassCorvaleSignOn) {
        *object = static_cast<_ClassCorvaleSignOn*>(this);
        AddRef();
        return S_OK;
    }
    if (iid == IID__ClassCorvaleRecordCheck) {
        *object = static_cast<_ClassCorvaleRecordCheck*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

ComPtr<IUnknown> ClassCorvale::cEncrypt() {
    if (!encrypt_) return {};
    encrypt_->AddRef();
    return ComPtr<IUnknown>::Attach(encrypt_.get());
}

void ClassCorvale::SetcEncrypt(IUnknown*& value) {
    ComPtr<qc::IPasswordEncryptor> encryptor;
    if (value != nullptr && Failed(value->QueryInterface(qc::IID_IPasswordEncryptor, encryptor.put())))
        throw Error(kErrTypeMismatch, kSource, "Type mismatch");
    encrypt_ = encryptor;
}

ComPtr<_ClassItemRecord> ClassCorvale::cItem() {
    if (!item_) ResetItemRecord();
    return item_;
}

void ClassCorvale::SetcItem(_ClassItemRecord*& value) {
    if (value != nullptr) value->AddRef();
    item_ = ComPtr<_ClassItemRecord>::Attach(value);
}

qc::ITransactionRequest& ClassCorvale::Request() {
    if (!request_)
        request_ = Create<qc::ITransactionRequest>(qc::CLSID_TransactionRequest, qc::IID_ITransactionRequest);
    return *request_.get();
}

qc::ISessionBootstrap& ClassCorvale::Bootstrap() {
    if (!bootstrap_) bootstrap_ = Create<qc::ISessionBootstrap>(qc::CLSID_SessionBootstrap, qc::IID_ISessionBootstrap);
    return *bootstrap_.get();
}

ClassCorvale::Editor& ClassCorvale::KeptEditor() {
    if (!editor_) editor_ = NewEditor();
    return editor_;
}

ClassCorvale::Editor ClassCorvale::NewEditor() {
    // The class is looked up once; every call still makes an editor of its own.
    if (!editorClass_) {
        ComPtr<IClassFactory> factory;
        const HRESULT hr = GetClassObject(qc::CLSID_MarcRecordEditor, factory);
        editorClass_ = Made(qc::CLSID_MarcRecordEditor, hr, std::move(factory));
    }
    Editor editor;
    const HRESULT hr = editorClass_->CreateInstance(nullptr, qc::IID_IMarcRecordEditor, editor.put());
    return Made(qc::CLSID_MarcRecordEditor, hr, std::move(editor));
}

void ClassCorvale::SetValue(const std::string& name, const std::string& value) {
    std::string n = name, v = value;
    Request().SetValue(n, v);
}

std::int16_t ClassCorvale::Execute(const std::string& code) {
    std::string c = code;
    std::int16_t status = 0;
    Request().Execute(c, status);
    lastStatus_ = status;
    return status;
}

std::string ClassCorvale::GetValue(const std::string& name) {
    std::string n = name, text;
    Request().GetValue(n, text);
    return text;
}

bool ClassCorvale::NextValue(const std::string& name) {
    std::string n = name;
    VariantBool found = kVariantFalse;
    Request().NextValue(n, found);
    return FromVariantBool(found);
}

void ClassCorvale::Connect(std::string& AppPath, std::string& UserName, std::string& Password,
                           ConnectReturnCodes& result) {
    encrypt_ = Create<qc::IPasswordEncryptor>(qc::CLSID_PasswordEncryptor, qc::IID_IPasswordEncryptor);
    connected_ = false;
    connectFailure_.clear();
    result = crUnknownError;
    auto fail = [&](ConnectReturnCodes code) {
        keptFailure_ = code;
        result = code;
    };

    ComPtr<ClassTempApp> app = ComPtr<ClassTempApp>::Attach(new ClassTempApp());
    app->path = AppPath;
    app->major = kMajor;
    app->minor = kMinor;
    app->revision = kRevision;
    qc::IApplicationDescriptor* descriptor = app.get();
    std::string text;
    std::int32_t number = 0;
    Bootstrap().RegisterApplication(descriptor, text, number);

    std::int16_t mode = 3;
    qc::ISessionBootstrap* bootstrap = bootstrap_.get();
    IUnknown* extra = nullptr;
    VariantBool ok = kVariantFalse;
    Request().Initialize(mode, bootstrap, extra, ok);
    if (!FromVariantBool(ok)) {
        connectFailure_ = GetValue(qc::kInitializeRefusal);
        return fail(crCannotConnect);
    }

    UserName = vb::Trim(UserName);
    Password = vb::Trim(Password);
    if (UserName.empty() || Password.empty()) return fail(crInvalidUserNameOrPassword);

    std::string sealed;
    encrypt_->Encrypt(Password, sealed);
    SetValue("OI", UserName);
    SetValue("PW", sealed);
    // A sign-on that could not be checked because the database was busy is no
    // refused password.
    if (const std::int16_t status = Execute("OPERVAL"); status != 0)
        return fail(status == kStatusBusy ? crCannotConnect : crInvalidUserNameOrPassword);

    operatorId_ = UserName;
    SetValue("OI", operatorId_);
    if (Execute("GET_SECURITY") != 0) return fail(crCannotGetCorrectSecurity);
    ignoreOwningLibrary_ = vb::UCase(GetValue("IO")) == "Y";

    if (!LoadItemTypes()) return fail(crCouldNotGetItemStatuses);
    ResetItemRecord();
    connected_ = true;
    result = crSuccess;
}

bool ClassCorvale::LoadItemTypes() {
    SetValue("TM", "11");
    if (Execute("GETTYPES") != 0) return false;
    itemStatuses_.clear();
    while (NextValue("TC")) {
        const std::int64_t code = LenientNumber(GetValue("TC"));
        if (code >= 1 && code <= 25) {
            switch (code) {
                case 8:
                case 12:
                case 13:
                case 16:
                case 17:
                case 18:
                case 19:
                case 20:
                case 22: break;
                default: continue;
            }
        }
        itemStatuses_.emplace_back(code, GetValue("TD"));
    }
    return true;
}

void ClassCorvale::ResetItemRecord() {
    if (!item_) item_ = ComPtr<_ClassItemRecord>::Attach(new ClassItemRecord());
    _ClassItemRecord& i = *item_.get();
    VariantBool no = kVariantFalse;
    std::string empty, zero = "0";
    std::int32_t none = 0;
    std::int16_t none16 = 0, one = 1;
    i.SetAddItemToTop(no);
    i.SetCaption(empty);
    i.SetChron(empty);
    i.SetEnumeration(empty);
    i.SetFreeText(empty);
    i.SetSpineLabel(empty);
    i.SetYear(empty);
    i.SetMagneticMedia(empty);
    i.SetSensitize(empty);
    i.SetCopyNumber(none16);
    i.SetHoldingID(none);
    i.SetItemID(none);
    i.SetMediaTypeID(none);
    i.SetPermLocationID(none);
    i.SetItemTypeID(none);
    i.SetTempLocationID(none);
    i.SetTempTypeID(none);
    i.SetPieceCount(one);
    i.SetPrice(zero);
}

// --- Free helpers ---

std::string UpdateStampText(double dateTime) {
    const auto t = platform::FromComDate(dateTime);
    if (!t) throw Error(kErrInvalidArgument, kSource, "Invalid procedure call or argument");
    return platform::DateTimeText(*t);
}

bool TextIsNumeric(const std::string& text) {
    const std::string t = vb::Trim(text);
    size_t i = 0;
    auto skip = [&](const char* chars) {
        if (i < t.size() && std::string(chars).find(t[i]) != std::string::npos) ++i;
    };
    skip("+-");
    skip("$");
    skip("+-");
    bool digits = false;
    while (i < t.size() && (std::isdigit(static_cast<unsigned char>(t[i])) || (t[i] == ',' && digits))) {
        digits = true;
        ++i;
    }
    if (i < t.size() && t[i] == '.') {
        ++i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) {
            digits = true;
            ++i;
        }
    }
    if (!digits) return false;
    if (i < t.size() && (t[i] == 'e' || t[i] == 'E')) {
        ++i;
        skip("+-");
        const size_t start = i;
        while (i < t.size() && std::isdigit(static_cast<unsigned char>(t[i]))) ++i;
        if (i == start) return false;
    }
    return i == t.size();
}

}  // namespace pellorin::corvale
