/*
 * Wraps the Corvale component behind the CatalogUpdater interface, and adds a helper that signs an
 * updater on and turns a refusal into text. The wrapper creates the component once, in its
 * constructor, and keeps it in c_; every other method calls through c_. The sign-on and
 * record-check interfaces are queried afresh on each call. Each call seeds its return code with
 * the component's unknown-error value, so a call that leaves the code untouched reports an unknown
 * error.
 */
#include "app/corvale_updater.h"

#include "corvale/corvale_interface.h"
#include "corvale/return_code_meanings.h"
#include "platform/error.h"

namespace pellorin::app {

namespace {

namespace com = platform::com;

// The update component, created by its registered class id.
class CorvaleUpdater final : public CatalogUpdater {
public:
    CorvaleUpdater() {
        // Creation fails on a failed HRESULT or on a null pointer; in the second case E_FAIL is
        // named in the message instead of the success code.
        const com::HRESULT hr = com::CreateInstance(corvale::CLSID_ClassCorvale, corvale::IID__ClassCorvale, c_);
        if (com::Failed(hr) || !c_) {
            throw Error(com::kErrCannotCreateObject, "Pellorin",
                        com::CannotCreateText("The Corvale update component", corvale::CLSID_ClassCorvale,
                                              com::Failed(hr) ? hr : com::E_FAIL, "its library, libcorvale.so,"));
        }
    }
    std::int32_t Connect(std::string& path, std::string& user, std::string& password) override {
        corvale::ConnectReturnCodes code = corvale::crUnknownError;
        // All three strings are passed by non-const reference, so the component may change the
        // caller's strings.
        c_->Connect(path, user, password, code);
        return code;
    }
    std::string ConnectFailureText() override {
        com::ComPtr<corvale::_ClassCorvaleSignOn> signOn;
        // A failed query or a null interface gives an empty text, which SignOnRefusal replaces
        // with the code's meaning.
        if (com::Failed(c_->QueryInterface(corvale::IID__ClassCorvaleSignOn, signOn.put())) || !signOn) return "";
        return signOn->ConnectFailureText();
    }
    std::int32_t UpdateBibRecord(std::int32_t& id, std::string& marc, double& when, std::int32_t& library,
                                 std::int32_t& location, bool& suppress) override {
        // The flag goes to the component as a VariantBool and is converted back after the call, so
        // the component may change the caller's suppress value.
        com::VariantBool flag = com::ToVariantBool(suppress);
        std::string okToExport, exportWithNewDate;
        corvale::UpdateBibReturnCode code = corvale::ubUnknownError;
        // okToExport and exportWithNewDate are filled by the component but dropped here.
        c_->UpdateBibRecord(id, marc, when, library, location, flag, okToExport, exportWithNewDate, code);
        suppress = com::FromVariantBool(flag);
        return code;
    }
    std::int32_t UpdateHoldingRecord(std::int32_t& id, std::string& marc, double& when, std::int32_t& location,
                                     std::int32_t& bib, std::int32_t& holdLocation, bool& suppress) override {
        com::VariantBool flag = com::ToVariantBool(suppress);
        std::string okToExport, exportWithNewDate;
        corvale::UpdateHoldingReturnCode code = corvale::uhUnknownError;
        c_->UpdateHoldingRecord(id, marc, when, location, bib, holdLocation, flag, okToExport, exportWithNewDate, code);
        suppress = com::FromVariantBool(flag);
        return code;
    }
    std::int32_t UpdateAuthorityRecord(std::int32_t& id, std::string& marc, double& when,
                                       std::int32_t& location) override {
        std::string okToExport, exportWithNewDate;
        corvale::UpdateAuthorityReturnCode code = corvale::uaUnknownError;
        c_->UpdateAuthorityRecord(id, marc, when, location, okToExport, exportWithNewDate, code);
        return code;
    }
    std::int32_t CheckRecordForUpdate(char kind, std::string& marc) override {
        com::ComPtr<corvale::_ClassCorvaleRecordCheck> check;
        // Unlike ConnectFailureText, a missing record-check interface raises an error instead of
        // returning a code.
        if (com::Failed(c_->QueryInterface(corvale::IID__ClassCorvaleRecordCheck, check.put())) || !check)
            throw Error(com::kErrCannotCreateObject, "Pellorin",
                        "The Corvale update component that is registered cannot check records before their update. "
                        "Register the libcorvale.so installed with this program.");
        // 'H' selects the holding check and 'A' the authority check; every other character, 'B'
        // included, falls through to the bib check.
        if (kind == 'H') {
            corvale::UpdateHoldingReturnCode code = corvale::uhUnknownError;
            check->CheckHoldingRecordForUpdate(marc, code);
            return code;
        }
        if (kind == 'A') {
            corvale::UpdateAuthorityReturnCode code = corvale::uaUnknownError;
            check->CheckAuthorityRecordForUpdate(marc, code);
            return code;
        }
        corvale::UpdateBibReturnCode code = corvale::ubUnknownError;
        check->CheckBibRecordForUpdate(marc, code);
        return code;
    }

private:
    com::ComPtr<corvale::_ClassCorvale> c_;
};

}  // namespace

// The constructor's Error passes straight through to the caller.
std::unique_ptr<CatalogUpdater> NewCorvaleUpdater() { return std::make_unique<CorvaleUpdater>(); }

std::string SignOnRefusal(CatalogUpdater& updater, std::string clientFolder, std::string operatorId,
                          std::string password, std::int32_t& code) {
    // code is set first, so the caller always receives the component's own answer, even when the
    // words come from elsewhere.
    code = updater.Connect(clientFolder, operatorId, password);
    if (code == corvale::crSuccess) return "";
    std::string words = updater.ConnectFailureText();
    // The component's own text is preferred; the code's generic meaning is used only when that
    // text is empty.
    if (words.empty()) words = corvale::ConnectCodeMeaning(code);
    // For a refused code N this gives "N (words)", or just "N" when neither source had words.
    return std::to_string(code) + (words.empty() ? "" : " (" + words + ")");
}

}  // namespace pellorin::app
