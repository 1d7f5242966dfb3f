# Every symbol a tier's object files export must be one of that tier's kernels: anything else
# (an inline function, a template shared with other units) could be merged by the linker with a
# copy compiled for another instruction set.
#   cmake -DNM=<nm> -DTIER=Avx2 "-DFUNCTIONS=Exp|Log" "-DSWITCHES=false|true"
#         "-DNAMED=Exp:exp:Precise:_precise" "-DOBJECTS=a.o|b.o" -P check_tier_symbols.cmake
# FUNCTIONS, SWITCHES (the variants' Exact values) and NAMED are the lists of src/registry.h
# (cmake/OrvexRegistry.cmake).
string(REPLACE "|" ";" objects "${OBJECTS}")
string(REPLACE "|" ";" variants "${SWITCHES}")
set(kernel "^void NOrvex::(${FUNCTIONS})${TIER}<(${SWITCHES}), (true|false)>\\((float|double) const\\*, unsigned long, (float|double)\\*\\)$")
# Every function, in both element types, every variant and both output alignments.
string(REPLACE "|" ";" functions "${FUNCTIONS}")
list(LENGTH functions function_count)
list(LENGTH variants variant_count)
math(EXPR expected_count "${function_count} * 2 * ${variant_count} * 2")
# The named variants' kernels, e.g. NOrvex::ExpPreciseAvx2(float const*, unsigned long, float*).
string(REPLACE "|" ";" named "${NAMED}")
set(named_kernel "^$")
if(named)
  set(names)
  foreach(row ${named})
    string(REPLACE ":" ";" fields "${row}")
    list(GET fields 0 fn)
    list(GET fields 2 variant)
    list(APPEND names ${fn}${variant})
    math(EXPR expected_count "${expected_count} + 2")
  endforeach()
  string(JOIN "|" names ${names})
  set(named_kernel "^NOrvex::(${names})${TIER}\\((float|double) const\\*, unsigned long, (float|double)\\*\\)$")
endif()
set(count 0)
foreach(object ${objects})
  execute_process(COMMAND ${NM} --defined-only --extern-only -C --format=posix ${object}
                  OUTPUT_VARIABLE listing RESULT_VARIABLE rc)
  if(NOT rc EQUAL 0)
    message(FATAL_ERROR "nm failed on ${object}")
  endif()
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line ${lines})
    if(line STREQUAL "")
      continue()
    endif()
    # posix format: "<name> <type> <value> <size>"; the name contains spaces after demangling.
    string(REGEX REPLACE " [A-Za-z] [0-9a-f]+( [0-9a-f]+)?$" "" name "${line}")
    if(NOT name MATCHES "${kernel}" AND NOT name MATCHES "${named_kernel}")
      message(FATAL_ERROR "${object} exports a symbol that is not a ${TIER} kernel: ${name}")
    endif()
    math(EXPR count "${count} + 1")
  endforeach()
endforeach()
if(NOT count EQUAL expected_count)
  message(FATAL_ERROR "expected the ${expected_count} ${TIER} kernels, found ${count} symbols")
endif()
message(STATUS "${count} ${TIER} kernels, nothing else exported")
