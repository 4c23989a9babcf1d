# Chat normalization and language detection.
add_executable(normalize_tests normalize_test.cpp)
target_link_libraries(normalize_tests PRIVATE parlavista_chat GTest::gtest GTest::gtest_main)
gtest_discover_tests(normalize_tests TEST_PREFIX "normalize." DISCOVERY_TIMEOUT 60)

set(CHAT_CORPUS ${DIFF}/corpus/chat-samples.txt ${DIFF}/corpus/chat-lines.txt)

# Detection and dispatch end to end: `parlavista-cli normalize` against the same
# steps done in JavaScript, for every language setting.
# node drives the differential test: native builds only.
if(NOT CMAKE_CROSSCOMPILING)
add_test(NAME normalize_differential_dispatch
  COMMAND ${NODE} ${DIFF}/diff-normalize.mjs $<TARGET_FILE:parlavista-cli>
          ${PROJECT_SOURCE_DIR}/chat ${CHAT_CORPUS})
endif()
