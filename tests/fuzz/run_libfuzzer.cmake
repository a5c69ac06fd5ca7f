# Runs one libFuzzer target over its seeds with a fresh work folder, so every run starts from the seeds
# alone and nothing is written beside them: cmake -DTARGET=... -DWORK=... -DSEEDS=... -DARGS=... -P this.
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
separate_arguments(args UNIX_COMMAND "${ARGS}")
execute_process(COMMAND ${TARGET} ${args} ${WORK} ${SEEDS} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${TARGET} failed (${result}); a crashing input is saved as crash-* in the test's folder")
endif()
