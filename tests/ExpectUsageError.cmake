# Runs PROGRAM with ARGS ("|"-separated) and passes when it exits with status 2 (bad command-line use)
# and its standard error contains EXPECT, the text that names what was wrong.
#   cmake -DPROGRAM=monster-rush "-DARGS=--frames|abc" -DEXPECT=--frames -P ExpectUsageError.cmake
string(REPLACE "|" ";" args "${ARGS}")
execute_process(COMMAND "${PROGRAM}" ${args}
  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err TIMEOUT 60)
if(NOT status STREQUAL "2")
  message(FATAL_ERROR "monster-rush ${args}: exit status '${status}', expected 2\n${err}${out}")
endif()
string(FIND "${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "monster-rush ${args}: the message does not mention '${EXPECT}':\n${err}")
endif()
