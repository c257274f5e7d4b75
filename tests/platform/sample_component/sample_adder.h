#pragma once
// A tiny component used to test activation by class id.
#include "platform/com.h"

inline const pellorin::platform::com::Guid CLSID_SampleAdder =
    pellorin::platform::com::GuidFromLiteral("{6F1C2A10-3B4D-4E5F-8A9B-0C1D2E3F4A5B}");
inline const pellorin::platform::com::Guid IID_ISampleAdder =
    pellorin::platform::com::GuidFromLiteral("{6F1C2A11-3B4D-4E5F-8A9B-0C1D2E3F4A5B}");

struct ISampleAdder : pellorin::platform::com::IUnknown {
    virtual std::int32_t Add(std::int32_t a, std::int32_t b) = 0;

protected:
    ~ISampleAdder() = default;
};
