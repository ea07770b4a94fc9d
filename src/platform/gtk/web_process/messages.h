#pragma once
// What the program asks of its web process extension (web_process/extension.cpp).

namespace corvane::platform::gtk {

// Collect the engine's garbage now, in full. Sent without a reply.
inline constexpr const char* kCollectGarbageMessage = "corvane.collect-garbage";

}  // namespace corvane::platform::gtk
