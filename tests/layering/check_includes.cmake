# Fails when a file under src/ reaches, directly or through the headers it
# includes, a layer its own does not use, or when a file outside the platform
# seam includes a system header or asks which system it is built for.
#   cmake -DSOURCE_DIR=<src> -P check_includes.cmake
cmake_minimum_required(VERSION 3.21)
file(REAL_PATH "${SOURCE_DIR}" SOURCE_DIR)

# Each layer and the layers it uses, as docs/architecture.md lists them.
set(uses_app forms platform)
set(uses_forms db search)
set(uses_db platform search)
set(uses_search)
set(uses_platform)
set(layers app forms db search platform)

set(quoted_include "^[ \t]*#[ \t]*include[ \t]*\"([a-z_]+/[^\"]+)\"")
set(system_include "^[ \t]*#[ \t]*include[ \t]*<(windows|unistd|fcntl|signal|spawn|pthread|sys/)[^>]*>")

# The files under src/ that a file includes by their layer's path.
function(includes_of file result)
    file(STRINGS "${file}" lines REGEX "${quoted_include}")
    set(found)
    foreach(line IN LISTS lines)
        string(REGEX REPLACE "${quoted_include}.*" "\\1" included "${line}")
        if(EXISTS "${SOURCE_DIR}/${included}")
            list(APPEND found "${included}")
        endif()
    endforeach()
    set(${result} "${found}" PARENT_SCOPE)
endfunction()

set(faults 0)
foreach(layer IN LISTS layers)
    set(allowed ${layer} ${uses_${layer}})
    file(GLOB_RECURSE sources RELATIVE "${SOURCE_DIR}"
         "${SOURCE_DIR}/${layer}/*.h" "${SOURCE_DIR}/${layer}/*.cpp" "${SOURCE_DIR}/${layer}/*.h.in")
    foreach(source IN LISTS sources)
        # Everything the source reaches through its includes, each with the file
        # that brought it in.
        set(reached)
        includes_of("${SOURCE_DIR}/${source}" pending)
        foreach(included IN LISTS pending)
            set("via_${included}" "${source}")
        endforeach()
        while(pending)
            list(POP_FRONT pending included)
            if(included IN_LIST reached)
                continue()
            endif()
            list(APPEND reached "${included}")
            includes_of("${SOURCE_DIR}/${included}" next)
            foreach(further IN LISTS next)
                if(NOT further IN_LIST reached)
                    set("via_${further}" "${included}")
                    list(APPEND pending "${further}")
                endif()
            endforeach()
        endwhile()
        foreach(included IN LISTS reached)
            string(REGEX REPLACE "/.*" "" target_layer "${included}")
            if(NOT target_layer IN_LIST allowed)
                list(JOIN uses_${layer} ", " used)
                message(SEND_ERROR "${source} reaches ${included} (included by ${via_${included}}): "
                                   "${layer} uses only ${used}")
                math(EXPR faults "${faults} + 1")
            endif()
        endforeach()

        if(NOT layer STREQUAL "platform")
            file(STRINGS "${SOURCE_DIR}/${source}" system REGEX "${system_include}|Q_OS_")
            foreach(line IN LISTS system)
                message(SEND_ERROR "${source}: \"${line}\" belongs behind the platform seam")
                math(EXPR faults "${faults} + 1")
            endforeach()
        endif()
    endforeach()
endforeach()

if(faults EQUAL 0)
    message(STATUS "every include keeps to the layers")
endif()
