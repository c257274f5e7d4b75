#pragma once
// The wxWidgets binding of the forms layer: each form becomes a frame whose
// controls are laid out top to bottom under a bar of its commands, and
// what the user does goes back into the forms' controls and raises their events.

#include <functional>
#include <memory>

#include "platform/forms.h"

namespace pellorin::platform::wx {

// What RunApplication returns when the toolkit could not start, most often
// because the display it was given cannot be opened.
inline constexpr int kToolkitDidNotStart = -2;

// Starts the window toolkit and runs `start` once it is ready (it loads and
// shows the first form); runs the event loop until the program quits, then
// runs `finish`, where the program destroys its forms (they must go before the
// toolkit does). Returns the process exit code, or kToolkitDidNotStart (the
// toolkit's reason is on the standard error).
int RunApplication(int argc, char** argv, const std::function<void(forms::Toolkit&)>& start,
                   const std::function<void()>& finish = {});

}  // namespace pellorin::platform::wx
