#pragma once
// The update component's return codes in words, for messages and reports
// that show a code: the sign-on codes and those of the record updates, as the
// enumerations of corvale_interface.h name them.

#include <cstdint>
#include <string_view>

#include "corvale/corvale_interface.h"

namespace pellorin::corvale {

namespace detail {

struct CodeMeaning {
    std::int32_t code;
    std::string_view kinds;  // record kinds whose update answers the code ("B", "H", "A")
    std::string_view text;
};

inline constexpr CodeMeaning kConnectMeanings[] = {
    {crUnknownError, "", "unknown error"},
    {crCannotConnect, "", "cannot connect to the cataloging server (it may be busy or unreachable)"},
    {crInvalidUserNameOrPassword, "", "invalid user name or password"},
    {crCannotGetCorrectSecurity, "", "cannot get the operator's cataloging security"},
    {crCouldNotGetItemStatuses, "", "could not get the item statuses"},
};

inline constexpr CodeMeaning kUpdateMeanings[] = {
    {ubUnknownError, "BHA", "unknown error"},
    {ubNotAValidRecord, "BHA", "not a valid record"},
    {ubInvalidRecordType, "BHA", "invalid record type"},
    {ubRecordHasNoTitle, "B", "record has no title"},
    {kNoUsableHeading, "A", "record has no usable heading"},
    {ubRecordCanOnlyHaveOne001Field, "BHA", "record can only have one 001 field"},
    {ubRecordNeedsA001Field, "BHA", "record needs a 001 field"},
    {uhRecordHasNo004Data, "H", "record has no 004 data"},
    {ubInvalidRecordID, "BHA", "invalid record id"},
    {ubInvalidLeaderLength, "BHA", "invalid leader length"},
    {ubNoLeaderField, "BHA", "no leader field"},
    {uhInvalidLinkedBibID, "H", "invalid linked bibliographic record id"},
    {uhInvalidRelatedRecordID, "H", "invalid related record id"},
    {ubRecordEditError, "BHA", "record edit error"},
    {ubInvalidLibraryID, "B", "invalid library id"},
    {uhInvalidLocationCode, "H", "invalid location code"},
    {ubInvalidCatalogingLocationID, "BHA", "invalid cataloging location id"},
    {uhRecordNeedsA004Field, "H", "record needs a 004 field"},
    {ubCouldNotAssembleRecord, "BHA", "could not assemble the record"},
    {ubInvalid008Length, "BHA", "invalid 008 length"},
    {ubRecordHasNo008Data, "BHA", "record has no 008 data"},
    {ubRecordStructureIsInvalid, "BHA", "record structure is invalid"},
    {uhRecordHasNo852Field, "H", "record has no 852 field"},
    {uh852FieldHasNoSubfieldB, "H", "852 field has no subfield b"},
    {uh852SubfieldBHasNoData, "H", "852 subfield b has no data"},
    {ubDateTimeStampsDoNotMatch, "BHA", "date-time stamps do not match: the record was changed since it was read"},
    {ubCouldNotUpdateRecord, "BHA", "could not update the record"},
    {ubReadOnly, "BHA", "read only: the operator may not update such records"},
    {ub336bInvalidRecordNotSaved, "B", "336 subfield b invalid; record not saved"},
    {ub338bInvalidRecordNotSaved, "B", "338 subfield b invalid; record not saved"},
    {ub337bInvalidRecordNotSaved, "B", "337 subfield b invalid; record not saved"},
};

template <std::size_t N>
constexpr std::string_view Find(const CodeMeaning (&table)[N], std::int32_t code, char kind) {
    for (const CodeMeaning& m : table)
        if (m.code == code && (m.kinds.empty() || m.kinds.find(kind) != std::string_view::npos)) return m.text;
    return {};
}

}  // namespace detail

// The meaning of a sign-on code; empty for 0 and for a code the enumeration
// does not name.
constexpr std::string_view ConnectCodeMeaning(std::int32_t code) {
    return detail::Find(detail::kConnectMeanings, code, ' ');
}

// The meaning of the code that the update of a record of the kind ('B', 'H'
// or 'A') answered; empty for 0 and for a code that update does not answer.
constexpr std::string_view UpdateCodeMeaning(char kind, std::int32_t code) {
    return detail::Find(detail::kUpdateMeanings, code, kind);
}

}  // namespace pellorin::corvale
