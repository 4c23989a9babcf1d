# Chat phrase table: unit tests and the differential test against node.
add_executable(phrases_tests ${CMAKE_CURRENT_LIST_DIR}/phrases_test.cpp)
target_link_libraries(phrases_tests PRIVATE parlavista_chat GTest::gtest GTest::gtest_main)
gtest_discover_tests(phrases_tests DISCOVERY_TIMEOUT 60 PROPERTIES LABELS phrases)

# node drives the differential test: native builds only.
if(NOT CMAKE_CROSSCOMPILING)
add_executable(phrases-probe ${CMAKE_CURRENT_LIST_DIR}/phrases_probe.cpp)
target_link_libraries(phrases-probe PRIVATE parlavista_chat)

# Every corpus of tests/differential/corpus, so new chat corpora are picked up.
add_test(NAME phrases_differential
  COMMAND ${NODE} ${DIFF}/diff-phrases.mjs $<TARGET_FILE:phrases-probe>
          ${PARLAVISTA_PHRASE_TABLE} ${DIFF_CORPORA})
set_tests_properties(phrases_differential PROPERTIES LABELS phrases)
endif()

# The command-line subcommand: argument input and one JSON line per stdin line.
add_test(NAME phrases_cli_argument
  COMMAND parlavista-cli phrases --target en "LFM 3M, ça te dit un donjon ?")
set_tests_properties(phrases_cli_argument PROPERTIES LABELS phrases
  PASS_REGULAR_EXPRESSION "^\"LF 3 players, are you down for donjon\\?\"\n$")
if(NOT CMAKE_CROSSCOMPILING)  # sh feeds the program
add_test(NAME phrases_cli_stdin
  COMMAND sh -c "printf 'allons au zaap Astrub\\n\\n01 places\\n' | \"$0\" phrases --target pt" $<TARGET_FILE:parlavista-cli>)
set_tests_properties(phrases_cli_stdin PROPERTIES LABELS phrases
  PASS_REGULAR_EXPRESSION "^\"vamos ao zaap de Astrub\"\n\"\"\n\"1 vaga\"\n$")
endif()
add_test(NAME phrases_cli_bad_target COMMAND parlavista-cli phrases --target de x)
set_tests_properties(phrases_cli_bad_target PROPERTIES LABELS phrases WILL_FAIL TRUE)
