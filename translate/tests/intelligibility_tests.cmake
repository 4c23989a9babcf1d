# Intelligibility heuristics.
add_executable(intelligibility_tests intelligibility_test.cpp)
target_link_libraries(intelligibility_tests PRIVATE parlavista_translate GTest::gtest GTest::gtest_main)
gtest_discover_tests(intelligibility_tests TEST_PREFIX "intelligibility." DISCOVERY_TIMEOUT 60)

# assess-probe: the C++ side of the differential test against node's RegExp.
# node drives the differential test: native builds only.
if(NOT CMAKE_CROSSCOMPILING)
add_executable(assess-probe assess_probe.cpp)
target_link_libraries(assess-probe PRIVATE parlavista_translate)

# Every report over the chat corpora, for every source setting, checked against
# the same steps done in JavaScript.
set(DIFF ${PROJECT_SOURCE_DIR}/tests/differential)
add_test(NAME intelligibility_differential
  COMMAND ${NODE} ${DIFF}/diff-assess.mjs $<TARGET_FILE:assess-probe> $<TARGET_FILE:parlavista-cli>
          ${PROJECT_SOURCE_DIR}/translate/src/chat_word_sets.cpp ${PROJECT_SOURCE_DIR}/assets
          ${DIFF}/corpus/assess-lines.txt ${DIFF}/corpus/chat-samples.txt ${DIFF}/corpus/chat-lines.txt)
set_tests_properties(intelligibility_differential PROPERTIES TIMEOUT 300)

# The command-line subcommand: argument input, one JSON line per stdin line.
endif()

add_test(NAME intelligibility_cli_argument
  COMMAND parlavista-cli assess --from fr --to en --mt "wsh frr" "wsh frr")
set_tests_properties(intelligibility_cli_argument PROPERTIES PASS_REGULAR_EXPRESSION
  "^{\"isIncomprehensible\":true,\"score\":7,\"reasons\":\\[\"ultra_slang\\(2\\)\",\"gtx_untranslated_tokens\\(wsh,frr\\)\"\\],\"unknownTokens\":\\[\"wsh\",\"frr\"\\],\"detectedLanguage\":\"fr\"}\n$")
# sh feeds the program: native builds only.
if(NOT CMAKE_CROSSCOMPILING)
add_test(NAME intelligibility_cli_stdin
  COMMAND sh -c "printf 'sooo goood\\n\\n[14:05] Kiki : [4,-18]\\n' | \"$0\" assess --from en --to fr --assets \"$1\""
          $<TARGET_FILE:parlavista-cli> ${PROJECT_SOURCE_DIR}/lexicon/tests/fixtures/full)
set_tests_properties(intelligibility_cli_stdin PROPERTIES PASS_REGULAR_EXPRESSION
  "^{\"isIncomprehensible\":false,\"score\":3,\"reasons\":\\[\"character_elongation\\(2\\)\"\\],\"unknownTokens\":\\[\"sooo\",\"goood\"\\],\"detectedLanguage\":\"en\"}\n{\"isIncomprehensible\":false,\"score\":0,\"reasons\":\\[\\],\"unknownTokens\":\\[\\],\"detectedLanguage\":\"en\"}\n{\"isIncomprehensible\":false,\"score\":0,\"reasons\":\\[\\],\"unknownTokens\":\\[\\],\"detectedLanguage\":\"en\"}\n$")
endif()

add_test(NAME intelligibility_cli_bad_target COMMAND parlavista-cli assess --to de x)
set_tests_properties(intelligibility_cli_bad_target PROPERTIES WILL_FAIL TRUE)
