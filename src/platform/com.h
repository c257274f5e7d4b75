#pragma once
// In-process component activation by class id, the way the Windows component
// model does it: a component library exports DllGetClassObject (and the
// register/unregister/unload entry points), a per-user registration file maps
// each class id to the library's path, and CreateInstance loads the library
// and asks its class factory for an object.

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>

namespace pellorin::platform::com {

using HRESULT = std::int32_t;

inline constexpr HRESULT S_OK = 0;
inline constexpr HRESULT S_FALSE = 1;
inline constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
inline constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
inline constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
inline constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
inline constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
inline constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
inline constexpr HRESULT CLASS_E_NOAGGREGATION = static_cast<HRESULT>(0x80040110u);
inline constexpr HRESULT CLASS_E_CLASSNOTAVAILABLE = static_cast<HRESULT>(0x80040111u);
inline constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
inline constexpr HRESULT CO_E_DLLNOTFOUND = static_cast<HRESULT>(0x8004F002u);
inline constexpr HRESULT SELFREG_E_CLASS = static_cast<HRESULT>(0x80040201u);

// The number of the error raised when an object cannot be created by its
// class id.
inline constexpr std::int32_t kErrCannotCreateObject = 429;

inline bool Succeeded(HRESULT hr) { return hr >= 0; }
inline bool Failed(HRESULT hr) { return hr < 0; }

// COM Boolean: true is -1.
using VariantBool = std::int16_t;
inline constexpr VariantBool kVariantTrue = -1;
inline constexpr VariantBool kVariantFalse = 0;
inline VariantBool ToVariantBool(bool b) { return b ? kVariantTrue : kVariantFalse; }
inline bool FromVariantBool(VariantBool v) { return v != 0; }

// A class or interface id.
struct Guid {
    std::uint32_t data1 = 0;
    std::uint16_t data2 = 0;
    std::uint16_t data3 = 0;
    std::uint8_t data4[8] = {};

    // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (braces optional, any case).
    static std::optional<Guid> Parse(const std::string& text);
    // Upper-case, with braces.
    std::string ToString() const;

    friend bool operator==(const Guid&, const Guid&) = default;
};

// Parses a literal known to be well formed (ids written in the source).
Guid GuidFromLiteral(const char* text);

extern const Guid IID_IUnknown;
extern const Guid IID_IClassFactory;

struct IUnknown {
    virtual HRESULT QueryInterface(const Guid& iid, void** object) = 0;
    virtual std::uint32_t AddRef() = 0;
    virtual std::uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IClassFactory : IUnknown {
    virtual HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) = 0;
    virtual HRESULT LockServer(bool lock) = 0;

protected:
    ~IClassFactory() = default;
};

// The reference count of an object; the object deletes itself at zero.
// Derive as `class X : public RefCounted<X, IMyInterface>` and answer
// QueryInterface with QueryThis.
template <class Self, class... Interfaces>
class RefCounted : public Interfaces... {
public:
    std::uint32_t AddRef() override { return ++refs_; }
    std::uint32_t Release() override {
        const std::uint32_t left = --refs_;
        if (left == 0) delete static_cast<Self*>(this);
        return left;
    }

protected:
    RefCounted() = default;
    virtual ~RefCounted() = default;

private:
    std::atomic<std::uint32_t> refs_{1};
};

// The class factory a component library hands out for class T (T must be
// default-constructible and start with one reference).
template <class T>
class ClassFactory : public RefCounted<ClassFactory<T>, IClassFactory> {
public:
    HRESULT QueryInterface(const Guid& iid, void** object) override;
    HRESULT CreateInstance(IUnknown* outer, const Guid& iid, void** object) override {
        if (object == nullptr) return E_POINTER;
        *object = nullptr;
        if (outer != nullptr) return CLASS_E_NOAGGREGATION;
        T* created = new T();
        const HRESULT hr = created->QueryInterface(iid, object);
        created->Release();
        return hr;
    }
    HRESULT LockServer(bool) override { return S_OK; }
};

// A counted reference that releases on destruction.
template <class T>
class ComPtr {
public:
    ComPtr() = default;
    // Takes over a reference the caller already owns.
    static ComPtr Attach(T* p) {
        ComPtr c;
        c.p_ = p;
        return c;
    }
    ComPtr(const ComPtr& o) : p_(o.p_) {
        if (p_) p_->AddRef();
    }
    ComPtr(ComPtr&& o) noexcept : p_(std::exchange(o.p_, nullptr)) {}
    ComPtr& operator=(ComPtr o) noexcept {
        std::swap(p_, o.p_);
        return *this;
    }
    ~ComPtr() {
        if (p_) p_->Release();
    }

    T* get() const { return p_; }
    T* operator->() const { return p_; }
    explicit operator bool() const { return p_ != nullptr; }
    void reset() {
        if (p_) std::exchange(p_, nullptr)->Release();
    }
    // For out-parameters: releases what is held and hands out the slot.
    void** put() {
        reset();
        return reinterpret_cast<void**>(&p_);
    }

private:
    T* p_ = nullptr;
};

template <class T>
HRESULT ClassFactory<T>::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID_IClassFactory) {
        *object = static_cast<IClassFactory*>(this);
        this->AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

// --- Registration file (per user, in the configuration folder) ---

// The file that maps class ids to library paths ("classes.ini").
std::string RegistrationFile();

// Records that the class id is served by the library at libraryPath, under a
// readable name. Returns S_OK or SELFREG_E_CLASS when the file cannot be written.
HRESULT RegisterServer(const Guid& clsid, const std::string& libraryPath, const std::string& name);

// Removes the class id's entry (S_OK also when there was none).
HRESULT UnregisterServer(const Guid& clsid);

// The library path registered for the class id.
std::optional<std::string> RegisteredServer(const Guid& clsid);

// --- Activation ---

// The class factory of the registered class, which makes its objects without
// the registration being looked up again. The same answers as CreateInstance
// when the class cannot be reached.
HRESULT GetClassObject(const Guid& clsid, ComPtr<IClassFactory>& factory);

// Creates an object of the registered class and asks it for the interface.
// REGDB_E_CLASSNOTREG when the class is not registered, CO_E_DLLNOTFOUND when
// its library cannot be loaded or does not export DllGetClassObject.
HRESULT CreateInstance(const Guid& clsid, const Guid& iid, void** object);

template <class T>
HRESULT CreateInstance(const Guid& clsid, const Guid& iid, ComPtr<T>& out) {
    return CreateInstance(clsid, iid, out.put());
}

// The description of an object that cannot be created (CreateInstance or
// GetClassObject answered hr): what it is, its class id, why, and how to
// register the library that serves it, e.g. "The X (class id {...}) could not
// be created: it is not registered in FILE. Register LIBRARY with:
// pellorin_regsvr LIBRARY".
std::string CannotCreateText(const std::string& what, const Guid& clsid, HRESULT hr, const std::string& library);

// The path of the shared library holding the given address (for a component
// that registers itself).
std::string LibraryPathOf(const void* address);

}  // namespace pellorin::platform::com

// Entry points every component library exports with C linkage.
extern "C" {
using PfnDllGetClassObject = pellorin::platform::com::HRESULT (*)(const pellorin::platform::com::Guid* clsid,
                                                                  const pellorin::platform::com::Guid* iid,
                                                                  void** object);
using PfnDllEntry = pellorin::platform::com::HRESULT (*)();
}
