# The Windows downloads under Wine (make test-windows): a native program that runs zirkulon.exe
# and the installer in a Wine prefix on an X server of its own, through the end-to-end tests'
# X client and screen checks. Not part of make test: scripts/windows-test runs it.
add_executable(
  zirkulon_wine_e2e EXCLUDE_FROM_ALL
  ${CMAKE_SOURCE_DIR}/tests/wine/wine_session.cpp ${CMAKE_SOURCE_DIR}/tests/wine/windows_program_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wine/windows_window_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/wine/windows_online_test.cpp
  ${CMAKE_SOURCE_DIR}/tests/e2e/game_session.cpp ${CMAKE_SOURCE_DIR}/tests/e2e/screens.cpp
  ${CMAKE_SOURCE_DIR}/tests/e2e/x_client.cpp ${CMAKE_SOURCE_DIR}/tests/e2e/online_server.cpp
  ${CMAKE_SOURCE_DIR}/tests/e2e/sharing_files.cpp)
target_include_directories(zirkulon_wine_e2e PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_link_libraries(zirkulon_wine_e2e PRIVATE zirkulon_platform PkgConfig::XTEST GTest::gtest_main)
# The Windows program is named at run time. The screens are compared with the assets made here,
# the same bytes as those in the zip; the program built here verifies the games played there.
target_compile_definitions(zirkulon_wine_e2e PRIVATE ZIRKULON_PROGRAM="${CMAKE_BINARY_DIR}/zirkulon"
                                                   ZIRKULON_VERSION="${PROJECT_VERSION}"
                                                   ZIRKULON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(zirkulon_wine_e2e zirkulon assets)
zirkulon_sanitize(zirkulon_wine_e2e)
