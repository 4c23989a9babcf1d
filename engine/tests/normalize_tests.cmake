# Chat normalization and language detection.
add_executable(normalize_tests normalize_test.cpp)
target_link_libraries(normalize_tests PRIVATE parlavista_engine GTest::gtest GTest::gtest_main)
gtest_discover_tests(normalize_tests TEST_PREFIX "normalize." DISCOVERY_TIMEOUT 60)

# Every chat rule table applied by node's RegExp and by the C++ runner to the
# chat corpus must give identical output.
set(CHAT_CORPUS ${DIFF}/corpus/chat-samples.txt ${DIFF}/corpus/chat-lines.txt)
foreach(table english-chat french-chat iberian-chat-common iberian-chat-es iberian-chat-pt)
  add_test(NAME normalize_differential_${table}
    COMMAND ${NODE} ${DIFF}/diff-rules.mjs $<TARGET_FILE:rx-probe>
            ${PROJECT_SOURCE_DIR}/engine/rules/${table}.rules ${CHAT_CORPUS})
endforeach()

# Detection and dispatch end to end: `parlavista-cli normalize` against the same
# steps done in JavaScript, for every language setting.
add_test(NAME normalize_differential_dispatch
  COMMAND ${NODE} ${DIFF}/diff-normalize.mjs $<TARGET_FILE:parlavista-cli>
          ${PROJECT_SOURCE_DIR}/engine ${CHAT_CORPUS})
