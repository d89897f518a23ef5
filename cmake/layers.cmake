# The layers of the program and the check that keeps them (docs/ARCHITECTURE.md explains them).
#
# A target's place is its folder: the first folder of its source directory under the top, with
# common/ui a place of its own, and the *_ui libraries of a subsystem folder a place "<folder>/ui" of
# their own. The check fails the configure when
#   - a target links a target of a higher layer,
#   - folders of one layer link each other in a cycle,
#   - a logic library (a *_core library, or any library of the layers up to the subsystems' logic)
#     links a widget library (Qt's Gui or Widgets, or a *_ui library), directly or through others,
#   - a target lies in a folder that has no layer.

# Lowest first: "<layer name>|<places>". Links go to the same layer or down, never up.
set(CFG4416_LAYERS
  "build options|."
  "OPC UA client|uaprobe"
  "common logic|common"
  "text table|language"
  "session|session"
  "subsystem logic|parameters opcua image gsdml siblings"
  "common windows|common/ui"
  "subsystem windows|parameters/ui opcua/ui image/ui gsdml/ui siblings/ui"
  "application|app app/ui"
  "command line|cli"
  "programs and tests|netflasher netflasher/ui program tools tests bench")

# Up to this layer (counted from 0 above) every library is logic and must not reach a widget library.
set(CFG4416_LAST_LOGIC_LAYER 5)

# What counts as a widget library besides the *_ui libraries.
set(CFG4416_WIDGET_LIBRARY_REGEX "^Qt[0-9]*::(Gui|Widgets|[A-Za-z]*Widgets)$")

# The place of a target from its source directory and name.
function(_cfg4416_place_of target root out)
  get_target_property(dir ${target} SOURCE_DIR)
  file(RELATIVE_PATH rel "${root}" "${dir}")
  if(rel STREQUAL "")
    set(place ".")
  elseif(rel MATCHES "^common/ui(/|$)")
    set(place "common/ui")
  else()
    string(REGEX REPLACE "/.*" "" place "${rel}")
    if(target MATCHES "_ui$")
      set(place "${place}/ui")
    endif()
  endif()
  set(${out} "${place}" PARENT_SCOPE)
endfunction()

# Every target of the directories under dir.
function(_cfg4416_collect_targets dir out)
  get_property(targets DIRECTORY "${dir}" PROPERTY BUILDSYSTEM_TARGETS)
  get_property(subdirs DIRECTORY "${dir}" PROPERTY SUBDIRECTORIES)
  foreach(sub IN LISTS subdirs)
    _cfg4416_collect_targets("${sub}" more)
    list(APPEND targets ${more})
  endforeach()
  set(${out} "${targets}" PARENT_SCOPE)
endfunction()

# The names a target links, generator expressions reduced to the name they wrap.
function(_cfg4416_links_of target out)
  get_target_property(type ${target} TYPE)
  set(items)
  if(NOT type STREQUAL "INTERFACE_LIBRARY")
    get_target_property(direct ${target} LINK_LIBRARIES)
    if(direct)
      list(APPEND items ${direct})
    endif()
  endif()
  get_target_property(interface ${target} INTERFACE_LINK_LIBRARIES)
  if(interface)
    list(APPEND items ${interface})
  endif()
  set(names)
  foreach(item IN LISTS items)
    if(item MATCHES "^::@")
      continue() # marks of links made from another directory
    endif()
    if(item MATCHES "^\\$<")
      # The name after the last single colon: $<LINK_ONLY:Qt6::Widgets>, $<$<CONFIG:Debug>:name>.
      if(item MATCHES "(^|[^:]):([A-Za-z0-9_.+-]+(::[A-Za-z0-9_.+-]+)*)>+$")
        set(item "${CMAKE_MATCH_2}")
      else()
        continue()
      endif()
    endif()
    if(TARGET ${item})
      get_target_property(aliased ${item} ALIASED_TARGET)
      if(aliased)
        set(item ${aliased})
      endif()
    endif()
    list(APPEND names ${item})
  endforeach()
  list(REMOVE_DUPLICATES names)
  set(${out} "${names}" PARENT_SCOPE)
endfunction()

# Depth-first walk of one layer's place graph; a place met again on the current path closes a cycle.
function(_cfg4416_visit place path)
  get_property(state GLOBAL PROPERTY _cfg4416_state_${place})
  if(state STREQUAL "open")
    set(cycle)
    set(on FALSE)
    foreach(p IN LISTS path)
      if(p STREQUAL place)
        set(on TRUE)
      endif()
      if(on)
        list(APPEND cycle ${p})
      endif()
    endforeach()
    list(APPEND cycle ${place})
    list(JOIN cycle " -> " text)
    set_property(GLOBAL APPEND PROPERTY _cfg4416_cycles "${text}")
    return()
  elseif(state STREQUAL "done")
    return()
  endif()
  set_property(GLOBAL PROPERTY _cfg4416_state_${place} open)
  list(APPEND path ${place})
  get_property(next GLOBAL PROPERTY _cfg4416_edges_${place})
  foreach(n IN LISTS next)
    _cfg4416_visit(${n} "${path}")
  endforeach()
  set_property(GLOBAL PROPERTY _cfg4416_state_${place} done)
endfunction()

# cfg4416_check_layers([ROOT dir]): checks every target of the project; places are folders under
# ROOT (the top folder by default).
function(cfg4416_check_layers)
  cmake_parse_arguments(ARG "" "ROOT" "" ${ARGN})
  if(NOT ARG_ROOT)
    set(ARG_ROOT "${CMAKE_SOURCE_DIR}")
  endif()

  # Layer number of every place.
  set(index 0)
  foreach(layer IN LISTS CFG4416_LAYERS)
    string(REPLACE "|" ";" parts "${layer}")
    list(GET parts 0 name)
    list(GET parts 1 places)
    string(REPLACE " " ";" places "${places}")
    foreach(place IN LISTS places)
      set(layer_of_${place} ${index})
    endforeach()
    set(layer_name_${index} "${name}")
    math(EXPR index "${index} + 1")
  endforeach()

  _cfg4416_collect_targets("${CMAKE_SOURCE_DIR}" all)
  set(targets)
  foreach(t IN LISTS all)
    get_target_property(type ${t} TYPE)
    if(NOT type STREQUAL "UTILITY")
      list(APPEND targets ${t})
    endif()
  endforeach()

  set(problems)
  set(places_seen)
  foreach(t IN LISTS targets)
    _cfg4416_place_of(${t} "${ARG_ROOT}" place)
    set(place_of_${t} ${place})
    if(NOT DEFINED layer_of_${place})
      list(APPEND problems "${t} lies in ${place}, which has no layer (cmake/layers.cmake)")
      set(layer_of_${place} -1)
    endif()
    set(layer_of_target_${t} ${layer_of_${place}})
    _cfg4416_links_of(${t} links_${t})
  endforeach()

  foreach(t IN LISTS targets)
    set(own ${layer_of_target_${t}})
    set(place ${place_of_${t}})
    foreach(d IN LISTS links_${t})
      if(NOT DEFINED layer_of_target_${d})
        continue() # not a target of this project
      endif()
      set(other ${layer_of_target_${d}})
      if(own GREATER_EQUAL 0 AND other GREATER own)
        list(APPEND problems
             "${t} (${place}, ${layer_name_${own}}) links ${d} (${place_of_${d}}, ${layer_name_${other}}), a higher layer")
      elseif(own GREATER_EQUAL 0 AND own EQUAL other AND NOT place STREQUAL place_of_${d})
        set_property(GLOBAL APPEND PROPERTY _cfg4416_edges_${place} ${place_of_${d}})
        list(APPEND places_seen ${place})
      endif()
    endforeach()
  endforeach()

  # Folders of one layer use each other without a cycle.
  set_property(GLOBAL PROPERTY _cfg4416_cycles "")
  list(REMOVE_DUPLICATES places_seen)
  foreach(place IN LISTS places_seen)
    get_property(edges GLOBAL PROPERTY _cfg4416_edges_${place})
    list(REMOVE_DUPLICATES edges)
    set_property(GLOBAL PROPERTY _cfg4416_edges_${place} ${edges})
  endforeach()
  foreach(place IN LISTS places_seen)
    _cfg4416_visit(${place} "")
  endforeach()
  get_property(cycles GLOBAL PROPERTY _cfg4416_cycles)
  foreach(cycle IN LISTS cycles)
    list(APPEND problems "folders link each other in a cycle: ${cycle}")
  endforeach()

  # Logic libraries reach no widget library, directly or through the other libraries they link. A
  # logic library reached on the way answers for itself, so each fault is reported where it enters.
  foreach(t IN LISTS targets)
    get_target_property(type ${t} TYPE)
    set(own ${layer_of_target_${t}})
    set(logic_${t} FALSE)
    if(type MATCHES "LIBRARY$"
       AND (t MATCHES "_core$" OR (own GREATER_EQUAL 0 AND own LESS_EQUAL CFG4416_LAST_LOGIC_LAYER)))
      set(logic_${t} TRUE)
    endif()
  endforeach()
  foreach(t IN LISTS targets)
    if(NOT logic_${t})
      continue()
    endif()
    # Breadth-first, keeping the road to each library for the message.
    set(queue ${t})
    set(seen ${t})
    set(road_${t} ${t})
    set(found "")
    while(queue AND NOT found)
      list(POP_FRONT queue current)
      foreach(d IN LISTS links_${current})
        if(d IN_LIST seen)
          continue()
        endif()
        list(APPEND seen ${d})
        set(road_${d} ${road_${current}} ${d})
        if(d MATCHES "${CFG4416_WIDGET_LIBRARY_REGEX}" OR (DEFINED layer_of_target_${d} AND d MATCHES "_ui$"))
          set(found ${d})
          break()
        endif()
        if(DEFINED layer_of_target_${d} AND NOT logic_${d})
          list(APPEND queue ${d})
        endif()
      endforeach()
    endwhile()
    if(found)
      list(JOIN road_${found} " -> " text)
      list(APPEND problems "${t} is logic but reaches a widget library: ${text}")
    endif()
  endforeach()

  if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "The layers are broken:\n  ${text}\n(docs/ARCHITECTURE.md shows which library may use which.)")
  endif()
endfunction()
