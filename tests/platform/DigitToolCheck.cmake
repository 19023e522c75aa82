# Run by ctest: the digit tool's dump is deterministic (two dumps compare
# equal), and its compare catches one changed digit in a result.
#   cmake -DTOOL=... [-DEMULATOR=...] -DWORK=folder -P DigitToolCheck.cmake

file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})

function(run_tool expected_result)
  execute_process(COMMAND ${EMULATOR} ${TOOL} ${ARGN}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE errors)
  if(NOT result STREQUAL expected_result)
    message(FATAL_ERROR "${TOOL} ${ARGN}: exit ${result}, expected ${expected_result}\n${output}${errors}")
  endif()
  set(output "${output}" PARENT_SCOPE)
endfunction()

run_tool(0 dump ${WORK}/one.txt 200)
run_tool(0 dump ${WORK}/two.txt 200)
run_tool(0 compare ${WORK}/one.txt ${WORK}/two.txt)
if(NOT output MATCHES "conversions compared: 488; differing: 0")
  message(FATAL_ERROR "unexpected summary:\n${output}")
endif()

# The last digit of the first grid result's y.
file(READ ${WORK}/one.txt dump)
string(FIND "${dump}" "\tgrid\t" at)
if(at LESS 1)
  message(FATAL_ERROR "no grid result in the dump")
endif()
math(EXPR digit_at "${at} - 1")
string(SUBSTRING "${dump}" ${digit_at} 1 digit)
if(digit STREQUAL "5")
  set(changed "6")
else()
  set(changed "5")
endif()
string(SUBSTRING "${dump}" 0 ${digit_at} head)
math(EXPR tail_at "${at}")
string(SUBSTRING "${dump}" ${tail_at} -1 tail)
file(WRITE ${WORK}/changed.txt "${head}${changed}${tail}")

run_tool(1 compare ${WORK}/one.txt ${WORK}/changed.txt)
if(NOT output MATCHES "y out: [-0-9.e]+ \\| [-0-9.e]+ \\(by [-0-9.e]+\\)" OR
   NOT output MATCHES "differing: 1 \\(1 fields, 1 characters\\)")
  message(FATAL_ERROR "the changed digit was not reported as expected:\n${output}")
endif()
