# A generated file that is committed matches what its generator writes now.
#   cmake -DGENERATOR=<program> -DOUTPUT=<scratch file> -DCOMMITTED=<file> -P check_generated.cmake
execute_process(COMMAND ${GENERATOR} ${OUTPUT} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT} ${COMMITTED} RESULT_VARIABLE differ)
if(differ)
  message(FATAL_ERROR "${COMMITTED} is out of date: regenerate it with ${GENERATOR} ${COMMITTED}")
endif()
