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
    gtest_discover_tests(${ARG_NAME}
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QTWEBENGINE_DISABLE_SANDBOX=1;LC_ALL=C;${ARG_ENVIRONMENT}")
endfunction()

# orvanta_add_bench(NAME <binary> LIBS <targets...>): one Google Benchmark program from the folder's .cpp files.
function(orvanta_add_bench)
    cmake_parse_arguments(ARG "" "NAME" "LIBS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
    add_executable(${ARG_NAME} ${sources})
    target_link_libraries(${ARG_NAME} PRIVATE ${ARG_LIBS} benchmark::benchmark benchmark::benchmark_main)
endfunction()
