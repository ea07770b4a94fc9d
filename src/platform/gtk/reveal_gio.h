#pragma once
// Shows a file in the file manager: the FileManager1 D-Bus service, else the
// default handler of the containing folder.

namespace corvane::platform::gtk {

// Installs the facility as `platform::reveal()`.
void install_reveal();

}  // namespace corvane::platform::gtk
