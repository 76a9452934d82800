# zrk_plugin(NAME SOURCES ... [LIBS ...] [TESTONLY]): the shipped DLL (dist/NAME.dll) and the test
# DLL (bin/NAME_test.dll, which also exports ZRKSystemTable), both from the same objects.
# TESTONLY makes only the test DLL (plug-ins that exist for the tests alone). Every shipped
# plug-in is recorded in the global property ZRK_SHIPPED_PLUGINS, in the order they were made.
function(zrk_plugin name)
    cmake_parse_arguments(P "TESTONLY" "" "SOURCES;LIBS" ${ARGN})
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
    endif()

    add_library(${name}_test SHARED $<TARGET_OBJECTS:${name}_objects> $<TARGET_OBJECTS:zrk_frame>
        ${CMAKE_SOURCE_DIR}/frame/testexport.cpp)
    target_include_directories(${name}_test PRIVATE ${CMAKE_SOURCE_DIR}/frame)
    target_link_options(${name}_test PRIVATE -static ${CMAKE_SOURCE_DIR}/frame/plugin_test.def)
    set_target_properties(${name}_test PROPERTIES PREFIX "" LINK_DEPENDS ${CMAKE_SOURCE_DIR}/frame/plugin_test.def)
    target_link_libraries(${name}_test PRIVATE ${P_LIBS})
endfunction()

# zrk_test(NAME SOURCES ... [PLUGINS ...] [LIBS ...] [TIMEOUT s]): one test program, one CTest test,
# run under Wine from the bin folder.
function(zrk_test name)
    cmake_parse_arguments(T "" "TIMEOUT" "SOURCES;PLUGINS;LIBS" ${ARGN})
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
    add_test(NAME ${name} COMMAND ${name} WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
    if(NOT T_TIMEOUT)
        set(T_TIMEOUT 600)
    endif()
    set_tests_properties(${name} PROPERTIES TIMEOUT ${T_TIMEOUT})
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
