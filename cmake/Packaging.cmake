# Installation and the Debian packages: `cmake --install` puts the program,
# its desktop entry, its icons, its manual page and its documents in the
# usual places (the "console" component), and the database command with its
# manual page, migrations, procedures and demo data (the "database"
# component); cpack (scripts/package.sh) makes tolvane_<version>_<arch>.deb
# and tolvane-database_<version>_all.deb from them. Both carry the version in
# VERSION (TOLVANE_PACKAGE_VERSION, read by CMakeLists.txt).
include(GNUInstallDirs)

# The icon theme's PNG sizes, rendered from the SVG with Qt's own renderer.
add_executable(tolvane_render_icon ${CMAKE_SOURCE_DIR}/packaging/render_icon.cpp)
target_link_libraries(tolvane_render_icon PRIVATE Qt6::Gui Qt6::Svg)
set(TOLVANE_ICON_SVG ${CMAKE_SOURCE_DIR}/src/res/icons/tolvane.svg)
set(TOLVANE_ICON_SIZES 16 22 24 32 48 64 128 256)
set(TOLVANE_ICON_PNGS)
foreach(size ${TOLVANE_ICON_SIZES})
  list(APPEND TOLVANE_ICON_PNGS ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tolvane.png)
endforeach()
add_custom_command(OUTPUT ${TOLVANE_ICON_PNGS}
  COMMAND tolvane_render_icon ${TOLVANE_ICON_SVG} ${CMAKE_BINARY_DIR}/icons ${TOLVANE_ICON_SIZES}
  DEPENDS tolvane_render_icon ${TOLVANE_ICON_SVG}
  COMMENT "Rendering the application icon")
add_custom_target(tolvane_icons ALL DEPENDS ${TOLVANE_ICON_PNGS})

# The Debian changelog of both packages; its newest entry is this version.
file(STRINGS ${CMAKE_SOURCE_DIR}/packaging/changelog TOLVANE_CHANGELOG_TOP LIMIT_COUNT 1)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
  ${CMAKE_SOURCE_DIR}/packaging/changelog)
if(NOT TOLVANE_CHANGELOG_TOP MATCHES "^tolvane \\(([^)]+)\\) "
   OR NOT CMAKE_MATCH_1 STREQUAL TOLVANE_PACKAGE_VERSION)
  message(FATAL_ERROR "The newest entry of packaging/changelog is not version "
                      "${TOLVANE_PACKAGE_VERSION} (VERSION): add one")
endif()
set(TOLVANE_CHANGELOG_GZ ${CMAKE_BINARY_DIR}/packaging/changelog.gz)
add_custom_command(OUTPUT ${TOLVANE_CHANGELOG_GZ}
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_SOURCE_DIR}/packaging/changelog
          ${CMAKE_BINARY_DIR}/packaging/changelog
  COMMAND gzip -9nf ${CMAKE_BINARY_DIR}/packaging/changelog
  DEPENDS ${CMAKE_SOURCE_DIR}/packaging/changelog
  COMMENT "Compressing the Debian changelog")

# The manual pages are made by help2man from each command's --help and
# --version, so they list what --help lists; packaging/man/*.h2m adds the
# sections --help has no room for (files, environment, see also).
find_program(HELP2MAN help2man)
set(TOLVANE_MAN_DIR ${CMAKE_BINARY_DIR}/man)
set(TOLVANE_MANUALS)
if(HELP2MAN)
  add_custom_command(OUTPUT ${TOLVANE_MAN_DIR}/tolvane.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_MAN_DIR}
    # A sanitizer build's program would report Qt's process-wide
    # allocations at its exit.
    COMMAND ${CMAKE_COMMAND} -E env ASAN_OPTIONS=detect_leaks=0
            ${HELP2MAN} --no-info --locale=C.UTF-8 --version-string=${TOLVANE_PACKAGE_VERSION}
            "--name=administration console of a local food-delivery ordering service"
            --include=${CMAKE_SOURCE_DIR}/packaging/man/tolvane.h2m
            --output=${TOLVANE_MAN_DIR}/tolvane.1 $<TARGET_FILE:tolvane>
    COMMAND gzip -9nf ${TOLVANE_MAN_DIR}/tolvane.1
    DEPENDS tolvane ${CMAKE_SOURCE_DIR}/packaging/man/tolvane.h2m
    COMMENT "Making the manual page tolvane(1)")
  add_custom_command(OUTPUT ${TOLVANE_MAN_DIR}/tolvane-db.1.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TOLVANE_MAN_DIR}
    COMMAND ${HELP2MAN} --no-info --locale=C.UTF-8
            "--name=makes, upgrades and checks the PostgreSQL database of the Tolvane console"
            --include=${CMAKE_SOURCE_DIR}/packaging/man/tolvane-db.h2m
            --output=${TOLVANE_MAN_DIR}/tolvane-db.1 ${CMAKE_SOURCE_DIR}/database/tolvane-db
    COMMAND gzip -9nf ${TOLVANE_MAN_DIR}/tolvane-db.1
    DEPENDS ${CMAKE_SOURCE_DIR}/database/tolvane-db ${CMAKE_SOURCE_DIR}/VERSION
            ${CMAKE_SOURCE_DIR}/packaging/man/tolvane-db.h2m
    COMMENT "Making the manual page tolvane-db(1)")
  set(TOLVANE_MANUALS ${TOLVANE_MAN_DIR}/tolvane.1.gz ${TOLVANE_MAN_DIR}/tolvane-db.1.gz)
  install(FILES ${TOLVANE_MAN_DIR}/tolvane.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT console)
  install(FILES ${TOLVANE_MAN_DIR}/tolvane-db.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
    COMPONENT database)
else()
  message(WARNING "help2man was not found: the packages will have no manual pages "
                  "(scripts/install-deps.sh package installs it)")
endif()
add_custom_target(tolvane_package_documents ALL DEPENDS ${TOLVANE_CHANGELOG_GZ} ${TOLVANE_MANUALS})

install(TARGETS tolvane RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT console)
install(FILES ${CMAKE_SOURCE_DIR}/packaging/tolvane.desktop
  DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT console)
install(FILES ${TOLVANE_ICON_SVG} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
  COMPONENT console)
foreach(size ${TOLVANE_ICON_SIZES})
  install(FILES ${CMAKE_BINARY_DIR}/icons/${size}x${size}/tolvane.png
    DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps COMPONENT console)
endforeach()
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${TOLVANE_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvane COMPONENT console)

# The database side, for the server's people: no console, no source tree.
# tolvane-db finds its files in ../share/tolvane-database/postgresql, and
# the console version it serves in ../share/tolvane-database/VERSION.
install(PROGRAMS ${CMAKE_SOURCE_DIR}/database/tolvane-db DESTINATION ${CMAKE_INSTALL_BINDIR}
  COMPONENT database)
install(FILES ${CMAKE_SOURCE_DIR}/VERSION DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane-database
  COMPONENT database)
install(DIRECTORY ${CMAKE_SOURCE_DIR}/database/postgresql/migrations
  ${CMAKE_SOURCE_DIR}/database/postgresql/procedures ${CMAKE_SOURCE_DIR}/database/postgresql/demo
  DESTINATION ${CMAKE_INSTALL_DATADIR}/tolvane-database/postgresql COMPONENT database
  FILES_MATCHING PATTERN "*.sql")
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/packaging/copyright
  ${TOLVANE_CHANGELOG_GZ} DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvane-database
  COMPONENT database)
# Continuous backups with pgBackRest: the archive settings, the
# repository's and the servers' configuration, the schedule (README,
# "Backups and restore").
install(DIRECTORY ${CMAKE_SOURCE_DIR}/database/backups/
  DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/tolvane-database/examples COMPONENT database)

# Debian wants a maintainer who can be written to. (A build folder kept from
# before keeps the bare vendor name it had then; it gives way to this.)
if(TOLVANE_PACKAGE_MAINTAINER STREQUAL "Brisvale")
  unset(TOLVANE_PACKAGE_MAINTAINER CACHE)
endif()
set(TOLVANE_PACKAGE_MAINTAINER "Tolvane developers <tolvane@brisvale.example>" CACHE STRING
  "Maintainer field of the Debian packages: a name and a mail address")
if(NOT TOLVANE_PACKAGE_MAINTAINER MATCHES "^[^<>]+ <[^<>@ ]+@[^<>@ ]+>$")
  message(FATAL_ERROR "TOLVANE_PACKAGE_MAINTAINER is a name and a mail address "
                      "(\"Name <name@example.com>\"), not \"${TOLVANE_PACKAGE_MAINTAINER}\"")
endif()
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL console database)
set(CPACK_PACKAGE_NAME tolvane)
set(CPACK_PACKAGE_VENDOR Brisvale)
set(CPACK_PACKAGE_VERSION ${TOLVANE_PACKAGE_VERSION})
# No CPACK_PACKAGE_DESCRIPTION_SUMMARY: cpack would put it first in both
# packages' descriptions. Each package's description below begins with its
# own summary line.
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${TOLVANE_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links come from dpkg-shlibdeps; the plugins Qt
# loads at run time (SVG icons, picture formats), its Korean interface font,
# the emoji font and Qt's own Korean texts are named here. The database
# drivers are the operator's choice.
set(CPACK_DEBIAN_CONSOLE_PACKAGE_NAME tolvane)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_CONSOLE_PACKAGE_DEPENDS
    "libqt6svg6, qt6-image-formats-plugins, fonts-noto-cjk, fonts-noto-color-emoji, \
qt6-translations-l10n")
set(CPACK_DEBIAN_CONSOLE_PACKAGE_RECOMMENDS "odbc-postgresql")
set(CPACK_DEBIAN_CONSOLE_PACKAGE_SUGGESTS "tdsodbc")
set(CPACK_DEBIAN_CONSOLE_DESCRIPTION
  "administration console of a local food-delivery ordering service\n\
Tolvane is the operator's console (Korean user interface) for the shops, menus,\n\
advertisements, customers and statistics of a local food-delivery ordering\n\
service. Every read and write is a stored procedure call over ODBC, to SQL\n\
Server or to the PostgreSQL reference database (package tolvane-database).")

# The command runs psql on the server it is given; it installs nothing there
# but the database itself. What else it runs (bash, coreutils, findutils,
# sed) is essential to every Debian system; jq reads pgBackRest's answers,
# and pgBackRest itself is wanted where the backups are checked or restored.
set(CPACK_DEBIAN_DATABASE_PACKAGE_NAME tolvane-database)
set(CPACK_DEBIAN_DATABASE_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_DATABASE_PACKAGE_SECTION database)
set(CPACK_DEBIAN_DATABASE_PACKAGE_DEPENDS "postgresql-client (>= 13), jq")
set(CPACK_DEBIAN_DATABASE_PACKAGE_RECOMMENDS "pgbackrest")
set(CPACK_DEBIAN_DATABASE_PACKAGE_SUGGESTS "postgresql (>= 13)")
set(CPACK_DEBIAN_DATABASE_DESCRIPTION
  "PostgreSQL database of the Tolvane console, and its command\n\
The tables (numbered migrations), stored procedures and demo data of the\n\
database the Tolvane console works on, for the people who run the database\n\
server, and tolvane-db, the command that creates that database on a\n\
PostgreSQL server, upgrades it without losing a row, checks its history,\n\
its WAL archiving and its pgBackRest backups, restores it to a point in time,\n\
and adds, re-keys and disables the console's operators; with examples of the\n\
pgBackRest configuration and backup schedule.")
include(CPack)
