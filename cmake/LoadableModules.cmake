# Modules of the program's own, opened on first use (platform/loadableModule.h).
# They all land in one folder of the build tree, which every program built
# here finds through its run path; installed, they sit beside the program,
# which finds them through $ORIGIN.
set(TEF_MODULE_FOLDER "${PROJECT_BINARY_DIR}/modules")
set(CMAKE_BUILD_RPATH "${TEF_MODULE_FOLDER}")

# tef_add_module(NAME SOURCES... ) — link its libraries with
# target_link_libraries as usual. Only the entry points marked
# TEF_MODULE_ENTRY are seen from outside.
function(tef_add_module name)
    add_library(${name} MODULE ${ARGN})
    set_target_properties(${name} PROPERTIES
        PREFIX ""
        LIBRARY_OUTPUT_DIRECTORY "${TEF_MODULE_FOLDER}"
        CXX_VISIBILITY_PRESET hidden
        VISIBILITY_INLINES_HIDDEN ON)
    if(WIN32)
        target_compile_definitions(${name} PRIVATE "TEF_MODULE_ENTRY=extern \"C\" __declspec(dllexport)")
    else()
        target_compile_definitions(${name} PRIVATE "TEF_MODULE_ENTRY=extern \"C\" __attribute__((visibility(\"default\")))")
    endif()
    target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PRIVATE tef_settings)
    install(TARGETS ${name} LIBRARY DESTINATION bin)
endfunction()
