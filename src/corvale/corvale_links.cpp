// Relinking holdings records and items, and bound-with links.
#include "corvale/class_corvale.h"
#include "corvale/corvale_common.h"
#include "corvale/editor_calls.h"

namespace pellorin::corvale {

using namespace platform::com;

namespace {

// Gives the decimal text of an ID, e.g. 15 gives "15".
std::string Text(std::int32_t id) { return std::to_string(id); }

// Answers a link operation's code in result; UnknownError stays there while
// it runs and when an error ends it.
template <class Body>
void AnswerCatchingErrors(std::int32_t& result, std::int32_t unknownError, Body body) {
    // Set before the body runs, so a std::exception thrown anywhere in it leaves this code as the
    // answer. Exceptions not derived from std::exception still propagate.
    result = unknownError;
    try {
        result = body();
    } catch (const std::exception&) {
        // The operation answers UnknownError.
    }
}

}  // namespace

// When ignoreOwningLibrary_ is set, no lookups run and success is answered. Otherwise it retrieves
// the bib, copies its "LBI", then retrieves the holding and compares. The copy is needed because
// the second retrieve rereads "LBI". Its rhr codes are also answered by BoundWith.
std::int32_t ClassCorvale::CheckSameLibrary(const std::string& bibId, const std::string& holdingId) {
    if (ignoreOwningLibrary_) return rhrSuccess;
    SetValue("BI", bibId);
    SetValue("NM", "Y");
    if (Execute("BIB_RETRIEVE") != 0) return rhrBibUnable2Get;
    const std::string bibLibrary = GetValue("LBI");
    SetValue("MI", holdingId);
    SetValue("NM", "Y");
    if (Execute("MFHD_RETRIEVE") != 0) return rhrHoldUnable2Get;
    return GetValue("LBI") == bibLibrary ? rhrSuccess : rhrLinkedRecsDifLibs;
}

// Answers the raw ISBNDWITH status. Callers only compare it with kStatusBoundWithSeveral.
std::int32_t ClassCorvale::IsBoundWith(const std::string& holdingId) {
    SetValue("MI", holdingId);
    return Execute("ISBNDWITH");
}

// Writes an edited holding record back through MFHD_MODIFY. The suppress value read at retrieve
// time is passed back, so the holding's suppression is not changed.
std::int32_t ClassCorvale::ModifyHoldingAfterLink(const std::string& holdingId, const std::string& bibId,
                                                  const std::string& location, const std::string& record,
                                                  const std::string& suppress) {
    SetValue("OI", operatorId_);
    SetValue("LI", location);
    SetValue("MI", holdingId);
    SetValue("MR", record);
    SetValue("OP", suppress);
    SetValue("BI", bibId);
    SetValue("CHS", "A");
    return Execute("MFHD_MODIFY") != 0 ? rhrCouldNotAddRecord : rhrSuccess;
}

void ClassCorvale::RelinkHoldingRecord(std::int32_t& HoldingID, std::int32_t& BibSourceID, std::int32_t& BibID,
                                       std::int32_t& CatLocationID, std::int32_t& result) {
    AnswerCatchingErrors(result, rhrUnknownError,
                         [&] { return RelinkHolding(HoldingID, BibSourceID, BibID, CatLocationID); });
}

// The order is: refuse equal source and target, verify all four IDs, require the target bib and
// the holding to share a library, run MFHDRELINK, then remove the 014 fields that still name the
// source bib.
std::int32_t ClassCorvale::RelinkHolding(std::int32_t holdingId, std::int32_t bibSourceId, std::int32_t bibId,
                                         std::int32_t catLocationId) {
    if (bibSourceId == bibId) return rhrDupIdsPassed;
    const std::string holding = Text(holdingId), source = Text(bibSourceId), bib = Text(bibId),
                      location = Text(catLocationId);
    if (!VerifyID("MI", holding)) return rhrInvalidHoldingID;
    if (!VerifyID("BI", source)) return rhrInvalidRelatedRecordID;
    if (!VerifyID("BI", bib)) return rhrInvalidRecordID;
    if (!VerifyID("LI", location)) return rhrInvalidLocationID;
    if (const std::int32_t code = CheckSameLibrary(bib, holding); code != 0) return code;

    SetValue("MI", holding);
    SetValue("SI", source);
    SetValue("BI", bib);
    SetValue("OI", operatorId_);
    SetValue("LI", location);
    const std::int16_t status = Execute("MFHDRELINK");
    // kStatusLinkedToOrder gets its own answer. Every other non-zero status answers
    // rhrUnableToLinkRecord.
    if (status == kStatusLinkedToOrder) return rhrHoldIsLinkedToPO;
    if (status != 0) return rhrUnableToLinkRecord;

    SetValue("MI", holding);
    if (Execute("MFHD_RETRIEVE") != 0) return rhrHoldUnable2Get;
    const std::string record = GetValue("MR"), suppress = GetValue("OP");
    auto& e = *KeptEditor().get();
    // The relink has already happened here, so a record the editor cannot load is left as it is
    // and success is still answered.
    if (!editor::Load(e, record)) return rhrSuccess;
    // Bound-with notes that name the old record go.
    bool deleted = false;
    // Every 014 whose $a text equals the source bib ID is deleted. The holding is written back
    // only when at least one was deleted.
    for (bool found = editor::FindField(e, "014"); found;) {
        if (editor::FindSubfield(e, "a") && editor::SubfieldText(e, 2) == source) {
            e.DeleteField();
            deleted = true;
        }
        found = editor::FindNextField(e, "014");
    }
    if (!deleted) return rhrSuccess;
    return ModifyHoldingAfterLink(holding, bib, location, editor::RecordText(e), suppress);
}

void ClassCorvale::RelinkItemRecord(std::int32_t& ItemID, std::int32_t& HoldingSourceID, std::int32_t& HoldingID,
                                    VariantBool& StopIfNewHoldBoundWith, VariantBool& StopIfOldHoldBoundWith,
                                    std::int32_t& result) {
    AnswerCatchingErrors(result, rirUnknownError, [&] {
        return RelinkItem(ItemID, HoldingSourceID, HoldingID, FromVariantBool(StopIfNewHoldBoundWith),
                          FromVariantBool(StopIfOldHoldBoundWith));
    });
}

// The bound-with checks run only when asked for. Only kStatusBoundWithSeveral stops the relink;
// any other ISBNDWITH status, including a failure, lets it go on.
std::int32_t ClassCorvale::RelinkItem(std::int32_t itemId, std::int32_t holdingSourceId, std::int32_t holdingId,
                                      bool stopIfNew, bool stopIfOld) {
    if (holdingSourceId == holdingId) return rirDupIdsPassed;
    const std::string item = Text(itemId), source = Text(holdingSourceId), holding = Text(holdingId);
    if (!VerifyID("IM", item)) return rirInvalidItemID;
    if (!VerifyID("MI", source)) return rirInvalidRelatedRecordID;
    if (!VerifyID("MI", holding)) return rirInvalidHoldingID;
    if (stopIfNew && IsBoundWith(holding) == kStatusBoundWithSeveral) return rirHoldingLinked2Multiple;
    if (stopIfOld && IsBoundWith(source) == kStatusBoundWithSeveral) return rirItemLinked2Multiple;
    SetValue("OI", operatorId_);
    SetValue("IM", item);
    SetValue("MI", holding);
    return Execute("RELINKMFHD") != 0 ? rirUnableToLinkRecord : rirSuccess;
}

void ClassCorvale::ItemBoundWith(std::int32_t& ItemID, std::int32_t& HoldingID, std::int32_t& BibID,
                                 std::int32_t& CatLocationID, std::int32_t& result) {
    AnswerCatchingErrors(result, ibwUnknownError, [&] { return BoundWith(ItemID, HoldingID, BibID, CatLocationID); });
}

// The order is: verify the IDs, refuse a bib the holding is already bound with, check the library,
// run BOUND_WITH_LINK, then add a 014 naming the bib to the holding. The library check answers rhr
// codes as they are.
std::int32_t ClassCorvale::BoundWith(std::int32_t itemId, std::int32_t holdingId, std::int32_t bibId,
                                     std::int32_t catLocationId) {
    const std::string item = Text(itemId), holding = Text(holdingId), bib = Text(bibId), location = Text(catLocationId);
    if (!VerifyID("IM", item)) return ibwInvalidItemID;
    if (!VerifyID("MI", holding)) return ibwInvalidHoldingID;
    if (!VerifyID("BI", bib)) return ibwInvalidRecordID;
    if (!VerifyID("LI", location)) return ibwInvalidLocationID;

    SetValue("MI", holding);
    if (Execute("GETBNDWTHS") != 0) return ibwUnable2GetBoundInformation;
    // Walks each "BI" value GETBNDWTHS returned. A match answers ibwAlreadyLinked before anything
    // is changed.
    while (NextValue("BI"))
        if (GetValue("BI") == bib) return ibwAlreadyLinked;
    if (const std::int32_t code = CheckSameLibrary(bib, holding); code != 0) return code;

    SetValue("IM", item);
    SetValue("MI", holding);
    SetValue("BI", bib);
    SetValue("LI", location);
    SetValue("OI", operatorId_);
    if (Execute("BOUND_WITH_LINK") != 0) return ibwUnableToLinkRecord;

    SetValue("MI", holding);
    if (Execute("MFHD_RETRIEVE") != 0) return ibwHoldUnable2Get;
    const std::string record = GetValue("MR"), suppress = GetValue("OP");
    auto& e = *KeptEditor().get();
    // Unlike RelinkHolding, an unloadable record here answers an error even though the link was
    // already made.
    if (!editor::Load(e, record)) return ibwRecordStructureIsInvalid;
    // Builds the field as indicators "1 ", delimiter_, "a ", the bib ID and the field end. For bib
    // 123 that is "1 " + delimiter_ + "a 123" + '\x1E'.
    editor::AddField(e, "014", std::string("1 ") + delimiter_ + "a " + bib + '\x1E');
    return ModifyHoldingAfterLink(holding, bib, location, editor::RecordText(e), suppress);
}

}  // namespace pellorin::corvale
