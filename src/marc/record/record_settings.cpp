// Options of the record object and its settings file "MarcRecordClass.INI".
#include "marc/record/ini.h"
#include "marc/record/record.h"
#include "marc/rules/oclc_number.h"
#include "platform/profile.h"
#include "platform/settings_switch.h"
#include "platform/vbstring.h"

namespace pellorin {
namespace {

constexpr const char* kSettingsFileName = "MarcRecordClass.INI";
constexpr const char* kSettingsSection = "Booleans";
// The buffer size handed to IniReadKeys with every read of this section.
constexpr std::int64_t kSettingsBufferSize = 15;

}  // namespace

void Utf8MarcRecordClass::ReadSettingsFile() {
    // Each key comes with the default used when the file lacks it. Only RemoveDuplicate035Fields
    // defaults to true. The values come back in the order of this list, so the indices below must
    // follow any reordering of it. The key spelling "RdaReCast502fields", with a lowercase f,
    // matches the one the setter writes.
    const std::vector<std::string> values = Ini::IniReadKeys(iniFilePath_ + kSettingsFileName, kSettingsSection,
                                                             {{"RemoveDuplicateOclcNumbers", "False"},
                                                              {"RemoveDuplicate035Fields", "True"},
                                                              {"RemoveOclcAlphabeticPrefix", "False"},
                                                              {"OclcNumbersHaveLeadingZeroes", "False"},
                                                              {"RdaReCast502fields", "False"}},
                                                             kSettingsBufferSize);
    removeDuplicateOclcNumbers_ = IsTrue(values[0]);
    removeDuplicative035Fields_ = IsTrue(values[1]);
    removeOclcAlphabeticPrefix_ = IsTrue(values[2]);
    oclcNumbersHaveLeadingZeroes_ = IsTrue(values[3]);
    rdaReCast502Fields_ = IsTrue(values[4]);
}

void Utf8MarcRecordClass::WriteSettingsSwitch(const char* key, bool value) const {
    // With no settings path set, a setter changes only the member and nothing reaches the file.
    if (iniFilePath_.empty()) return;
    Ini::IniWrite(iniFilePath_ + kSettingsFileName, kSettingsSection, key, value ? "True" : "False");
}

void Utf8MarcRecordClass::SetRemoveDuplicateOclcNumbers(bool vNewValue) {
    removeDuplicateOclcNumbers_ = vNewValue;
    WriteSettingsSwitch("RemoveDuplicateOclcNumbers", vNewValue);
}

void Utf8MarcRecordClass::SetRemoveOclcAlphabeticPrefix(bool vNewValue) {
    removeOclcAlphabeticPrefix_ = vNewValue;
    WriteSettingsSwitch("RemoveOclcAlphabeticPrefix", vNewValue);
}

void Utf8MarcRecordClass::SetOclcNumbersHaveLeadingZeroes(bool vNewValue) {
    oclcNumbersHaveLeadingZeroes_ = vNewValue;
    WriteSettingsSwitch("OclcNumbersHaveLeadingZeroes", vNewValue);
}

void Utf8MarcRecordClass::SetRdaReCast502Fields(bool vNewValue) {
    rdaReCast502Fields_ = vNewValue;
    WriteSettingsSwitch("RdaReCast502fields", vNewValue);
}

// The file is read at once, so every switch is overwritten with the file's value or its default.
// The path is joined directly to the file name, so it must end in a separator.
void Utf8MarcRecordClass::SetIniFilePath(const std::string& vNewValue) {
    iniFilePath_ = vNewValue;
    ReadSettingsFile();
}

void Utf8MarcRecordClass::SetDebugFilePath(const std::string& vNewValue) {
    debugFilePath_ = vNewValue;
    // An empty path leaves debugOn_ as it was; a non-empty one always gets a trailing slash and
    // turns debugging on.
    if (debugFilePath_.empty()) return;
    if (debugFilePath_.back() != '/') debugFilePath_ += '/';
    debugOn_ = true;
}

void Utf8MarcRecordClass::SetSortingIndicatorFor653Field(const std::string& vNewValue) {
    // Only the first character of the trimmed value counts, and anything but a digit becomes '9':
    // " 4x" gives "4", "a" gives "9", and "" gives "9".
    const std::string trimmed = vb::Trim(vNewValue);
    const char first = trimmed.empty() ? '9' : trimmed.front();
    sortingIndicatorFor653Field_ = std::string(1, (first >= '0' && first <= '9') ? first : '9');
}

// The search form decides; the plain words count as well, so that an output
// set without a search form (Windows text) does not turn every switch off.
bool Utf8MarcRecordClass::IsTrue(const std::string& sInput) {
    return platform::IsTrue(NormString(sInput, true, "K")) || platform::IsTrue(sInput);
}

std::string Utf8MarcRecordClass::ReadRegistryValue(const std::string& application, const std::string& section,
                                                   const std::string& valueName) const {
    return platform::ReadUserPreference(application, section, valueName);
}

bool Utf8MarcRecordClass::TestForOclcNumber(const std::string& sText, std::string& sNormalized) const {
    // The result depends on the current leading-zero and alphabetic-prefix switches. The
    // normalized number comes back through sNormalized.
    return marc::rules::RecognizeOclcNumber(sText, oclcNumbersHaveLeadingZeroes_, removeOclcAlphabeticPrefix_,
                                            sNormalized);
}

}  // namespace pellorin
