#include "platform/yield.h"

#include <utility>

namespace pellorin::platform {
namespace {
YieldHook& Hook() {
    static YieldHook hook;
    return hook;
}
}  // namespace

void Yield() {
    // Copy first: the hook may replace itself while it runs.
    if (YieldHook hook = Hook()) hook();
}

YieldHook SetYieldHook(YieldHook hook) { return std::exchange(Hook(), std::move(hook)); }

}  // namespace pellorin::platform
