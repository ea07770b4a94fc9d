# Build settings of the update service. The default site is a reserved example
# host, so a default build's check fails cleanly until a real site is set.
set(CORVANE_UPDATE_ENDPOINT "https://updates.example.invalid/updater.json"
    CACHE STRING "HTTPS address of the release manifest")
# Base64 of a minisign public-key file; its secret key is kept off the repository.
set(CORVANE_UPDATE_PUBKEY
    "dW50cnVzdGVkIGNvbW1lbnQ6IG1pbmlzaWduIHB1YmxpYyBrZXkgMTM4QTQ4REIzMkIzNUY3NgpSV1IyWDdNeTIwaUtFeDBTc0M4N2xyUkFKT2FEWWRyZmtvekVvWExUcHcrU0luaHFXUmhscGN1ago="
    CACHE STRING "Base64 text of the minisign public-key file that packages are verified against")
set(CORVANE_INSTALL_KIND "bin"
    CACHE STRING "How this build is installed; picks the manifest's platform entry")

if(NOT CORVANE_UPDATE_ENDPOINT MATCHES "^https://")
  message(FATAL_ERROR "CORVANE_UPDATE_ENDPOINT must be an https:// address")
endif()
if(NOT CORVANE_INSTALL_KIND MATCHES "^[a-z0-9]+$")
  message(FATAL_ERROR "CORVANE_INSTALL_KIND must be lower-case letters and digits")
endif()
