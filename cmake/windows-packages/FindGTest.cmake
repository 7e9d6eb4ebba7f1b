# GoogleTest for the cross build, compiled from Debian's sources (/usr/src/googletest) with the
# same compiler as the code under test. Provides the targets the host's package provides.
if(NOT TARGET GTest::gtest)
    set(gtest_disable_pthreads OFF CACHE BOOL "" FORCE)
    set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
    set(BUILD_GMOCK ON CACHE BOOL "" FORCE)
    add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
    foreach(t gtest gtest_main gmock gmock_main)
        # Third-party code: our warning flags are not its concern.
        target_compile_options(${t} PRIVATE -w)
    endforeach()
    # The sources define GTest::gtest, GTest::gtest_main, GTest::gmock and GTest::gmock_main.
endif()
set(GTest_FOUND TRUE)
