# Tests of the program's replays and its headless demo, run as scripts on the built program.
add_test(NAME program.record_and_replay_give_the_same_summaries
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/program/record-and-replay.sh $<TARGET_FILE:monster-rush>
    ${CMAKE_BINARY_DIR}/replay-test)
add_test(NAME program.demo_without_a_display_tells_the_result
  COMMAND bash ${CMAKE_SOURCE_DIR}/tests/program/demo-without-display.sh $<TARGET_FILE:monster-rush>
    ${CMAKE_BINARY_DIR}/demo-test)
set_tests_properties(program.record_and_replay_give_the_same_summaries program.demo_without_a_display_tells_the_result
  PROPERTIES TIMEOUT 600)
mr_usage_error_test(record_missing "--record" --record)
mr_usage_error_test(replay_missing "--replay" --replay)
mr_usage_error_test(replay_not_a_file "--replay" --replay ${CMAKE_SOURCE_DIR}/no-such-replay.json)
mr_usage_error_test(replay_with_record "--record" --replay ${CMAKE_SOURCE_DIR}/README.md --record x.json)
mr_usage_error_test(replay_with_seed "--seed" --replay ${CMAKE_SOURCE_DIR}/README.md --seed 3)
mr_usage_error_test(replay_with_autoplay "--autoplay" --replay ${CMAKE_SOURCE_DIR}/README.md --autoplay)
mr_usage_error_test(demo_missing "--demo" --demo)
mr_usage_error_test(demo_with_screenshot "--screenshot" --demo a.png --screenshot b.png)
# A file that is not a replay: exit status 1 and the reason.
add_test(NAME program.replay_of_a_file_that_is_no_replay_fails
  COMMAND monster-rush --headless --replay ${CMAKE_SOURCE_DIR}/README.md)
set_tests_properties(program.replay_of_a_file_that_is_no_replay_fails PROPERTIES
  PASS_REGULAR_EXPRESSION "--replay: .*README.md': not JSON")
