/*
 * Builds the reader with default login values, then loads its settings from an INI file when that
 * file says settings are automatic. It also opens a debug log when debugging is switched on there.
 * ReadSettings and WriteSettings are the explicit entry points: they mark the call explicit while
 * MyReadSettings or MyWriteSettings runs, and MyReadSettings reads that mark to decide how much to
 * load. Writing stores a Version key, and MyReadSettings loads nothing while that key is absent.
 * The debug log is started once for each reader and then appended one line at a time.
 */
#include <cstdlib>
#include <fstream>

#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "marc/record/ini.h"
#include "platform/config_folder.h"
#include "platform/error.h"
#include "platform/owner_only_file.h"
#include "platform/profile.h"
#include "platform/restore_on_exit.h"
#include "platform/vbstring.h"

namespace pellorin {

using namespace reader;

namespace {

constexpr const char* kAsterisks = "************************************";
constexpr std::int64_t kLongValue = 500;
constexpr std::int64_t kVersionValue = 30;
constexpr std::int64_t kFlagValue = 10;

// "TRUE" or "FALSE", or a whole number (0 is off); anything else is a type
// mismatch, as converting the text to a Boolean would be.
bool DebugSwitch(const std::string& value) {
    const std::string v = vb::UCase(value);
    if (v == "TRUE") return true;
    if (v == "FALSE") return false;
    // After upper-casing, text that is neither TRUE nor FALSE must parse in full as a number: " 2
    // " trims to 2 and gives true, 0 gives false, and YES or an empty value throws.
    if (const std::string number = vb::Trim(v); !number.empty()) {
        char* end = nullptr;
        const double n = std::strtod(number.c_str(), &end);
        if (end != number.c_str() && *end == '\0') return n != 0.0;
    }
    throw Error(13, kSource, "Type mismatch");
}

const char* TrueFalse(bool value) { return value ? "TRUE" : "FALSE"; }

}  // namespace

QorvReaderClass7::QorvReaderClass7() {
    // These defaults stand until MyReadSettings replaces them from the file.
    SetuID("NONE");
    SetPWD("NONE");
    SetDSN("NONE");
    layer_ = std::make_unique<QorvReaderDllClass6>();
    majorVersion_ = 2000;
    settingsAreAutomatic_ = true;
    bibHeadingIsTruncated_ = true;
    SetItemBarcodeIsNumeric(true);

    const std::string automatic = Ini::IniRead(kSettingsFile, "General", "SettingsAreAutomatic", "TRUE", kLongValue);
    // Only text starting with upper-case FALSE turns automatic settings off here. Anything else,
    // including the missing-key default TRUE, loads the settings now.
    if (automatic.substr(0, 5) == "FALSE") {
        settingsAreAutomatic_ = false;
    } else {
        settingsAreAutomatic_ = true;
        settingsCallExplicit_ = false;
        MyReadSettings();
    }

    // A DebuggingOn value that DebugSwitch rejects makes construction throw.
    debugOn_ = DebugSwitch(Ini::IniRead(kSettingsFile, "General", "DebuggingOn", "FALSE", kLongValue));
    if (debugOn_) {
        debugFileName_ = Ini::IniRead(kSettingsFile, "General", "DebuggingFile",
                                      platform::ResolveInConfigFolder(kDefaultDebugFile), kLongValue);
        OpenDebugLog();
    }
    connectionDataTested_ = false;
    // SettingIsTrue may already have made the record while the settings were read; it is made here
    // only when it was not.
    if (!ownRecord_) ownRecord_ = std::make_unique<Utf8MarcRecordClass>();
    ownRecord_->SetNormalizationScheme("K");
}

void QorvReaderClass7::OpenDebugLog() {
    // Only a name without a slash makes sure the config folder exists before the name is resolved
    // there.
    if (debugFileName_.find('/') == std::string::npos) platform::EnsureConfigFolder();
    // The log shows the statements and the user's name: its owner alone reads it.
    const std::string path = platform::ResolveInConfigFolder(debugFileName_);
    debugFileName_ = path;
    // If the file cannot be limited to its owner, debugging is switched off and nothing is
    // written.
    if (!platform::MakeOwnerOnly(path)) {
        debugOn_ = false;
        return;
    }
    // Each new reader truncates the log and starts it with a banner holding the time and tick
    // count.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << kAsterisks << "\r\n"
        << "QorvReader initialized at " << DebugTimeStamp() << " " << DebugTickCount() << "\r\n"
        << kAsterisks << "\r\n"
        << "\r\n";
    out.flush();
    // A failed write turns debugging off instead of throwing.
    if (!out) debugOn_ = false;
}

void QorvReaderClass7::DebugLine(const std::string& line) const {
    if (!debugOn_) return;
    // The file is opened and closed for every line, so no handle is held between calls. A failed
    // write throws error 75 naming the file.
    std::ofstream out(debugFileName_, std::ios::binary | std::ios::app);
    out << line << "\r\n";
    out.flush();
    if (!out) throw Error(75, kSource, "Path/File access error: " + debugFileName_);
}

void QorvReaderClass7::ReadSettings() {
    // The call is explicit until it ends, by an error too.
    settingsCallExplicit_ = true;
    const platform::RestoreOnExit call(settingsCallExplicit_, false);
    MyReadSettings();
}

void QorvReaderClass7::WriteSettings() {
    // The call is explicit until it ends, by an error too.
    settingsCallExplicit_ = true;
    const platform::RestoreOnExit call(settingsCallExplicit_, false);
    MyWriteSettings();
}

void QorvReaderClass7::MyReadSettings() {
    if (Ini::IniReadOrEmpty(kSettingsFile, "General", "Version", kVersionValue).empty()) return;
    if (SettingIsTrue(Ini::IniRead(kSettingsFile, "General", "SettingsAreAutomatic", "FALSE", kLongValue))) {
        settingsAreAutomatic_ = true;
    } else {
        settingsAreAutomatic_ = false;
        // When not explicit, as when called from the constructor, the rest loads even though the
        // file says settings are not automatic.
        if (settingsCallExplicit_) return;
    }
    const std::string numeric = Ini::IniRead(kSettingsFile, "General", "ItemBarcodeIsNumeric", "TRUE", kFlagValue);
    // Only the first four characters are tested, and a true value leaves the current setting, so
    // this method only ever turns the barcode flag off.
    if (!SettingIsTrue(numeric.substr(0, 4))) SetItemBarcodeIsNumeric(false);
    const std::string atTop = Ini::IniRead(kSettingsFile, "General", "ItemSequenceNewItemsAtTop", "TRUE", kFlagValue);
    // New-item order is set either way, from the same four-character test.
    SetItemSequenceNewItemsAtTop(SettingIsTrue(atTop.substr(0, 4)));
    SetDSN(Ini::IniReadOrEmpty(kSettingsFile, "Login", "DSN", kLongValue));
    SetuID(Ini::IniReadOrEmpty(kSettingsFile, "Login", "UID", kLongValue));
    SetPWD(Ini::IniReadOrEmpty(kSettingsFile, "Login", "PWD", kLongValue));
    const std::string prefix = Ini::IniReadOrEmpty(kSettingsFile, "Tables", "TableNamePrefix$", kLongValue);
    // An empty prefix leaves the current one in place.
    if (!prefix.empty()) SetTableNamePrefix(prefix);
}

// The record object's truth test; the reader's own record serves for it, made
// now when the settings are read before the rest of construction.
bool QorvReaderClass7::SettingIsTrue(const std::string& value) {
    // The record is made here on demand because the constructor reads settings before it makes its
    // own record.
    if (!ownRecord_) ownRecord_ = std::make_unique<Utf8MarcRecordClass>();
    return ownRecord_->IsTrue(value);
}

void QorvReaderClass7::MyWriteSettings() {
    // The file holds the password: its owner alone may read it. A file the
    // reader may not write is left as it was, and the caller is told.
    const platform::ProfileWrite written =
        platform::WriteProfileStrings(kSettingsFile,
                                      {
                                          {"General", "SettingsAreAutomatic", TrueFalse(settingsAreAutomatic_)},
                                          {"General", "Version", Version()},
                                          {"Login", "DSN", dsn_},
                                          {"Login", "UID", uid_},
                                          {"Login", "PWD", pwd_},
                                          {"Login", "ItemSequenceNewItemsAtTop", TrueFalse(itemSequenceNewItemsAtTop_)},
                                          {"Login", "ItemBarcodeIsNumeric", TrueFalse(itemBarcodeIsNumeric_)},
                                          {"Tables", "TableNamePrefix", prefix_},
                                      },
                                      platform::FileAccess::OwnerOnly);
    // A failed write throws error 75 with the resolved path and the reported fault.
    if (!written)
        throw Error(
            75, kSource,
            "Path/File access error: " + platform::ResolveInConfigFolder(kSettingsFile) + " (" + written.fault + ")");
}

std::string QorvReaderClass7::Version() const { return QorvReaderDllClass6::Version(); }

}  // namespace pellorin
