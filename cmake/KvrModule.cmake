# kvr_module(<target> <folder> [FOLDERS <sub-folders...>] [DEPS <targets...>])
#
# One static library per source folder of src/. Its units are the .cpp/.h files directly inside each
# listed capability sub-folder of <folder> (or directly inside <folder> when no FOLDERS are given), so
# a new unit needs no edit here, but a new capability folder is listed explicitly. kvr_check_sources()
# then makes sure no source file under src/ is left out of every library. A folder without sources yet
# becomes an interface library with the same dependencies, so that callers link it unchanged.
function(kvr_module target folder)
    cmake_parse_arguments(M "" "" "FOLDERS;DEPS" ${ARGN})
    set(dirs)
    if(M_FOLDERS)
        foreach(sub ${M_FOLDERS})
            if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/${sub})
                message(FATAL_ERROR "${target}: the capability folder ${folder}/${sub} does not exist")
            endif()
            list(APPEND dirs ${folder}/${sub})
        endforeach()
    else()
        set(dirs ${folder})
    endif()
    set(sources)
    set(headers)
    foreach(dir ${dirs})
        file(GLOB dir_sources CONFIGURE_DEPENDS ${dir}/*.cpp)
        file(GLOB dir_headers CONFIGURE_DEPENDS ${dir}/*.h)
        list(APPEND sources ${dir_sources})
        list(APPEND headers ${dir_headers})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY KVR_LISTED_SOURCES ${sources} ${headers})
    if(sources)
        add_library(${target} STATIC ${sources} ${headers})
        target_include_directories(${target} PUBLIC ${PROJECT_SOURCE_DIR}/src)
        target_link_libraries(${target} PUBLIC ${M_DEPS})
        target_compile_options(${target} PRIVATE ${KVR_WARNINGS})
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

# kvr_fail_on_unlisted(<listed property> <what> <files...> [EXCEPT <names...>])
#
# Fails the configuration naming every one of <files> that is not in the global list <listed property>
# (and whose name is not among the EXCEPT names).
function(kvr_fail_on_unlisted property what)
    cmake_parse_arguments(U "" "" "EXCEPT" ${ARGN})
    get_property(listed GLOBAL PROPERTY ${property})
    set(orphans)
    foreach(file ${U_UNPARSED_ARGUMENTS})
        get_filename_component(name ${file} NAME)
        if(NOT file IN_LIST listed AND NOT name IN_LIST U_EXCEPT)
            file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR} ${file})
            list(APPEND orphans ${rel})
        endif()
    endforeach()
    if(orphans)
        list(JOIN orphans "\n  " text)
        message(FATAL_ERROR "${what}:\n  ${text}")
    endif()
endfunction()

# kvr_check_sources(<file...>)
#
# Fails the configuration when a .cpp/.h under src/ belongs to no library (a unit in a folder that no
# kvr_module lists), except the files named here, which the caller builds itself.
function(kvr_check_sources)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
    kvr_fail_on_unlisted(KVR_LISTED_SOURCES
        "Source files that no library lists (add their folder to a kvr_module)" ${all} EXCEPT ${ARGN})
endfunction()

# kvr_test(<prefix> FOLDERS <test folders...> [DEPS <targets...>])
#
# One GoogleTest binary per subsystem, built from the *_test.cpp files directly inside each listed
# folder of tests/; each test registers with CTest as <prefix>_<Suite>.<Test> and may run for
# KVR_TEST_TIMEOUT seconds. kvr_check_tests() then makes sure no test file under tests/ is left out.
function(kvr_test prefix)
    cmake_parse_arguments(T "" "" "FOLDERS;DEPS" ${ARGN})
    set(sources)
    foreach(folder ${T_FOLDERS})
        if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${folder})
            message(FATAL_ERROR "test_${prefix}: the test folder ${folder} does not exist")
        endif()
        file(GLOB folder_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
        list(APPEND sources ${folder_sources})
    endforeach()
    set_property(GLOBAL APPEND PROPERTY KVR_LISTED_TESTS ${sources})
    if(NOT sources)
        return()
    endif()
    set(target test_${prefix})
    add_executable(${target} ${sources})
    target_link_libraries(${target} PRIVATE kvr_testsupport ${T_DEPS})
    target_compile_options(${target} PRIVATE ${KVR_WARNINGS})
    gtest_discover_tests(${target}
        TEST_PREFIX "${prefix}_"
        DISCOVERY_MODE PRE_TEST
        DISCOVERY_TIMEOUT 60
        WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
        PROPERTIES LABELS ${prefix} TIMEOUT ${KVR_TEST_TIMEOUT}
            ENVIRONMENT "QT_QPA_PLATFORM=offscreen;MAGICK_THREAD_LIMIT=1;KVR_PROGRAM_DIR=${KVR_PROGRAM_DIR};KVR_SOURCE_DIR=${PROJECT_SOURCE_DIR}")
endfunction()

# kvr_check_tests()
#
# Fails the configuration when a *_test.cpp under tests/ belongs to no test binary.
function(kvr_check_tests)
    file(GLOB_RECURSE all CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_test.cpp)
    kvr_fail_on_unlisted(KVR_LISTED_TESTS "Test files that no test binary lists (add their folder to a kvr_test)" ${all})
endfunction()
