# Machine-translation client and cache, against a local HTTP(S) server.
add_executable(mt_tests
  ${CMAKE_CURRENT_LIST_DIR}/mt_client_test.cpp
  ${CMAKE_CURRENT_LIST_DIR}/mt_cache_test.cpp
)
target_link_libraries(mt_tests PRIVATE parlavista_engine PkgConfig::CURL parlavista_mt_stand_in GTest::gtest
                      GTest::gtest_main)
gtest_discover_tests(mt_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS mt)

# The CLI subcommand against a local endpoint served by node.
add_test(NAME mt_cli COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/mt_cli_test.mjs $<TARGET_FILE:parlavista-cli>)
set_tests_properties(mt_cli PROPERTIES LABELS mt TIMEOUT 60)
