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

# The platform's HTTP transport (libcurl, or WinHTTP run under the emulator)
# against the endpoint stand-in, which node serves here.
add_executable(mt-transport-probe ${CMAKE_CURRENT_LIST_DIR}/mt_transport_probe.cpp)
target_include_directories(mt-transport-probe PRIVATE ${PROJECT_SOURCE_DIR}/engine/src)
target_link_libraries(mt-transport-probe PRIVATE parlavista_engine)
add_test(NAME mt_transport COMMAND ${NODE} ${CMAKE_CURRENT_LIST_DIR}/mt_transport_test.mjs
                                   ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:mt-transport-probe>)
set_tests_properties(mt_transport PROPERTIES LABELS mt TIMEOUT 120)
