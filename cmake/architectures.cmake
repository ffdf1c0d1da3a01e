# Reads the table of architectures, cmake/architectures.txt (see there), for CMake: its first line
# that is not a comment names the columns.

# packet_filter_architecture(COLUMN VALUE): for the line of the table whose column COLUMN holds
# VALUE, sets arch_NAME in the caller's scope to its column NAME, for every column of the table,
# with "-" as empty; sets each to empty when no line does.
function(packet_filter_architecture key value)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt lines REGEX "^[^#]")
  list(POP_FRONT lines header)
  string(REGEX MATCHALL "[^ ]+" columns "${header}")
  list(FIND columns "${key}" key_column)
  if(key_column LESS 0)
    message(FATAL_ERROR "cmake/architectures.txt has no column '${key}'; it has: ${columns}")
  endif()
  set(found)
  foreach(line IN LISTS lines)
    string(REGEX MATCHALL "[^ ]+" fields "${line}")
    list(GET fields ${key_column} field)
    if(field STREQUAL value)
      set(found ${fields})
      break()
    endif()
  endforeach()
  set(column 0)
  foreach(name IN LISTS columns)
    set(field "")
    if(found)
      list(GET found ${column} field)
      if(field STREQUAL "-")
        set(field "")
      endif()
    endif()
    set(arch_${name} "${field}" PARENT_SCOPE)
    math(EXPR column "${column} + 1")
  endforeach()
endfunction()

# packet_filter_architecture_names(OUT_VAR): the first column of the table, dpkg's names, as a
# list.
function(packet_filter_architecture_names out)
  file(STRINGS ${CMAKE_CURRENT_FUNCTION_LIST_DIR}/architectures.txt lines REGEX "^[^#]")
  list(POP_FRONT lines)
  set(names)
  foreach(line IN LISTS lines)
    string(REGEX MATCH "^[^ ]+" name "${line}")
    list(APPEND names ${name})
  endforeach()
  set(${out} "${names}" PARENT_SCOPE)
endfunction()
