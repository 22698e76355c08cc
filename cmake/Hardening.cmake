# SPDX-License-Identifier: GPL-3.0-or-later
# The distribution's hardening flags, as Debian's packages are built with them: dpkg-buildflags with
# every hardening feature (fortified functions, stack protector, read-only relocations bound at load
# time, position-independent executables; the compiler makes these by default on Debian). Only the
# hardening flags are taken: the build type keeps choosing the optimisation and debug information.
# Off in a sanitizer build and without optimisation (fortified functions need it).
find_program(SORVEX_DPKG_BUILDFLAGS dpkg-buildflags)
set(sorvex_hardening_default OFF)
if(SORVEX_DPKG_BUILDFLAGS AND NOT SORVEX_SANITIZE AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug")
    set(sorvex_hardening_default ON)
endif()
option(SORVEX_HARDENING "Build with the hardening flags of dpkg-buildflags (needs dpkg-dev)" ${sorvex_hardening_default})
if(SORVEX_HARDENING)
    if(NOT SORVEX_DPKG_BUILDFLAGS)
        message(FATAL_ERROR "SORVEX_HARDENING needs dpkg-buildflags (Debian package dpkg-dev)")
    endif()
    set(sorvex_hardening_flags)
    foreach(kind CPPFLAGS CXXFLAGS LDFLAGS)
        execute_process(COMMAND ${CMAKE_COMMAND} -E env DEB_BUILD_MAINT_OPTIONS=hardening=+all
                ${SORVEX_DPKG_BUILDFLAGS} --get ${kind}
            OUTPUT_VARIABLE flags OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE failed)
        if(failed)
            message(FATAL_ERROR "dpkg-buildflags --get ${kind} failed")
        endif()
        separate_arguments(flags UNIX_COMMAND "${flags}")
        # Optimisation, debug information and the source path map belong to the build type.
        list(FILTER flags EXCLUDE REGEX "^-(O.*|g.*|ffile-prefix-map=.*|fdebug-prefix-map=.*)$")
        if(kind STREQUAL "LDFLAGS")
            add_link_options(${flags})
        else()
            add_compile_options(${flags})
        endif()
        list(APPEND sorvex_hardening_flags ${flags})
    endforeach()
    message(STATUS "Hardening flags of dpkg-buildflags: ${sorvex_hardening_flags}")
endif()
