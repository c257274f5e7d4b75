#include "corvale/item_record.h"

namespace pellorin::corvale {

using namespace platform::com;

HRESULT ClassItemRecord::QueryInterface(const Guid& iid, void** object) {
    if (object == nullptr) return E_POINTER;
    if (iid == IID_IUnknown || iid == IID__ClassItemRecord) {
        *object = static_cast<_ClassItemRecord*>(this);
        AddRef();
        return S_OK;
    }
    *object = nullptr;
    return E_NOINTERFACE;
}

}  // namespace pellorin::corvale
