# The update road after the images are built: the updater's parameter file, the device ping, the
# hand-over to the updater (no widgets), and the update dialog.
add_library(image_boot_core STATIC
  ${CMAKE_CURRENT_LIST_DIR}/bootupdate.cpp
  ${CMAKE_CURRENT_LIST_DIR}/netflasherfile.cpp
  ${CMAKE_CURRENT_LIST_DIR}/ping.cpp
  ${CMAKE_CURRENT_LIST_DIR}/pingsocket.cpp
)
target_include_directories(image_boot_core PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(image_boot_core PUBLIC common_core session_core image_core)

add_library(image_boot_ui STATIC
  ${CMAKE_CURRENT_LIST_DIR}/tfboot.cpp
)
target_include_directories(image_boot_ui PUBLIC ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(image_boot_ui PUBLIC image_boot_core common_ui)
