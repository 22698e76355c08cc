# SPDX-License-Identifier: GPL-3.0-or-later
# Fails when a source file of a layer includes a header by a relative path that leaves the layer's folder
# ("../app/X.h" from design/): such an include is found next to the file, whatever include directories the
# layer's library has, and would get past the other layer tests.
#   cmake -DSOURCE_DIR=<repository> -DLAYERS=toolkit,state,... -P CheckRelativeIncludes.cmake
set(offending "")
string(REPLACE "," ";" layers "${LAYERS}")
foreach(layer IN LISTS layers)
    file(GLOB_RECURSE sources "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h")
    foreach(source IN LISTS sources)
        file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"[^\"]*\\.\\./")
        foreach(line IN LISTS includes)
            string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" path "${line}")
            get_filename_component(directory "${source}" DIRECTORY)
            get_filename_component(resolved "${directory}/${path}" ABSOLUTE)
            file(RELATIVE_PATH inside "${SOURCE_DIR}/${layer}" "${resolved}")
            if(inside MATCHES "^\\.\\./")
                file(RELATIVE_PATH shown "${SOURCE_DIR}" "${source}")
                list(APPEND offending "${shown}: ${line}")
            endif()
        endforeach()
    endforeach()
endforeach()
if(offending)
    list(JOIN offending "\n  " listed)
    message(FATAL_ERROR "includes that leave their layer's folder by a relative path:\n  ${listed}")
endif()
