# The offline translator: its cases, and the indexed translator against the
# literal reference on chat corpora and fuzzed lines.
add_executable(offline_tests offline_test.cpp)
target_include_directories(offline_tests PRIVATE ${PROJECT_SOURCE_DIR}/translate/src)
target_link_libraries(offline_tests PRIVATE parlavista_translate GTest::gtest GTest::gtest_main)
target_compile_definitions(offline_tests PRIVATE
  DIFFERENTIAL_CORPUS="${PROJECT_SOURCE_DIR}/tests/differential/corpus"
  LEXICON_FIXTURES="${PROJECT_SOURCE_DIR}/lexicon/tests/fixtures")
gtest_discover_tests(offline_tests TEST_PREFIX "offline." DISCOVERY_TIMEOUT 60)
