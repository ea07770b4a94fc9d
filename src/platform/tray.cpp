/*
 * Keeps the current tray behind a pointer that is never null: until one is set, or once null is
 * set, calls answer an error.
 */
#include "platform/tray.h"

namespace corvane::platform {
namespace {

struct NoTray final : Tray {
  Result<TrayPlace> create(const TrayIconOptions&, TrayHandler) override {
    return fail("no notification area");
  }
  Status set_tooltip(const std::string&) override { return Status::fail("no notification area"); }
};

NoTray no_tray;
Tray* current = &no_tray;

}  // namespace

Tray& tray() { return *current; }
void set_tray(Tray* t) { current = t ? t : &no_tray; }

}  // namespace corvane::platform
