# Runs a generator into a temporary file and fails unless the result equals the committed data.
#   cmake -DGENERATOR=<program> -DEXPECTED=<committed file> -DOUTPUT=<temporary file> -P compare_generated.cmake
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed with ${status}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${EXPECTED} RESULT_VARIABLE different)
if(different)
  message(FATAL_ERROR "${OUTPUT} differs from ${EXPECTED}: regenerate it and commit both together")
endif()
