# Every rule table of the offline translator, applied by node's RegExp and by the
# C++ runner to realistic chat lines in the four languages (and to the chat
# corpus), must give identical output. offline-row-lines.txt holds one line per
# phrase and word row, each in a neutral frame, so that every row meets text
# it rewrites.
set(OFFLINE_CORPUS ${DIFF}/corpus/offline-lines.txt ${DIFF}/corpus/offline-row-lines.txt ${DIFF}/corpus/chat-samples.txt ${DIFF}/corpus/chat-lines.txt)
file(GLOB OFFLINE_RULE_FILES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/rules/offline-*.rules)
foreach(file IN LISTS OFFLINE_RULE_FILES)
  get_filename_component(table ${file} NAME_WE)
  add_test(NAME offline_differential_${table}
    COMMAND ${NODE} ${DIFF}/diff-rules.mjs $<TARGET_FILE:rx-probe> ${file} ${OFFLINE_CORPUS})
endforeach()
