# Fails when an include line crosses a wall the build does not yet enforce:
#  - a file of the framework core names a header of the window library's
#    folder (platform/lcl/), which the core must build without;
#  - a file in a payment client's folder (payment/<client>/...) names a
#    header in another folder of payment/: a client links only the contract
#    and what every client shares, which live in payment/ itself.
#
#   cmake -DROOT=<source tree> -DCORE_FILES=<a|b|...> -P includeRules.cmake
#
# CORE_FILES are the core's files relative to ROOT, separated by "|".

if(NOT ROOT OR NOT IS_DIRECTORY "${ROOT}")
    message(FATAL_ERROR "includeRules: ROOT must name the source tree")
endif()
file(REAL_PATH "${ROOT}" root)

set(violations "")

# The paths a file's include lines name, as written, one list entry each.
function(included_paths file result)
    file(STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<]")
    set(paths "")
    foreach(line IN LISTS lines)
        if(line MATCHES "^[ \t]*#[ \t]*include[ \t]*[\"<]([^\">]+)[\">]")
            list(APPEND paths "${CMAKE_MATCH_1}")
        endif()
    endforeach()
    set(${result} "${paths}" PARENT_SCOPE)
endfunction()

# The include resolved as the compiler would find it in this tree: beside
# the including file first, then from the root.
function(resolved_include file included result)
    get_filename_component(folder "${file}" DIRECTORY)
    set(beside "${folder}/${included}")
    if(EXISTS "${beside}" OR included MATCHES "^\\.\\.?/")
        cmake_path(NORMAL_PATH beside OUTPUT_VARIABLE path)
    else()
        set(path "${root}/${included}")
        cmake_path(NORMAL_PATH path)
    endif()
    set(${result} "${path}" PARENT_SCOPE)
endfunction()

string(REPLACE "|" ";" core_files "${CORE_FILES}")
foreach(relative IN LISTS core_files)
    set(file "${root}/${relative}")
    if(NOT EXISTS "${file}")
        continue()
    endif()
    included_paths("${file}" paths)
    foreach(included IN LISTS paths)
        resolved_include("${file}" "${included}" path)
        cmake_path(IS_PREFIX root "${path}" NORMALIZE inside)
        file(RELATIVE_PATH from_root "${root}" "${path}")
        if(inside AND from_root MATCHES "^platform/lcl/")
            list(APPEND violations "${relative}: the framework core includes the window library's \"${included}\"")
        endif()
    endforeach()
endforeach()

file(GLOB payment_entries LIST_DIRECTORIES true "${root}/payment/*")
set(client_folders "")
foreach(entry IN LISTS payment_entries)
    if(IS_DIRECTORY "${entry}")
        get_filename_component(name "${entry}" NAME)
        list(APPEND client_folders "${name}")
    endif()
endforeach()

foreach(client IN LISTS client_folders)
    file(GLOB_RECURSE client_files "${root}/payment/${client}/*.h" "${root}/payment/${client}/*.hpp"
        "${root}/payment/${client}/*.cpp" "${root}/payment/${client}/*.in")
    foreach(file IN LISTS client_files)
        file(RELATIVE_PATH relative "${root}" "${file}")
        included_paths("${file}" paths)
        foreach(included IN LISTS paths)
            resolved_include("${file}" "${included}" path)
            file(RELATIVE_PATH from_root "${root}" "${path}")
            if(from_root MATCHES "^payment/([^/]+)/" AND NOT CMAKE_MATCH_1 STREQUAL client)
                list(APPEND violations
                    "${relative}: the client \"${client}\" includes \"${included}\" of payment/${CMAKE_MATCH_1}/")
            endif()
        endforeach()
    endforeach()
endforeach()

if(violations)
    list(LENGTH violations count)
    list(JOIN violations "\n  " listed)
    message(FATAL_ERROR "${count} include(s) across a layer's wall:\n  ${listed}")
endif()
message(STATUS "No include crosses a layer's wall (${root})")
