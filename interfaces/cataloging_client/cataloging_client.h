// The cataloging client library of the stand-in library system: the classes
// a cataloging program creates by class id to sign on, send transactions and
// edit MARC records before it sends them. Every argument passes by
// reference; a failed call throws pellorin::Error with the source
// "Quorvan1040".
//
// The library finds its database through "Quorvan.INI" in the client folder
// that the calling application registers (its Path): section [Database], key
// File, the SQLite database file (a relative name is taken from the client
// folder), and key BusyTimeout, how many milliseconds it waits for the
// database while another connection holds it (5000 when left out).
#pragma once

#include <cstdint>
#include <string>

#include "platform/com.h"

namespace quorvan::client {

using pellorin::platform::com::Guid;
using pellorin::platform::com::GuidFromLiteral;
using pellorin::platform::com::IUnknown;
using pellorin::platform::com::VariantBool;

inline constexpr const char* kErrorSource = "Quorvan1040";
inline constexpr const char* kClientIniFile = "Quorvan.INI";
// The response value that, after an Initialize that answered false, says why
// the library cannot be used (the client folder and what in it could not
// be); empty when the library gives no reason.
inline constexpr const char* kInitializeRefusal = "IR";

inline const Guid CLSID_TransactionRequest = GuidFromLiteral("{3E0A7C51-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid CLSID_SessionBootstrap = GuidFromLiteral("{3E0A7C52-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid CLSID_PasswordEncryptor = GuidFromLiteral("{3E0A7C53-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid CLSID_MarcRecordEditor = GuidFromLiteral("{3E0A7C54-6B2D-4F19-9C44-0D5E8A1B7F20}");

inline const Guid IID_ITransactionRequest = GuidFromLiteral("{3E0A7C61-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid IID_ISessionBootstrap = GuidFromLiteral("{3E0A7C62-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid IID_IPasswordEncryptor = GuidFromLiteral("{3E0A7C63-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid IID_IMarcRecordEditor = GuidFromLiteral("{3E0A7C64-6B2D-4F19-9C44-0D5E8A1B7F20}");
inline const Guid IID_IApplicationDescriptor = GuidFromLiteral("{3E0A7C65-6B2D-4F19-9C44-0D5E8A1B7F20}");

// What the calling application says about itself; the caller implements it.
struct IApplicationDescriptor : IUnknown {
    virtual std::string Path() = 0;
    virtual std::int32_t Major() = 0;
    virtual std::int32_t Minor() = 0;
    virtual std::int32_t Revision() = 0;

protected:
    ~IApplicationDescriptor() = default;
};

// Registers the calling application; the transaction request is initialized
// with it.
struct ISessionBootstrap : IUnknown {
    // The descriptor must not be null; it comes back holding the descriptor
    // that the session keeps. Number: the session number (informational).
    virtual void RegisterApplication(IApplicationDescriptor*& descriptor, std::string& text, std::int32_t& number) = 0;

protected:
    ~ISessionBootstrap() = default;
};

// One request: parameters, a transaction code, a status and response values.
struct ITransactionRequest : IUnknown {
    // Mode 3 (cataloging) with a registered bootstrap opens the database; ok
    // false when it cannot be used, and the response value kInitializeRefusal
    // then says why.
    virtual void Initialize(std::int16_t& mode, ISessionBootstrap*& bootstrap, IUnknown*& extra, VariantBool& ok) = 0;
    // A request parameter; parameters are consumed by the next Execute.
    virtual void SetValue(std::string& name, std::string& value) = 0;
    // Runs a transaction: status 0 success, anything else a failure.
    virtual void Execute(std::string& code, std::int16_t& status) = 0;
    // A response value of the last transaction (of the occurrence that
    // NextValue stepped to, when it holds the name); empty when absent.
    virtual void GetValue(std::string& name, std::string& text) = 0;
    // Steps to the next occurrence of a repeated response value.
    virtual void NextValue(std::string& name, VariantBool& found) = 0;

protected:
    ~ITransactionRequest() = default;
};

// Seals a password for the "PW" parameter of the sign-on transaction.
struct IPasswordEncryptor : IUnknown {
    virtual void Encrypt(std::string& password, std::string& text) = 0;

protected:
    ~IPasswordEncryptor() = default;
};

// One MARC record with a current field and a current subfield. The leader is
// the field "000"; its field text is the leader's first 23 characters.
struct IMarcRecordEditor : IUnknown {
    virtual void Load(std::string& record, VariantBool& ok) = 0;
    // The record in ISO 2709 form; empty when none is loaded or it is too long.
    virtual void RecordText(std::string& text) = 0;
    // "*" matches every field but the leader.
    virtual void FindField(std::string& tag, VariantBool& found) = 0;
    virtual void FindNextField(std::string& tag, VariantBool& found) = 0;
    // 1-based position of the current field, 0 when there is none.
    virtual void CurrentField(std::int32_t& position) = 0;
    // Option 0: the field's text without indicators and terminator.
    virtual void FieldText(std::int32_t& position, std::int16_t& option, std::string& text) = 0;
    virtual void FieldTag(std::string& text) = 0;
    virtual void DeleteField() = 0;
    // Text ends with 0x1E; a data field's text is its indicators and then
    // its subfields. The field goes in tag order and becomes current.
    virtual void AddField(std::string& tag, std::string& text, VariantBool& ok) = 0;
    // First subfield of the current field with the code ("*" any code).
    virtual void FindSubfield(std::string& code, VariantBool& found) = 0;
    // Option 0: the current subfield's data; option 2: the same trimmed of blanks.
    virtual void SubfieldText(std::int16_t& option, std::string& text) = 0;

protected:
    ~IMarcRecordEditor() = default;
};

}  // namespace quorvan::client
