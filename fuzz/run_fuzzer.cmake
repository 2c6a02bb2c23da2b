# Runs one fuzz target for a bounded time (cmake -P):
#   FUZZER  the target      NAME     its name         SECONDS  how long (FUZZ_SECONDS in the
#   SEEDS   seed files and folders, "|"-separated     environment overrides it)
#   WORK    the corpus folder: the seeds are copied into it; emptied first unless KEEP
#   DICT    dictionary      ARTIFACTS where a failing input is kept   MAX_LEN  longest input
#   STATS   folder for the figures of the run (NAME.txt: executions, seconds, corpus units)
if(DEFINED ENV{FUZZ_SECONDS})
  set(SECONDS $ENV{FUZZ_SECONDS})
endif()
if(NOT KEEP)
  file(REMOVE_RECURSE "${WORK}")
endif()
file(MAKE_DIRECTORY "${WORK}" "${ARTIFACTS}" "${STATS}")

string(REPLACE "|" ";" seeds "${SEEDS}")
foreach(seed IN LISTS seeds)
  if(IS_DIRECTORY "${seed}")
    file(GLOB_RECURSE files LIST_DIRECTORIES false "${seed}/*")
  elseif(EXISTS "${seed}")
    set(files "${seed}")
  else()
    message(WARNING "seed ${seed} is missing")
    set(files)
  endif()
  foreach(file IN LISTS files)
    get_filename_component(base "${file}" NAME)
    if(NOT base STREQUAL "stamp")
      file(COPY_FILE "${file}" "${WORK}/seed-${base}")
    endif()
  endforeach()
endforeach()

execute_process(
  COMMAND "${FUZZER}" -max_total_time=${SECONDS} -max_len=${MAX_LEN} -timeout=10 -rss_limit_mb=2048
          -print_final_stats=1 -dict=${DICT} -artifact_prefix=${ARTIFACTS}/${NAME}- "${WORK}"
  RESULT_VARIABLE result
  OUTPUT_VARIABLE out
  ERROR_VARIABLE log)

string(REGEX MATCH "stat::number_of_executed_units: *([0-9]+)" ignored "${log}")
set(executions "${CMAKE_MATCH_1}")
file(GLOB units "${WORK}/*")
list(LENGTH units corpus)
file(WRITE "${STATS}/${NAME}.txt" "${NAME} ${executions} ${SECONDS} ${corpus}\n")
message(STATUS "${NAME}: ${executions} executions in ${SECONDS} s, corpus of ${corpus} inputs")

if(NOT result EQUAL 0 OR executions STREQUAL "")
  string(LENGTH "${log}" length)
  if(length GREATER 6000)
    math(EXPR from "${length} - 6000")
    string(SUBSTRING "${log}" ${from} -1 log)
  endif()
  message(FATAL_ERROR "${NAME} failed (status ${result}); the input is kept in ${ARTIFACTS}\n${log}")
endif()
