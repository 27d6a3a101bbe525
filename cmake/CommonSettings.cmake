# Compiler settings shared by every target of the project. Targets link
# tef_settings instead of the project setting global flags.
set(CMAKE_CXX_STANDARD 20)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)

if(NOT CMAKE_BUILD_TYPE AND NOT CMAKE_CONFIGURATION_TYPES)
    set(CMAKE_BUILD_TYPE RelWithDebInfo CACHE STRING "Build type" FORCE)
endif()

add_library(tef_settings INTERFACE)
target_compile_features(tef_settings INTERFACE cxx_std_20)
target_compile_definitions(tef_settings INTERFACE
    QT_NO_CAST_FROM_ASCII
    QT_NO_CAST_TO_ASCII
    QT_NO_NARROWING_CONVERSIONS_IN_CONNECT
    $<$<PLATFORM_ID:Windows>:UNICODE _UNICODE NOMINMAX WIN32_LEAN_AND_MEAN>)

if(MSVC)
    target_compile_options(tef_settings INTERFACE /W4 /permissive- /utf-8)
else()
    target_compile_options(tef_settings INTERFACE
        -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast
        -Wcast-align -Woverloaded-virtual -Wformat=2 -Wimplicit-fallthrough)
endif()
if(TEF_WARNINGS_AS_ERRORS)
    target_compile_options(tef_settings INTERFACE $<IF:$<CXX_COMPILER_ID:MSVC>,/WX,-Werror>)
endif()

if(TEF_SANITIZE)
    target_compile_options(tef_settings INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tef_settings INTERFACE -fsanitize=address,undefined)
    # Every program waits at exit for the threads it let go, so that the
    # leak check does not catch one of them halfway through ending.
    target_sources(tef_settings INTERFACE
        $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:${CMAKE_CURRENT_LIST_DIR}/sanitizer/threadsEndBeforeLeakCheck.cpp>)
endif()

if(TEF_BUILD_FUZZERS)
    # Coverage for libFuzzer in every library; the fuzz targets add the
    # fuzzer's own main when they link.
    target_compile_options(tef_settings INTERFACE
        -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    target_link_options(tef_settings INTERFACE -fsanitize=address,undefined)
endif()
