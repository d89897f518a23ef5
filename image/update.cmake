# The update road after the images are built: the updater's parameter file, the device ping, the
# hand-over to the updater (no widgets), and the update dialog.
add_library(image_update_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/updaterhandover.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netflasherfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pingsocket.cpp
)
target_include_directories(image_update_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(image_update_core PUBLIC common_core session_core image_core)

add_library(image_update_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tfboot.cpp
)
target_include_directories(image_update_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(image_update_ui PUBLIC image_update_core common_ui)
