# SPDX-License-Identifier: GPL-3.0-or-later
# Device services: MIME messages are built with libvmime (Debian's libvmime-dev). Its pkg-config
# file adds -I/usr/include/vmime, which exposes short header names (config.hpp, message.hpp) that
# clash with others, so only the library is linked and sources include <vmime/vmime.hpp>.
find_path(VMIME_INCLUDE_DIR vmime/vmime.hpp REQUIRED)
find_library(VMIME_LIBRARY vmime REQUIRED)
target_include_directories(sorvex_toolkit SYSTEM PRIVATE ${VMIME_INCLUDE_DIR})
target_link_libraries(sorvex_toolkit PUBLIC ${VMIME_LIBRARY})
