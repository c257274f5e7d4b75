#pragma once
// Small helpers shared by the component's operations.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/com.h"

namespace pellorin::corvale {

inline constexpr const char* kSource = "Corvale";

// Numbers of the errors the component itself raises (the platform's own).
inline constexpr std::int32_t kErrInvalidArgument = 5;
inline constexpr std::int32_t kErrOverflow = 6;
inline constexpr std::int32_t kErrTypeMismatch = 13;
inline constexpr std::int32_t kErrCannotCreateObject = platform::com::kErrCannotCreateObject;

// The workers answer the codes of the operations' enumerations; a code that
// several operations share is named by one of their enumerators (an
// update's where an add and an update share it). These codes no enumeration
// names; kNoUsableHeading, which callers meet too, stands beside the
// enumerations.
inline constexpr std::int16_t kNegativeCopyNumber = 50;    // item copy number below 0
inline constexpr std::int16_t kPieceCountOutOfRange = 51;  // item piece count outside 1 to 9999

// Statuses of the cataloging client's transactions that the operations tell apart.
inline constexpr std::int16_t kStatusBlocked = 2;           // the item is blocked, its reasons in the response
inline constexpr std::int16_t kStatusBoundWithSeveral = 4;  // ISBNDWITH: bound with more than one record
inline constexpr std::int16_t kStatusRecordChanged = 204;   // a modify against a stale last-change stamp
inline constexpr std::int16_t kStatusBusy = 205;            // the database stayed locked by another connection
inline constexpr std::int16_t kStatusLinkedToOrder = 212;   // MFHDRELINK: the holdings record is on an order

// The number at the start of a text, the lenient way: leading blanks, a sign
// and digits; 0 when there are none. Never overflows (saturates).
std::int64_t LenientNumber(const std::string& text);

// The whole text as a number (blanks around allowed); nothing otherwise.
std::optional<std::int64_t> WholeNumber(const std::string& text);

// At most `limit` octets of the text, never cutting a UTF-8 sequence in two.
std::string CutText(const std::string& text, std::size_t limit);

}  // namespace pellorin::corvale
