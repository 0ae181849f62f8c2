# kvr_module(<target> <folder> [DEPS <targets...>])
#
# One static library per source folder: every .cpp/.h directly inside <folder> belongs to it, so a new
# unit needs no edit here. A folder without sources yet becomes an interface library with the same
# dependencies, so that callers link it unchanged.
function(kvr_module target folder)
    cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${folder}/*.cpp ${folder}/*.h)
    list(FILTER sources INCLUDE REGEX "\\.cpp$")
    if(sources)
        file(GLOB headers CONFIGURE_DEPENDS ${folder}/*.h)
        add_library(${target} STATIC ${sources} ${headers})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${M_DEPS})
        target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
        target_compile_definitions(${target} PUBLIC
            KVR_VERSION="${PROJECT_VERSION}" QT_NO_KEYWORDS)
    else()
        add_library(${target} INTERFACE)
        target_include_directories(${target} INTERFACE ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} INTERFACE ${M_DEPS})
        target_compile_definitions(${target} INTERFACE
            KVR_VERSION="${PROJECT_VERSION}" QT_NO_KEYWORDS)
    endif()
endfunction()

# kvr_test(<folder> <prefix> [DEPS <targets...>])
#
# One GoogleTest binary per test folder; each test registers with CTest as <prefix>_<Suite>.<Test>.
function(kvr_test folder prefix)
    cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
    file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
    if(NOT sources)
        return()
    endif()
    set(target test_${prefix})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE kvr_testsupport ${T_DEPS})
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wno-unused-parameter)
    gtest_discover_tests(${target}
        TEST_PREFIX "${prefix}_"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MAGICK_THREAD_LIMIT=1;KVR_PROGRAM_DIR=${KVR_PROGRAM_DIR};KVR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()
