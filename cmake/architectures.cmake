# Reads the table of architectures, cmake/architectures.txt (see there), for CMake.

# packet_filter_architecture(NAME|PROCESSOR VALUE OUT_VAR...): sets OUT_VAR... to the columns
# after the first of the line whose Debian name (NAME) or processor (PROCESSOR) is VALUE, with
# "-" as empty; to empty when no line is.
function(packet_filter_architecture key value)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt lines REGEX "^[^#]")
  set(found)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(GET fields 0 name)
    list(GET fields 3 processor)
    if((key STREQUAL NAME AND name STREQUAL value) OR
       (key STREQUAL PROCESSOR AND processor STREQUAL value))
      set(found ${fields})
      break()
    endif()
  endforeach()
  set(column 1)
  foreach(out IN LISTS ARGN)
    set(field "")
    if(found)
      list(GET found ${column} field)
      if(field STREQUAL "-")
        set(field "")
      endif()
    endif()
    set(${out} "${field}" PARENT_SCOPE)
    math(EXPR column "${column} + 1")
  endforeach()
endfunction()

# packet_filter_architecture_names(OUT_VAR): the Debian names of the table, as a list.
function(packet_filter_architecture_names out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt lines REGEX "^[^#]")
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ ]+" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
