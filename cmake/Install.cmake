# SPDX-License-Identifier: GPL-3.0-or-later
# What `cmake --install` puts under the prefix, and the two Debian packages made from it by CPack
# (scripts/package):
#   sorvex-lite          the application (component "app"); it needs nothing else to compute, the
#                        power server is built in
#   sorvex-power-server  the standalone power server and sorvex-power (component "server"), no Qt
# Only the programs and their data are installed: every library of the project is static and
# linked into the programs, and tests and benchmarks stay in the build tree.
#
# The manual pages are made by help2man from each program's --help, so an option added to a
# program appears in its manual by itself; the NAME, DESCRIPTION, EXIT STATUS and EXAMPLES text
# around the options is in packaging/man/<program>.h2m. They are dated with the changelog's release
# (SOURCE_DATE_EPOCH), not the day of the build.
include(GNUInstallDirs)
# The packages need only the programs and their manual pages: scripts/package builds those, and
# installing does not wait for the tests and benchmarks to be built.
set(CMAKE_SKIP_INSTALL_ALL_DEPENDENCY TRUE)

set(SORVEX_PACKAGING_DIR ${PROJECT_SOURCE_DIR}/packaging)
set(SORVEX_METAINFO_ID org.example.sorvex_lite)
set(SORVEX_MAINTAINER "SORVEX Lite developers <feedback@sorvex-lite.example.org>")
set(SORVEX_HOMEPAGE "https://sorvex-lite.example.org")
# Relative to the prefix: /usr/lib/systemd/system in the package, where Debian's systemd looks.
set(SORVEX_SYSTEMD_UNIT_DIR "lib/systemd/system" CACHE STRING "Where the power server's systemd unit is installed")

# --- The release ---------------------------------------------------------------------------------
# The changelog's entry (and the manual pages' date) is the newest release of the metainfo file (its
# version must be the project's: scripts/package checks that).
set(sorvex_metainfo_file ${SORVEX_PACKAGING_DIR}/${SORVEX_METAINFO_ID}.metainfo.xml)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${sorvex_metainfo_file})
file(READ ${sorvex_metainfo_file} sorvex_metainfo)
string(REGEX MATCH "<release version=\"([^\"]*)\" date=\"([^\"]*)\">[ \t\r\n]*<description>[ \t\r\n]*<p>([^<]*)</p>"
    sorvex_release "${sorvex_metainfo}")
set(SORVEX_RELEASE_VERSION "${CMAKE_MATCH_1}")
set(sorvex_release_date "${CMAKE_MATCH_2}")
set(SORVEX_RELEASE_SUMMARY "${CMAKE_MATCH_3}")
execute_process(COMMAND date -u -R -d "${sorvex_release_date} 12:00"
    OUTPUT_VARIABLE SORVEX_RELEASE_DATE_RFC2822 OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE date_failed)
execute_process(COMMAND date -u +%s -d "${sorvex_release_date} 12:00"
    OUTPUT_VARIABLE SORVEX_RELEASE_EPOCH OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE epoch_failed)
if(date_failed OR epoch_failed OR NOT SORVEX_RELEASE_VERSION)
    message(WARNING "The newest release of ${SORVEX_METAINFO_ID}.metainfo.xml could not be read")
endif()

# --- Manual pages --------------------------------------------------------------------------------
find_program(SORVEX_HELP2MAN help2man)
set(sorvex_man_default OFF)
# A sanitizer build's programs are not the ones installed, and running them at build time only costs.
if(SORVEX_HELP2MAN AND NOT SORVEX_SANITIZE)
    set(sorvex_man_default ON)
endif()
option(SORVEX_MAN_PAGES "Make and install the manual pages (needs help2man)" ${sorvex_man_default})
if(SORVEX_MAN_PAGES AND NOT SORVEX_HELP2MAN)
    message(FATAL_ERROR "SORVEX_MAN_PAGES needs help2man (Debian package help2man)")
endif()

set(sorvex_man_pages)
# Makes man/<target>.1.gz from the program's --help and packaging/man/<target>.h2m.
function(sorvex_add_man_page target component)
    set(include_file ${SORVEX_PACKAGING_DIR}/man/${target}.h2m)
    set(page ${CMAKE_BINARY_DIR}/man/${target}.1)
    # The help text names some defaults from the environment: the manual names them for any user.
    add_custom_command(OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/man
        COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen HOME=~ XDG_CONFIG_HOME=/nonexistent LC_ALL=C.UTF-8
            SOURCE_DATE_EPOCH=${SORVEX_RELEASE_EPOCH}
            ${SORVEX_HELP2MAN} --no-info --section=1 --version-string=${PROJECT_VERSION}
            --source=SORVEX "--manual=SORVEX Lite" --include=${include_file} --output=${page}
            $<TARGET_FILE:${target}>
        COMMAND gzip -9nf ${page}
        DEPENDS ${target} ${include_file}
        COMMENT "Manual page ${target}(1)"
        VERBATIM)
    install(FILES ${page}.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT ${component})
    set(sorvex_man_pages ${sorvex_man_pages} ${page}.gz PARENT_SCOPE)
endfunction()

# --- The application -----------------------------------------------------------------------------
if(TARGET sorvex-lite)
    # Qt's project setup gives programs a search path next to themselves; ours link only the
    # system's shared libraries.
    set_target_properties(sorvex-lite PROPERTIES INSTALL_RPATH "")
    install(TARGETS sorvex-lite RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT app)
    install(FILES ${SORVEX_PACKAGING_DIR}/sorvex-lite.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT app)
    install(FILES ${SORVEX_PACKAGING_DIR}/${SORVEX_METAINFO_ID}.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT app)
    # The study design document's MIME type; dpkg's trigger of shared-mime-info updates the database.
    install(FILES ${SORVEX_PACKAGING_DIR}/mime/sorvex-lite.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT app)
    foreach(px 48 64 128 256)
        install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/hicolor/${px}x${px}/apps/sorvex-lite.png
            DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${px}x${px}/apps COMPONENT app)
    endforeach()
    install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/sorvex-lite.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT app)
    if(SORVEX_MAN_PAGES)
        sorvex_add_man_page(sorvex-lite app)
    endif()
    # Installed straight into a prefix (not staged for a package, whose triggers do it), the desktop's
    # databases learn of the document type and the entry at once, so that a saved design opens on a
    # double-click: as update-mime-database and update-desktop-database by hand would.
    install(CODE "
        if(\"\$ENV{DESTDIR}\" STREQUAL \"\")
            set(data \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DATADIR}\")
            find_program(update_mime update-mime-database)
            find_program(update_desktop update-desktop-database)
            if(update_mime)
                execute_process(COMMAND \${update_mime} \"\${data}/mime\")
            endif()
            if(update_desktop)
                execute_process(COMMAND \${update_desktop} \"\${data}/applications\")
            endif()
        endif()"
        COMPONENT app)
endif()

# --- The power server ----------------------------------------------------------------------------
if(TARGET sorvex-power-server)
    install(TARGETS sorvex-power-server sorvex-power RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT server)
    # The unit names the program where it is installed, so it is made when installing, for the prefix
    # the installation has (in a package, /usr).
    # Two units from one file: one process on 127.0.0.1:8080, and the template whose instance is the port
    # (sorvex-power-server@8081), for the several processes behind the nginx example.
    install(CODE "
        set(CMAKE_INSTALL_FULL_BINDIR \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
        set(SORVEX_UNIT_DESCRIPTION \"\")
        set(SORVEX_UNIT_LISTEN 127.0.0.1:8080)
        configure_file(\"${SORVEX_PACKAGING_DIR}/sorvex-power-server.service.in\"
            \"${CMAKE_BINARY_DIR}/packaging/sorvex-power-server.service\" @ONLY)
        set(SORVEX_UNIT_DESCRIPTION \" on port %i\")
        set(SORVEX_UNIT_LISTEN 127.0.0.1:%i)
        configure_file(\"${SORVEX_PACKAGING_DIR}/sorvex-power-server.service.in\"
            \"${CMAKE_BINARY_DIR}/packaging/sorvex-power-server@.service\" @ONLY)"
        COMPONENT server)
    install(FILES ${CMAKE_BINARY_DIR}/packaging/sorvex-power-server.service
        ${CMAKE_BINARY_DIR}/packaging/sorvex-power-server@.service
        DESTINATION ${SORVEX_SYSTEMD_UNIT_DIR} COMPONENT server)
    # systemd looks for system units under /usr and /usr/local (and /etc) only, and a system service may not
    # run a program from a home folder: say so for another prefix rather than leave units that never load.
    install(CODE "
        if(\"\$ENV{DESTDIR}\" STREQUAL \"\" AND NOT \"\${CMAKE_INSTALL_PREFIX}\" MATCHES \"^/usr(/local)?/?$\")
            message(STATUS \"The systemd units in \${CMAKE_INSTALL_PREFIX}/${SORVEX_SYSTEMD_UNIT_DIR} are not where \"
                \"systemd looks; for a system service, install to /usr/local or install the package.\")
        endif()"
        COMPONENT server)
    install(FILES ${SORVEX_PACKAGING_DIR}/examples/study-design.json ${SORVEX_PACKAGING_DIR}/examples/welch-design.json
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvex-power-server/examples COMPONENT server)
    # The TLS front and the script that tries it on one machine, in the layout the script expects
    # (nginx/ next to it); documentation, so not executable: run it with bash.
    install(FILES ${PROJECT_SOURCE_DIR}/deploy/run-local-cluster.sh
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvex-power-server/examples COMPONENT server)
    install(FILES ${PROJECT_SOURCE_DIR}/deploy/nginx/sorvex-power.conf
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/sorvex-power-server/examples/nginx COMPONENT server)
    if(SORVEX_MAN_PAGES)
        sorvex_add_man_page(sorvex-power-server server)
        sorvex_add_man_page(sorvex-power server)
    endif()
endif()

if(sorvex_man_pages)
    add_custom_target(sorvex_man_pages ALL DEPENDS ${sorvex_man_pages})
endif()

# --- Copyright and changelog, one of each per package ----------------------------------------------
# The release note as changelog lines of at most 76 characters.
string(REGEX REPLACE "[ \t\r\n]+" ";" words "${SORVEX_RELEASE_SUMMARY}")
set(SORVEX_RELEASE_NOTE "")
set(line "")
foreach(word ${words})
    string(LENGTH "${line} ${word}" length)
    if(line AND length GREATER 72)
        string(APPEND SORVEX_RELEASE_NOTE "${line}\n   ")
        set(line "")
    endif()
    string(APPEND line " ${word}")
endforeach()
string(APPEND SORVEX_RELEASE_NOTE "${line}")
configure_file(${SORVEX_PACKAGING_DIR}/debian/changelog.in ${CMAKE_BINARY_DIR}/packaging/changelog @ONLY)
add_custom_command(OUTPUT ${CMAKE_BINARY_DIR}/packaging/changelog.gz
    COMMAND gzip -9nkf ${CMAKE_BINARY_DIR}/packaging/changelog
    DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog
    VERBATIM)
add_custom_target(sorvex_changelog ALL DEPENDS ${CMAKE_BINARY_DIR}/packaging/changelog.gz)

foreach(component_package app:sorvex-lite:sorvex-lite server:sorvex-power-server:sorvex-power-server)
    string(REPLACE ":" ";" triple ${component_package})
    list(GET triple 0 component)
    list(GET triple 1 program)
    list(GET triple 2 package)
    if(NOT TARGET ${program})
        continue()
    endif()
    install(FILES ${SORVEX_PACKAGING_DIR}/copyright ${CMAKE_BINARY_DIR}/packaging/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATAROOTDIR}/doc/${package} COMPONENT ${component})
endforeach()

# --- Debian packages (cpack -G DEB) -------------------------------------------------------------------
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME sorvex-lite)
set(CPACK_PACKAGE_VENDOR "SORVEX Lite developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${SORVEX_MAINTAINER}")
set(CPACK_PACKAGE_HOMEPAGE_URL "${SORVEX_HOMEPAGE}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Install with the package's prefix (and the staging folder as DESTDIR), so that what is made when
# installing (the systemd unit) names the packaged paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_COMPONENTS_ALL)
if(TARGET sorvex-lite)
    list(APPEND CPACK_COMPONENTS_ALL app)
endif()
if(TARGET sorvex-power-server)
    list(APPEND CPACK_COMPONENTS_ALL server)
endif()
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${SORVEX_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SOURCE sorvex-lite)
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

set(CPACK_DEBIAN_APP_PACKAGE_NAME sorvex-lite)
set(CPACK_DEBIAN_APP_DESCRIPTION "plan the power and sample size of a one-way ANOVA study
SORVEX Lite plans a study that compares the means of 2 to 10 independent
groups with a one-way analysis of variance. A short guided design asks for
the type I error rate, the number of groups and their relative sizes, the
expected means and the common variance, and the group sizes or the powers
aimed for.
.
It computes the exact power of the F test, or the smallest total sample size
that reaches a target power, with its own built-in power server: it works
offline and no data leaves the computer. Results can be e-mailed as a CSV
file with the design document, or saved as a picture.")
# Loaded at run time, so dpkg-shlibdeps cannot see them: the QML modules the screens import and
# those modules' own imports (as QML_IMPORT_TRACE lists them). The X11 platform plugin comes with
# libqt6gui6; the Wayland one is recommended.
set(CPACK_DEBIAN_APP_PACKAGE_DEPENDS "qml6-module-qtqml, qml6-module-qtqml-models, \
qml6-module-qtqml-workerscript, qml6-module-qtquick, qml6-module-qtquick-controls, \
qml6-module-qtquick-templates, qml6-module-qtquick-window, qml6-module-qtquick-dialogs, \
qml6-module-qt-labs-folderlistmodel, qml6-module-qtquick-layouts")
set(CPACK_DEBIAN_APP_PACKAGE_RECOMMENDS "qt6-wayland")
# E-mail is handed to a sendmail-compatible program.
set(CPACK_DEBIAN_APP_PACKAGE_SUGGESTS "default-mta | mail-transport-agent")

set(CPACK_DEBIAN_SERVER_PACKAGE_NAME sorvex-power-server)
set(CPACK_DEBIAN_SERVER_PACKAGE_SECTION science)
set(CPACK_DEBIAN_SERVER_DESCRIPTION "exact power and sample size of one-way ANOVA designs over HTTP
The SORVEX power server answers study design documents with the exact power,
or the smallest total sample size that reaches a target power, of the F test
of a one-way analysis of variance. SORVEX Lite can use it as a shared power
service in place of its built-in one.
.
This package contains sorvex-power-server, which serves HTTP, and
sorvex-power, which answers one document from a file for scripts. Two systemd
units are included, not enabled: one process on 127.0.0.1:8080, and the template
sorvex-power-server@PORT for several processes behind the nginx example.")
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_EXTRA
    ${SORVEX_PACKAGING_DIR}/debian/postinst ${SORVEX_PACKAGING_DIR}/debian/prerm ${SORVEX_PACKAGING_DIR}/debian/postrm)
set(CPACK_DEBIAN_SERVER_PACKAGE_CONTROL_STRICT_PERMISSION ON)

include(CPack)
