# Tests of the update road: parameter file, ping, update dialog, update job.
cfg4416_add_test(tst_netflasherfile SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_netflasherfile.cpp LIBS image_update_core)
cfg4416_add_test(tst_ping SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_ping.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_bootfakes.cpp
                 LIBS image_update_core)
cfg4416_add_test(tst_boot SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_boot.cpp ${CMAKE_CURRENT_LIST_DIR}/tst_bootfakes.cpp
                 LIBS image_update_ui test_support)
cfg4416_add_test(tst_bootupdatejob SOURCES ${CMAKE_CURRENT_LIST_DIR}/tst_bootupdatejob.cpp
                 ${CMAKE_CURRENT_LIST_DIR}/tst_bootfakes.cpp LIBS cli_core)
