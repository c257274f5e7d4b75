#pragma once
// Lets pending window events run in the middle of long work. Does nothing
// until the window toolkit (or a test) installs a hook.

#include <functional>

namespace pellorin::platform {

using YieldHook = std::function<void()>;

// Runs the installed hook, if any.
void Yield();

// Installs a hook (an empty function removes it); answers the previous one.
YieldHook SetYieldHook(YieldHook hook);

}  // namespace pellorin::platform
