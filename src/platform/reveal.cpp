/*
 * Keeps the current file-manager backend behind a never-null pointer; without one set, revealing a
 * file fails.
 */
#include "platform/reveal.h"

namespace corvane::platform {
namespace {

struct NoReveal final : Reveal {
  Status reveal_file(const std::string&) override { return Status::fail("no file manager"); }
};

NoReveal no_reveal;
Reveal* current = &no_reveal;

}  // namespace

Reveal& reveal() { return *current; }
void set_reveal(Reveal* r) { current = r ? r : &no_reveal; }

}  // namespace corvane::platform
