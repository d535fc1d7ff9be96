# Whole runs of the program as 54 processes (tests/run/e2e.py). Only a build
# with short run lengths runs them; each start is bounded by a time-out.
if(NMEAS LESS 16)
  set(run_e2e_dir ${CMAKE_CURRENT_BINARY_DIR}/run-e2e)
  foreach(case fresh continue commit_kill finished mismatch bak np27 faults damaged)
    add_test(NAME run_${case}
             COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/run/e2e.py ${case}
                     $<TARGET_FILE:tevak_2mpib> ${MPIRUN54} ${run_e2e_dir}
                     ${NREQ} ${NEQUI} ${NRPT} ${NMEAS} ${NSW})
    set_tests_properties(run_${case} PROPERTIES TIMEOUT 900 LABELS run RUN_SERIAL TRUE)
  endforeach()
  # fsync failures injected with LD_PRELOAD (a fixture, not part of the program).
  add_library(fsync_fault SHARED ${CMAKE_CURRENT_SOURCE_DIR}/run/fsync_fault.cpp)
  target_link_libraries(fsync_fault PRIVATE ${CMAKE_DL_LIBS})
  add_test(NAME run_fsync
           COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/run/e2e.py fsync
                   $<TARGET_FILE:tevak_2mpib> ${MPIRUN54} ${run_e2e_dir}
                   ${NREQ} ${NEQUI} ${NRPT} ${NMEAS} ${NSW} $<TARGET_FILE:fsync_fault>)
  set_tests_properties(run_fsync PROPERTIES TIMEOUT 900 LABELS run RUN_SERIAL TRUE)
  set_tests_properties(run_fresh PROPERTIES FIXTURES_SETUP run_reference)
  set_tests_properties(run_continue run_commit_kill run_finished run_mismatch run_bak run_faults run_damaged run_fsync
                       PROPERTIES FIXTURES_REQUIRED run_reference)
endif()
