# What `cmake --install` lays out under its prefix, and the Debian package
# CPack makes of it (`cpack -G DEB` in the build tree):
#   bin/pelmora, bin/pelmora-manager     (they find the rest from their own place)
#   lib/pelmora/                         the module and the shared platform libraries
#   lib/systemd/user/                    the manager, started by its socket
#   share/pelmora/manager, share/pelmora/demo (with the demo script, `demo`)
#   share/applications/pelmora.desktop, the icon in the hicolor theme
#   share/man/man1/                      man pages made from each program's --help
set(desktop ${CMAKE_SOURCE_DIR}/data/desktop)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/manager/ DESTINATION share/pelmora/manager)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/data/demo/ DESTINATION share/pelmora/demo)
install(PROGRAMS ${CMAKE_SOURCE_DIR}/scripts/demo DESTINATION share/pelmora/demo)
install(FILES ${desktop}/pelmora.desktop DESTINATION share/applications)
install(FILES ${desktop}/pelmora.svg DESTINATION share/icons/hicolor/scalable/apps)
install(FILES ${desktop}/pelmora-manager.socket ${desktop}/pelmora-manager.service
        DESTINATION lib/systemd/user)

find_program(HELP2MAN help2man)
if(HELP2MAN)
  set(pages)
  foreach(program pelmora pelmora-manager)
    if(program STREQUAL pelmora)
      set(summary "fills web forms: browsing sessions and tools")
    else()
      set(summary "keeps Pelmora's form data in an encrypted vault")
    endif()
    set(page ${CMAKE_BINARY_DIR}/man/${program}.1)
    add_custom_command(
      OUTPUT ${page}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
      COMMAND ${HELP2MAN} --no-info --no-discard-stderr --version-string=${PROJECT_VERSION}
              --name=${summary} --output=${page} $<TARGET_FILE:${program}>
      DEPENDS ${program}
      COMMENT "Man page of ${program} from its --help"
      VERBATIM)
    list(APPEND pages ${page})
  endforeach()
  add_custom_target(pelmora_man_pages ALL DEPENDS ${pages})
  install(FILES ${pages} DESTINATION share/man/man1)
else()
  message(STATUS "help2man not found: no man pages")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelmora)
set(CPACK_PACKAGE_VENDOR Pelmora)
set(CPACK_PACKAGE_CONTACT "Pelmora developers <pelmora@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "fills web forms on Linux from an encrypted vault")
set(CPACK_PACKAGE_DESCRIPTION
    "Pelmora watches the pages Chromium shows, fills their forms from the user's stored form cards and profiles, offers to store what the user submits, and keeps the data in an encrypted vault served by pelmora-manager.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/package)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION web)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The libraries of lib/pelmora are the package's own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS
    ${CMAKE_BINARY_DIR}/src/platform/win ${CMAKE_BINARY_DIR}/src/platform/forms
    ${CMAKE_BINARY_DIR}/src/module)
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "chromium")
include(CPack)
