# Fails when one of the ARCHIVES defines a name outside the namespace quorvel
# that another program's link could meet: the archives of quorvel-dev are
# linked into programs that are not ours, whose own global names (or those of
# a library they link, a Windows-like layer of their own, say) must not clash
# with ours. Only strong definitions count: the weak copies of
# inline and template code (the standard library's) merge with the program's
# own and clash with nothing, and names that begin with two underscores are
# the compiler's own (the sanitizers' markers, say), reserved so that no
# program's names meet them.
#
#   cmake -DNM=<nm> -DARCHIVES=<a;b> -P GlobalNames.cmake
execute_process(COMMAND ${NM} --demangle --defined-only --extern-only ${ARCHIVES}
                OUTPUT_VARIABLE listing RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "${NM} could not read ${ARCHIVES}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(strays "")
foreach(line ${lines})
  # "<address> <kind> <name>"; upper case kinds other than weak ones (W, V)
  # are strong global definitions.
  if(line MATCHES "^[0-9a-f]* [ABCDGRST] (.*)$")
    set(name "${CMAKE_MATCH_1}")
    # "typeinfo for quorvel::...", say, belongs to the namespace too.
    if(NOT name MATCHES "^([a-zA-Z ]+ for )?quorvel::" AND NOT name MATCHES "^__")
      string(APPEND strays "\n  ${name}")
    endif()
  endif()
endforeach()
if(strays)
  message(FATAL_ERROR "defined outside the namespace quorvel:${strays}")
endif()
