# What the cases of the layer checks share: run one check as a cmake script and compare what it
# says with what it must say.

# Runs cmake with the arguments after EXPECT's texts (ARGS ...); with no texts the check must
# pass, with texts it must fail and say each of them. A miss goes on the caller's failures,
# named by label.
function(tsn_check_case label)
  cmake_parse_arguments(PARSE_ARGV 1 case "" "" "EXPECT;ARGS")
  execute_process(COMMAND ${CMAKE_COMMAND} ${case_ARGS}
                  RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
  string(REGEX REPLACE "[ \t\r\n]+" " " flat "${output}")
  set(missed)
  if(case_EXPECT)
    if(result EQUAL 0)
      list(APPEND missed "${label} should fail, and it passed")
    endif()
    foreach(text IN LISTS case_EXPECT)
      string(FIND "${flat}" "${text}" at)
      if(at EQUAL -1)
        list(APPEND missed "${label} should fail saying '${text}', and got: ${flat}")
      endif()
    endforeach()
  elseif(NOT result EQUAL 0)
    list(APPEND missed "${label} should pass, and got: ${flat}")
  endif()
  set(failures ${failures} ${missed} PARENT_SCOPE)
endfunction()

function(tsn_check_cases_end)
  if(failures)
    list(JOIN failures "\n" text)
    message(FATAL_ERROR "${text}")
  endif()
endfunction()
