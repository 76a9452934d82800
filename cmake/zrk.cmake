# The one version number of the whole set, kept in VERSION at the root of the tree.
enable_language(RC)
file(STRINGS ${CMAKE_SOURCE_DIR}/VERSION ZRK_VERSION LIMIT_COUNT 1)
if(NOT ZRK_VERSION MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
    message(FATAL_ERROR "VERSION must hold MAJOR.MINOR.PATCH, not '${ZRK_VERSION}'")
endif()
set(ZRK_VERSION_MAJOR ${CMAKE_MATCH_1})
set(ZRK_VERSION_MINOR ${CMAKE_MATCH_2})
set(ZRK_VERSION_PATCH ${CMAKE_MATCH_3})
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/VERSION)

# Small binaries: every function and datum in its own section, unused ones dropped at link time,
# symbols stripped. The test DLLs are linked the same way, so the tests run the code that ships.
add_compile_options(-ffunction-sections -fdata-sections)
set(ZRK_SIZE_LINK_OPTIONS -s -Wl,--gc-sections)

# zrk_version_resource(TARGET FILE DESCRIPTION [EXE]): a version resource for TARGET, whose file
# is FILE, from a .rc generated in the build folder.
function(zrk_version_resource target file description)
    set(ZRK_RC_NAME ${target})
    set(ZRK_RC_FILE ${file})
    set(ZRK_RC_DESCRIPTION ${description})
    set(ZRK_RC_FILETYPE 0x2)
    if(ARGN STREQUAL "EXE")
        set(ZRK_RC_FILETYPE 0x1)
    endif()
    set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
    configure_file(${CMAKE_SOURCE_DIR}/cmake/version.rc.in ${rc} @ONLY)
    target_sources(${target} PRIVATE ${rc})
endfunction()

# zrk_plugin(NAME [DESCRIPTION text] SOURCES ... [LIBS ...] [TESTONLY]): the shipped DLL
# (dist/NAME.dll, its version resource saying "NAME: text") and the test DLL (bin/NAME_test.dll,
# which also exports ZRKSystemTable), both from the same objects.
# TESTONLY makes only the test DLL (plug-ins that exist for the tests alone). Every shipped
# plug-in is recorded in the global property ZRK_SHIPPED_PLUGINS, in the order they were made.
function(zrk_plugin name)
    cmake_parse_arguments(P "TESTONLY" "DESCRIPTION" "SOURCES;LIBS" ${ARGN})
    add_library(${name}_objects OBJECT ${P_SOURCES})
    target_compile_options(${name}_objects PRIVATE ${ZRK_WARNINGS})
    target_include_directories(${name}_objects PRIVATE ${CMAKE_SOURCE_DIR}/frame ${CMAKE_CURRENT_SOURCE_DIR})

    if(NOT P_TESTONLY)
        add_library(${name} SHARED $<TARGET_OBJECTS:${name}_objects> $<TARGET_OBJECTS:zrk_frame>)
        target_link_options(${name} PRIVATE -static ${CMAKE_SOURCE_DIR}/frame/plugin.def)
        set_target_properties(${name} PROPERTIES PREFIX "" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/dist
            LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frame/plugin.def)
        target_link_libraries(${name} PRIVATE ${P_LIBS})
        set_property(GLOBAL APPEND PROPERTY ZRK_SHIPPED_PLUGINS ${name})
        target_link_options(${name} PRIVATE ${ZRK_SIZE_LINK_OPTIONS})
        set(description "${P_DESCRIPTION}")
        if(NOT description)
            set(description "plug-in library")
        endif()
        zrk_version_resource(${name} ${name}.dll "${name}: ${description}")
    endif()

    add_library(${name}_test SHARED $<TARGET_OBJECTS:${name}_objects> $<TARGET_OBJECTS:zrk_frame>
        ${CMAKE_SOURCE_DIR}/frame/testexport.cpp)
    target_include_directories(${name}_test PRIVATE ${CMAKE_SOURCE_DIR}/frame)
    target_link_options(${name}_test PRIVATE -static ${CMAKE_SOURCE_DIR}/frame/plugin_test.def)
    set_target_properties(${name}_test PROPERTIES PREFIX "" LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frame/plugin_test.def)
    target_link_libraries(${name}_test PRIVATE ${P_LIBS})
    target_link_options(${name}_test PRIVATE ${ZRK_SIZE_LINK_OPTIONS})
    zrk_version_resource(${name}_test ${name}_test.dll "${name}: test build")
endfunction()

# zrk_test(NAME SOURCES ... [PLUGINS ...] [LIBS ...] [TIMEOUT s] [PARTS part filter ...]): one test
# program, one CTest test, run under Wine from the bin folder. PARTS makes it one CTest test
# NAME_part per pair instead, each running the GoogleTest filter given, so that CTest runs the parts
# side by side; the filters must leave no test out.
function(zrk_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;PLUGINS;LIBS;PARTS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_compile_options(${name} PRIVATE ${ZRK_WARNINGS})
    target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/frame ${CMAKE_SOURCE_DIR}/host ${CMAKE_CURRENT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE zrk_testing zrk_host gtest gtest_main ${T_LIBS})
    target_link_options(${name} PRIVATE -static)
    foreach(p ${T_PLUGINS})
        add_dependencies(${name} ${p}_test)
        if(TARGET ${p})
            add_dependencies(${name} ${p})
        endif()
    endforeach()
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    if(NOT T_PARTS)
        add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
        set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
    endif()
    while(T_PARTS)
        list(POP_FRONT T_PARTS part filter)
        add_test(NAME ${name}_${part} COMMAND ${name} --gtest_filter=${filter} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
        set_tests_properties(${name}_${part} PROPERTIES TIMEOUT ${T_TIMEOUT})
    endwhile()
endfunction()

# zrk_shipped_plugins(VAR): the shipped plug-ins made so far.
function(zrk_shipped_plugins var)
    get_property(plugins GLOBAL PROPERTY ZRK_SHIPPED_PLUGINS)
    set(${var} ${plugins} PARENT_SCOPE)
endfunction()

# zrk_plugin_list_header(TARGET): TARGET includes "shipped_plugins.h", which defines
# ZRK_SHIPPED_PLUGINS as the shipped plug-ins' names, comma-separated C strings, and depends on
# their DLLs (shipped and test builds).
function(zrk_plugin_list_header target)
    zrk_shipped_plugins(plugins)
    set(names "")
    foreach(p ${plugins})
        string(APPEND names " \\\n    \"${p}\",")
        add_dependencies(${target} ${p} ${p}_test)
    endforeach()
    set(dir ${CMAKE_BINARY_DIR}/generated)
    file(CONFIGURE OUTPUT ${dir}/shipped_plugins.h CONTENT
        "// Made by CMake from the plug-ins zrk_plugin built.\n#pragma once\n\n#define ZRK_SHIPPED_PLUGINS${names}\n")
    target_include_directories(${target} PRIVATE ${dir})
endfunction()

# zrk_site(): build/html/, the documentation as a site (scripts/site/build-site writes it from the
# Markdown of docs/), which the package carries as docs/html/ and ./build.sh copies to docs/html/.
function(zrk_site)
    set(site ${CMAKE_BINARY_DIR}/html)
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/*.md ${CMAKE_SOURCE_DIR}/docs/reference/*.md
        ${CMAKE_SOURCE_DIR}/docs/examples/*.bmp ${CMAKE_SOURCE_DIR}/scripts/site/*)
    add_custom_command(OUTPUT ${site}/index.html
        COMMAND ${CMAKE_SOURCE_DIR}/scripts/site/build-site ${CMAKE_SOURCE_DIR}/docs ${site} ${ZRK_VERSION}
        DEPENDS ${sources} COMMENT "Writing the documentation site" VERBATIM)
    add_custom_target(zrk_site ALL DEPENDS ${site}/index.html)
endfunction()

# zrk_package(TARGETS...): build/zrk-plugins-VERSION.zip from the shipped DLLs of TARGETS,
# zrkhost.exe, the documents of the tree and the site zrk_site writes (cmake/package.cmake gives
# the layout).
function(zrk_package)
    zrk_site()
    set(name zrk-plugins-${ZRK_VERSION})
    set(zip ${CMAKE_BINARY_DIR}/${name}.zip)
    file(GLOB reference CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/reference/*.md)
    file(GLOB examples CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/docs/examples/*)
    set(dlls "")
    foreach(t ${ARGN})
        list(APPEND dlls $<TARGET_FILE:${t}>)
    endforeach()
    add_custom_command(OUTPUT ${zip}
        COMMAND ${CMAKE_COMMAND} -DNAME=${name} -DSTAGE=${CMAKE_BINARY_DIR}/package -DZIP=${zip} "-DDLLS=${dlls}"
                -DTOOL=$<TARGET_FILE:zrkhost> -DSOURCE=${CMAKE_SOURCE_DIR} -DSITE=${CMAKE_BINARY_DIR}/html
                -P ${CMAKE_SOURCE_DIR}/cmake/package.cmake
        DEPENDS ${ARGN} zrkhost ${reference} ${examples} ${CMAKE_BINARY_DIR}/html/index.html
                ${CMAKE_SOURCE_DIR}/docs/package-readme.txt ${CMAKE_SOURCE_DIR}/docs/guide.md
                ${CMAKE_SOURCE_DIR}/docs/scripting.md ${CMAKE_SOURCE_DIR}/docs/sweep.md ${CMAKE_SOURCE_DIR}/LICENSE
                ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/cmake/package.cmake
        COMMENT "Packaging ${name}.zip" VERBATIM)
    add_custom_target(zrk_package ALL DEPENDS ${zip})
endfunction()
