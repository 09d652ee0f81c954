# What the cases of the layer checks share: run one check as a cmake script and compare what it
# says with what it must say.

# A case "first|second|...": each part into the variable of that place, empty when missing.
function(tsn_case_parts case)
  string(REPLACE "|" ";" parts "${case}")
  foreach(name IN LISTS ARGN)
    set(value)
    if(parts)
      list(POP_FRONT parts value)
    endif()
    set(${name} "${value}" PARENT_SCOPE)
  endforeach()
endfunction()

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
