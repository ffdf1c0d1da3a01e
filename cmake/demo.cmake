# Copies the example files under the names the program opens into a scratch working directory,
# runs the program there with a newline waiting on standard input, and shows its report; then
# runs the checker on the example's expectations, and says where the manual pages are.
#   cmake -DPROGRAM=FILE -DCHECKER=FILE -DEXAMPLES=DIR -DWORKDIR=DIR -DPAGES=DIR -P demo.cmake
file(REMOVE_RECURSE "${WORKDIR}")
file(MAKE_DIRECTORY "${WORKDIR}")
file(COPY_FILE "${EXAMPLES}/kivconfg.txt" "${WORKDIR}/c:\\kivconfg.txt")
file(COPY_FILE "${EXAMPLES}/kivinput.txt" "${WORKDIR}/c:\\kivinput.txt")
file(WRITE "${WORKDIR}/key" "\n")
execute_process(COMMAND "${PROGRAM}" WORKING_DIRECTORY "${WORKDIR}" INPUT_FILE "${WORKDIR}/key"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "packet-filter ended with status ${status}")
endif()
message(STATUS "packet-filter-check ${EXAMPLES}/kivconfg.txt ${EXAMPLES}/expected.txt:")
execute_process(COMMAND "${CHECKER}" "${EXAMPLES}/kivconfg.txt" "${EXAMPLES}/expected.txt"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "packet-filter-check ended with status ${status}")
endif()
file(GLOB pages "${PAGES}/*.1")
foreach(page IN LISTS pages)
  message(STATUS "manual page: ${page} (man -l to read it)")
endforeach()
