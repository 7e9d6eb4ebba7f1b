# nlohmann/json is header-only: the cross build uses the host's copy of its headers, but only
# them. Pointing at /usr/include itself would put glibc's headers in front of MinGW's.
set(_quillory_json_root ${CMAKE_BINARY_DIR}/windows-packages/include)
if(NOT TARGET nlohmann_json::nlohmann_json)
    file(MAKE_DIRECTORY ${_quillory_json_root})
    if(NOT EXISTS ${_quillory_json_root}/nlohmann)
        file(CREATE_LINK /usr/include/nlohmann ${_quillory_json_root}/nlohmann SYMBOLIC)
    endif()
    add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
    set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
        INTERFACE_SYSTEM_INCLUDE_DIRECTORIES ${_quillory_json_root}
        INTERFACE_INCLUDE_DIRECTORIES ${_quillory_json_root})
endif()
set(nlohmann_json_VERSION "")
foreach(part MAJOR MINOR PATCH)
    file(STRINGS /usr/include/nlohmann/detail/abi_macros.hpp _line REGEX "#define NLOHMANN_JSON_VERSION_${part} [0-9]+")
    string(REGEX MATCH "VERSION_${part} ([0-9]+)" _ignored "${_line}")
    string(APPEND nlohmann_json_VERSION "${CMAKE_MATCH_1}.")
endforeach()
string(REGEX REPLACE "\\.$" "" nlohmann_json_VERSION "${nlohmann_json_VERSION}")
include(FindPackageHandleStandardArgs)
find_package_handle_standard_args(nlohmann_json REQUIRED_VARS _quillory_json_root VERSION_VAR nlohmann_json_VERSION)
