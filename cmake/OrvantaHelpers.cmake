# orvanta_add_tests(NAME <binary> LIBS <targets...> [SOURCES <files...>] [ENVIRONMENT <VAR=value...>] [OWN_MAIN])
# OWN_MAIN: the sources define main() (e.g. to create a QApplication) and call testsupport::RunAllTests.
# Builds one GoogleTest program from the .cpp files of the calling folder (or SOURCES) and
# registers every test case with CTest as Suite.Case. Tests run headless under the offscreen
# Qt platform with the browser sandbox switched off (CI runs as root).
function(orvanta_add_tests)
    cmake_parse_arguments(ARG "OWN_MAIN" "NAME" "LIBS;SOURCES;ENVIRONMENT" ${ARGN})
    if(NOT ARG_SOURCES)
        file(GLOB ARG_SOURCES CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    endif()
    add_executable(${ARG_NAME} ${ARG_SOURCES})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} testsupport GTest::gtest GTest::gmock)
    if(NOT ARG_OWN_MAIN)
        target_link_libraries(${ARG_NAME} PRIVATE testsupport_main)
    endif()
    target_compile_definitions(${ARG_NAME} PRIVATE ORVANTA_TEST_SOURCE_DIR="${CMAKE_CURRENT_SOURCE_DIR}"
        ORVANTA_TEST_BINARY_DIR="${CMAKE_CURRENT_BINARY_DIR}")
    list(LENGTH ARG_SOURCES source_count)
    if(ORVANTA_PCH AND source_count GREATER_EQUAL 12)
        # Only programs with many sources win back the time the precompiled header takes.
        # C++ only: a C source of a test program (an interface checked as C) takes no C++ header.
        target_precompile_headers(${ARG_NAME} PRIVATE
            "$<$<COMPILE_LANGUAGE:CXX>:${PROJECT_SOURCE_DIR}/cmake/pch/TestPrecompiled.h>")
    endif()
    if(ORVANTA_TEST_LINE_TABLES AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
        # Line tables only: backtraces keep functions, files and lines; the full -g of the test
        # programs' template-heavy code costs about a third of their compile time.
        target_compile_options(${ARG_NAME} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
    endif()
    gtest_discover_tests(${ARG_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        TEST_LIST ${ARG_NAME}_TESTS)
    # The environment goes on the discovered tests from a file of our own that CTest reads after
    # the discovery: gtest_discover_tests(PROPERTIES) flattens a list value, so ENVIRONMENT would
    # keep only its first variable.
    # XDG_RUNTIME_DIR empty: the user's temporary folder is the one a test points TMPDIR at, never
    # the runtime folder of whoever runs the tests.
    set(env QT_QPA_PLATFORM=offscreen QTWEBENGINE_DISABLE_SANDBOX=1 LC_ALL=C XDG_RUNTIME_DIR=
        "ORVANTA_SOURCE_DIR=${PROJECT_SOURCE_DIR}" ${ARG_ENVIRONMENT})
    set(env_file "${CMAKE_CURRENT_BINARY_DIR}/${ARG_NAME}_environment.cmake")
    file(WRITE "${env_file}"
        "if(${ARG_NAME}_TESTS)\n"
        "  set_tests_properties(\${${ARG_NAME}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==])\n"
        "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${env_file}")
endfunction()

# orvanta_add_bench(NAME <binary> LIBS <targets...>): one Google Benchmark program from the folder's .cpp files.
function(orvanta_add_bench)
    cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${ARG_NAME} ${sources})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()

# orvanta_check_no_widgets(<targets...>): fails the configuration when one of the targets reaches
# Qt6::Widgets through its link libraries (Qt6::PrintSupport reaches it too). Checked once every
# target is defined, so a library made in a later folder is followed as well.
function(orvanta_check_no_widgets)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _orvanta_check_no_widgets_now ${ARGN})")
endfunction()

function(_orvanta_check_no_widgets_now)
    foreach(checked IN LISTS ARGN)
        set(seen)
        set(queue ${checked})
        while(queue)
            list(POP_FRONT queue current)
            string(REGEX REPLACE "^\\$<LINK_ONLY:(.*)>$" "\\1" current "${current}")
            if(current IN_LIST seen)
                continue()
            endif()
            list(APPEND seen ${current})
            if(current MATCHES "::Widgets$")
                message(FATAL_ERROR "${checked} must build without Qt Widgets, but links ${current}")
            endif()
            if(TARGET ${current})
                get_target_property(type ${current} TYPE)
                if(NOT type STREQUAL "INTERFACE_LIBRARY")
                    get_target_property(direct ${current} LINK_LIBRARIES)
                    if(direct)
                        list(APPEND queue ${direct})
                    endif()
                endif()
                get_target_property(interface ${current} INTERFACE_LINK_LIBRARIES)
                if(interface)
                    list(APPEND queue ${interface})
                endif()
            endif()
        endwhile()
    endforeach()
endfunction()
