# The Debian package (cmake --build build --target package): CPack's DEB generator over the
# install rules below, so the tree that the tests ran is the tree that is packaged.
#
#   /usr/lib/oravel/            oravel, oravel-admin and the account-set templates (defzt/)
#   /usr/bin/oravel{,-admin}    links to them
#   /usr/share/…                desktop entry, icons, metainfo, manual pages, copyright
#   /usr/lib/systemd/user/      an example nightly backup (installed, not enabled)
#
# An installed program keeps data/ and set/ in the user's data folder (its own folder is not
# writable); see DataRootFor in src/core/AppInfo.cpp.

include(GNUInstallDirs)
set(ORAVEL_HOMEPAGE "https://oravel.example.org" CACHE STRING
  "Where the program's home page and the screenshots of its metainfo are published")
set(P ${CMAKE_SOURCE_DIR}/packaging)
set(G ${CMAKE_BINARY_DIR}/packaging)

# the icons in the desktop's sizes, drawn by the program's own painter
add_executable(oravel_makeicons tools/MakeIcons.cpp)
target_link_libraries(oravel_makeicons PRIVATE oravel_ui)
target_precompile_headers(oravel_makeicons REUSE_FROM oravel_ui)
add_custom_command(OUTPUT ${G}/icons/hicolor/256x256/apps/oravel.png
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen $<TARGET_FILE:oravel_makeicons> ${G}/icons
  DEPENDS oravel_makeicons
  COMMENT "Drawing the program's icons")

# texts with the version and the home page filled in; manual pages and changelog compressed
# without a time stamp, as Debian wants them
configure_file(${P}/org.oravel.Oravel.metainfo.xml ${G}/org.oravel.Oravel.metainfo.xml @ONLY)
set(ORAVEL_GZ)
foreach(file oravel.1 oravel-admin.8 changelog)
  configure_file(${P}/${file} ${G}/${file} @ONLY)
  add_custom_command(OUTPUT ${G}/${file}.gz
    COMMAND gzip -9nf -k ${G}/${file}
    DEPENDS ${P}/${file} ${G}/${file}
    COMMENT "Compressing ${file}")
  list(APPEND ORAVEL_GZ ${G}/${file}.gz)
endforeach()
add_custom_target(packagefiles ALL DEPENDS ${G}/icons/hicolor/256x256/apps/oravel.png ${ORAVEL_GZ})

set(ORAVEL_LIBDIR lib/oravel)
install(TARGETS oravel oravel-admin RUNTIME DESTINATION ${ORAVEL_LIBDIR})
install(FILES ${CMAKE_BINARY_DIR}/defzt/data.mdb ${CMAKE_BINARY_DIR}/defzt/dymb.mdb
  DESTINATION ${ORAVEL_LIBDIR}/defzt PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
foreach(program oravel oravel-admin)
  file(CREATE_LINK ../lib/oravel/${program} ${G}/${program} SYMBOLIC)
  install(FILES ${G}/${program} DESTINATION bin)
endforeach()
install(FILES ${P}/oravel.desktop DESTINATION share/applications)
install(DIRECTORY ${G}/icons/hicolor DESTINATION share/icons)
install(FILES ${G}/org.oravel.Oravel.metainfo.xml DESTINATION share/metainfo)
install(FILES ${G}/oravel.1.gz DESTINATION share/man/man1)
install(FILES ${G}/oravel-admin.8.gz DESTINATION share/man/man8)
install(FILES ${P}/oravel-backup.service ${P}/oravel-backup.timer DESTINATION lib/systemd/user)
install(FILES ${P}/copyright ${G}/changelog.gz DESTINATION share/doc/oravel)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME oravel)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_CONTACT "The Oravel developers <developers@oravel.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "purchases, sales, stock and accounts of a small business")
set(CPACK_PACKAGE_DESCRIPTION "Oravel进销存 keeps a small trading business's products, partners and employees,
and twelve kinds of vouchers for purchases, sales, the warehouse and money:
auditing a voucher moves the stock and the partners' balances. Settlement,
statements, statistics with charts, printing from editable templates, account
sets with backup and restore, and operators with rights.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE ${ORAVEL_HOMEPAGE})
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# loaded at run time, so not found in the binaries: the embedded database engine, the Chinese
# font, Qt's Chinese texts and its window-system and SVG plugins
set(CPACK_DEBIAN_PACKAGE_DEPENDS
  "firebird3.0-server-core, fonts-noto-cjk, qt6-translations-l10n, libqt6gui6, libqt6svg6")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-noto-color-emoji")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
