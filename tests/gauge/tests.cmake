# The action check's failure path ends the job, so it runs as its own
# 54-process driver under a script that expects the stop and reads the logs.
add_executable(gauge_actfail ${CMAKE_CURRENT_SOURCE_DIR}/gauge/actfail_main.cpp)
target_link_libraries(gauge_actfail PRIVATE su3lgt_gauge)
target_include_directories(gauge_actfail PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/gauge ${CMAKE_CURRENT_SOURCE_DIR})
add_test(NAME gauge_actfail
         COMMAND sh ${CMAKE_CURRENT_SOURCE_DIR}/gauge/actfail.sh ${MPIRUN54} $<TARGET_FILE:gauge_actfail>)
set_tests_properties(gauge_actfail PROPERTIES TIMEOUT 400 LABELS mpi)
