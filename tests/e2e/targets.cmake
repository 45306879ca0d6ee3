# End-to-end tests: the built program in a real window under an X server of the test's own,
# driven through XTest and read back from the screen. And the screenshot maker for the README.

pkg_check_modules(XTEST REQUIRED IMPORTED_TARGET x11 xtst)

file(GLOB E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
add_executable(zirkulon_e2e ${E2E_SOURCES})
target_include_directories(zirkulon_e2e PRIVATE ${CMAKE_SOURCE_DIR}/tests)
# The platform layer only decodes the pictures that the screen is compared with.
target_link_libraries(zirkulon_e2e PRIVATE zirkulon_platform PkgConfig::XTEST GTest::gtest_main)
target_compile_definitions(zirkulon_e2e PRIVATE ZIRKULON_PROGRAM="$<TARGET_FILE:zirkulon>"
                                               ZIRKULON_VERSION="${PROJECT_VERSION}"
                                               ZIRKULON_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
add_dependencies(zirkulon_e2e zirkulon assets)
zirkulon_sanitize(zirkulon_e2e)
gtest_discover_tests(
  zirkulon_e2e WORKING_DIRECTORY ${CMAKE_BINARY_DIR} DISCOVERY_TIMEOUT 60 TEST_PREFIX "e2e."
  PROPERTIES TIMEOUT 120 ENVIRONMENT "LSAN_OPTIONS=suppressions=${CMAKE_SOURCE_DIR}/tests/lsan.supp")

# scripts/screenshots runs it to make the README's pictures.
add_executable(zirkulon_screenshots ${CMAKE_SOURCE_DIR}/tools/screenshots/screenshots.cpp)
target_link_libraries(zirkulon_screenshots PRIVATE zirkulon_test_support)
add_dependencies(zirkulon_screenshots assets)
zirkulon_sanitize(zirkulon_screenshots)
