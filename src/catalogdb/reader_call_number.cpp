/*
 * Sets the call-number type and runs call-number searches over holdings or the bibliographic
 * index. SetCallNumberType matches its value against a type table that LoadCallNumberTypes reads
 * from the database once, or fills from built-in pairs when that read fails. If nothing matches,
 * it falls back to the value's first character. SearchCallNumber normalizes the typed text, picks
 * one of three statements and runs it. For a key-range holdings search it also stores a
 * CallNumberRowTest under the result set, which CallNumberRowWanted applies to each row later read
 * from that set.
 */
#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

#include "catalogdb/reader.h"
#include "catalogdb/reader_support.h"
#include "charset/decomposition.h"
#include "marc/sort/call_number_search.h"
#include "platform/error.h"
#include "platform/vbstring.h"

namespace pellorin {

using namespace reader;

namespace {

constexpr const char* kInvalidType = "Invalid value for CallNumberType property";

bool Contains(const std::string& s, const char* part) { return s.find(part) != std::string::npos; }

// The scheme code of a value by its first character; empty for none, and
// "7" for a value that names its classification source.
std::string SchemeByFirstCharacter(const std::string& value) {
    // Upper-casing makes the switch and the substring tests treat both cases alike. The value must
    // be non-empty because its first character is read; SetCallNumberType raises on an empty value
    // before calling here.
    const std::string u = vb::UCase(value);
    switch (u[0]) {
        case '0':
        case 'L': return "0";
        case '1':
        case 'D': return "1";
        case '2': return "2";
        // An N value gives "n" only when it contains AGR or is exactly NAL. For example, "NAL"
        // gives "n" and "NLM" gives "2".
        case 'N': return Contains(u, "AGR") || u == "NAL" ? "n" : "2";
        case '3':
        case 'S': return "3";
        case '7': return "7";
        case 'C':
            // A C value that does not start with CAM gives "c". A CAM value is sorted by testing "
            // MA", then " ME", then " DE", with "m" as the default. For example, "CAM ME" gives
            // "b", and "CAM MA ME" gives "m" because " MA" is tested first.
            if (u.rfind("CAM", 0) != 0) return "c";
            if (Contains(u, " MA")) return "m";
            if (Contains(u, " ME")) return "b";
            if (Contains(u, " DE")) return "g";
            return "m";
        case 'M': return "m";
        case 'U': return "u";
        case 'Y': return "y";
        case '8':
        case 'O': return "8";
        case '*':
        case 'A': return "*";
        default: return "";
    }
}

// The index code of the bibliographic index for a scheme, or the pattern of
// every call-number index.
const char* IndexCodeOf(const std::string& scheme) {
    // Only schemes 0 to 3 have a single index code. Any other scheme gets null, which
    // SearchCallNumber turns into INDEX_CODE LIKE '0%'.
    if (scheme == "0") return "0500";
    if (scheme == "1") return "0820";
    if (scheme == "2") return "0600";
    if (scheme == "3") return "0700";
    return nullptr;
}

}  // namespace

std::string QorvReaderClass7::CallNumberType() const {
    // While a source code is pending, the type reads back as "7" plus that code. A code stays
    // pending when SetCallNumberType stored it, found no table entry and raised.
    return pendingSourceCode_.empty() ? callNumberType_ : "7" + pendingSourceCode_;
}

void QorvReaderClass7::SetCallNumberType(const std::string& vNewValue) {
    if (vNewValue.empty()) RaiseInvalidProperty(kSource, kInvalidType);
    // Any earlier pending code is dropped, so a successful set reads back its own type.
    pendingSourceCode_.clear();
    if (!typeTableLoaded_) LoadCallNumberTypes();
    for (const CallNumberTypeEntry& entry : callNumberTypes_) {
        // A one-character value is matched against type codes. A longer value is matched against
        // source codes, and the entry's type code is stored. With the built-in pairs, "ddc" stores
        // "1". The comparison is exact, so "DDC" misses the table and reaches "1" through its
        // first character below.
        if (vNewValue.size() == 1 ? entry.TypeCode == vNewValue : entry.SourceCode == vNewValue) {
            callNumberType_ = vNewValue.size() == 1 ? vNewValue : entry.TypeCode;
            return;
        }
    }
    const std::string scheme = SchemeByFirstCharacter(vNewValue);
    if (scheme.empty()) RaiseInvalidProperty(kSource, kInvalidType);
    if (scheme != "7") {
        callNumberType_ = scheme;
        return;
    }
    // A value starting with 7 names a source after that character, lower-cased: "7LCC" looks up
    // "lcc". If no entry has it, the code stays pending and the raise below follows.
    pendingSourceCode_ = vb::LCase(vNewValue.substr(1));
    for (const CallNumberTypeEntry& entry : callNumberTypes_) {
        if (entry.SourceCode == pendingSourceCode_) {
            callNumberType_ = entry.TypeCode;
            pendingSourceCode_.clear();
            return;
        }
    }
    RaiseInvalidProperty(kSource, kInvalidType);
}

void QorvReaderClass7::LoadCallNumberTypes() {
    CheckConnection();
    ProbeOnce();
    RetrievalFrame frame(*this);
    callNumberTypes_.clear();
    bool loaded = true;
    // A failed table read is not reported; the built-in pairs below are used instead.
    try {
        RunRetrieval("SELECT CALL_NO_TYPE, CALL_NO_CODE FROM " + Table("CALL_NO_TYPE"), 2);
    } catch (const Error&) {
        loaded = false;
    }
    if (loaded) {
        // Rows are read until the first column comes back empty. Only the first character of each
        // type is kept as its code.
        for (;;) {
            FetchRetrieval();
            const std::string type = CurrentRow(1, -1);
            if (type.empty()) break;
            callNumberTypes_.push_back({type.substr(0, 1), CurrentRow(2, -1)});
        }
    } else {
        callNumberTypes_ = {{"0", "lcc"}, {"1", "ddc"}, {"2", "nlm"}, {"3", "sudocs"}, {"8", "z"}, {"c", "cacodoc"}};
    }
    frame.Close();
    // The flag is set only after the table is filled, so a raise earlier in this method leaves the
    // next set to load again.
    typeTableLoaded_ = true;
}

void QorvReaderClass7::SearchCallNumber(const std::string& sCallNumbertype, const std::string& sCallNumber,
                                        int& iResultSet, bool bCallNumberIsTruncated, bool bSearchCallNumberNative,
                                        bool bTrimSpacesFromNormalizedCallNumber,
                                        bool bSearchBibIndexInsteadOfMfhdMaster) {
    SetIsRetrieval(false);
    // Non-empty arguments replace the stored type and text. The three flags are taken only when at
    // least one argument is given, so a call with both empty repeats the last search settings.
    if (!sCallNumbertype.empty()) SetCallNumberType(sCallNumbertype);
    if (!sCallNumber.empty()) SetCallNumber(sCallNumber);
    if (!sCallNumbertype.empty() || !sCallNumber.empty()) {
        callNumberIsTruncated_ = bCallNumberIsTruncated;
        searchCallNumberNative_ = bSearchCallNumberNative;
        trimSpacesFromNormalizedCallNumber_ = bTrimSpacesFromNormalizedCallNumber;
    }
    const bool newSet = SelectSearchSet(iResultSet);
    // Both checks come after SelectSearchSet. They also guarantee that callNumber_ has a last
    // character for keyOf to read.
    if (callNumber_.empty()) RaiseAppError(kNoCallNumber, kSource, "No CallNumber supplied");
    if (callNumberType_.empty()) RaiseAppError(kNoCallNumberType, kSource, "No CallNumberType supplied");

    TestConnectionData();
    ConnectForSearch();

    // The typed call number in the form loaded records hold it, and
    // precomposed: another writer may have stored and keyed it either way.
    bool decomposed = false;
    const std::string text = ownRecord_->DecomposeUnicodeCharactersInString(callNumber_, decomposed);
    const std::string composed = charset::ComposeCanonically(callNumber_);
    // keyOf normalizes a form under the current type and trims it on the right. It then restores
    // one trailing blank when the typed text ended in one and trimming was not asked for. For
    // example, "QA76 " gives the key of "QA76" followed by a blank.
    const auto keyOf = [this](const std::string& form) {
        std::string key = vb::RTrim(ownRecord_->NormalizeCallNumber(form, callNumberType_));
        if (callNumber_.back() == ' ' && !trimSpacesFromNormalizedCallNumber_) key += " ";
        return key;
    };
    std::string n;
    // A native search uses the text exactly as typed and compares it with the display column.
    // Otherwise the normalized key is used, and an empty key raises because nothing would be
    // searched for.
    if (searchCallNumberNative_) {
        n = callNumber_;
        callNumberNormalized_ = n;
    } else {
        n = keyOf(text);
        callNumberNormalized_ = n;
        if (n.empty()) RaiseAppError(kNoCallNumber, kSource, "No (normalized) CallNumber supplied");
    }

    // The search text and the scheme come from outside: both go in as literals.
    std::string sql;
    std::optional<CallNumberRowTest> rowTest;
    if (bSearchBibIndexInsteadOfMfhdMaster) {
        // The bibliographic index search compares the display or normalized heading, limited to
        // the index code of the type.
        const char* code = IndexCodeOf(callNumberType_);
        sql = "SELECT BIB_ID, INDEX_CODE, RAWTOHEX(DISPLAY_HEADING), NORMAL_HEADING FROM " + Table("BIB_INDEX") +
              " WHERE " + (searchCallNumberNative_ ? "DISPLAY_HEADING" : "NORMAL_HEADING") +
              SqlComparison(n, callNumberIsTruncated_) +
              (code ? std::string(" AND INDEX_CODE = '") + code + "'" : std::string(" AND INDEX_CODE LIKE '0%'"));
    } else if (searchCallNumberNative_) {
        sql = HoldingsCallNumberStatement(
            Table("MFHD_MASTER"), "DISPLAY_CALL_NO" + SqlComparison(n, callNumberIsTruncated_), callNumberType_);
    } else {
        // The holdings whose call number the text begins (or is) as a subfield
        // change compares it, read through the key ranges of each scheme that
        // every spelling of the text gives, and those of the keys searched
        // for; the rows are tested as they are read. A search of every scheme
        // reads the holdings of a scheme whose keys the text gives no
        // beginning (a SuDoc stem that begins with its number) by their types
        // instead.
        std::vector<std::string> beginnings;
        std::vector<marc::sort::CallNumberScheme> readByType;
        for (const marc::sort::CallNumberScheme scheme : marc::sort::CallNumberSearchSchemes(callNumberType_)) {
            std::vector<std::string> own = marc::sort::CallNumberKeyBeginnings(text, scheme, callNumberChr_);
            // A scheme with any empty beginning cannot be read by key range. None of its
            // beginnings are kept, and it is read by type instead.
            if (std::ranges::any_of(own, &std::string::empty)) readByType.push_back(scheme);
            else std::ranges::move(own, std::back_inserter(beginnings));
        }
        // The search fails when no scheme gave a beginning. It also fails when a search of a
        // single type (anything but "*") met a scheme without one. Only a "*" search reads such
        // schemes by type.
        if (beginnings.empty() || (!readByType.empty() && callNumberType_ != "*"))
            RaiseAppError(kNoCallNumber, kSource,
                          "The CallNumber gives its scheme's keys no beginning to search by: " + callNumber_);
        std::vector<std::string> keys{n};
        // The key of the composed spelling is added when it is non-empty, so rows keyed from
        // either form match; it can equal n.
        if (std::string key = keyOf(composed); !key.empty()) keys.push_back(std::move(key));
        std::string condition = CallNumberKeyCondition(std::move(beginnings), keys, callNumberIsTruncated_);
        if (!readByType.empty()) condition = "(" + condition + " OR " + CallNumberTypeCondition(readByType) + ")";
        sql = HoldingsCallNumberStatement(Table("MFHD_MASTER"), condition, callNumberType_);
        // The test keeps the truncation flag, the keys and the text's own beginning, which is
        // exact unless the search is truncated.
        rowTest = CallNumberRowTest{callNumberIsTruncated_, std::move(keys),
                                    marc::sort::CallNumberBeginning(text, !callNumberIsTruncated_, callNumberChr_)};
    }
    RunSearch(sql, 7, iResultSet, newSet);
    // The test is keyed by the set now current on the layer and replaces any earlier test for that
    // set number.
    if (rowTest) callNumberRowTests_.insert_or_assign(Layer().ResultSet(), std::move(*rowTest));
}

bool QorvReaderClass7::CallNumberRowWanted() {
    const auto found = callNumberRowTests_.find(Layer().ResultSet());
    // Rows of a set with no stored test are all wanted. Otherwise the key in column 4 must equal
    // one of the keys, or begin with one when truncated. Failing that, the decomposed display text
    // in column 3 is checked against the stored beginning.
    if (found == callNumberRowTests_.end()) return true;
    const CallNumberRowTest& test = found->second;
    const std::string key = CurrentRow(4, -1);
    if (std::ranges::any_of(test.keys,
                            [&](const std::string& k) { return test.truncated ? key.starts_with(k) : key == k; }))
        return true;
    bool decomposed = false;
    return test.text.Begins(ownRecord_->DecomposeUnicodeCharactersInString(CurrentRow(3, -1), decomposed),
                            callNumberChr_);
}

}  // namespace pellorin
