# Writes OUTPUT, a script that holds the text of FILES (a list, joined by line feeds) as a
# string, after the comment line ABOUT: as its export NAME where FORM is "module", else as the
# global variable NAME; with APPEND set, adds the string to OUTPUT instead.
#   cmake -DNAME=NAME -DFILES=FILE[;FILE...] -DFORM=module|script -DOUTPUT=FILE
#         (-DABOUT=TEXT | -DAPPEND=ON) -P embed.cmake
set(text "")
set(first ON)
foreach(file IN LISTS FILES)
  file(READ ${file} part)
  if(NOT first)
    string(APPEND text "\n")
  endif()
  string(APPEND text "${part}")
  set(first OFF)
endforeach()
# Escaped for a string in double quotes: the backslash first, then what ends or breaks the string.
string(REPLACE "\\" "\\\\" text "${text}")
string(REPLACE "\"" "\\\"" text "${text}")
string(REPLACE "\r" "\\r" text "${text}")
string(REPLACE "\n" "\\n" text "${text}")
if(NOT APPEND)
  file(WRITE ${OUTPUT} "// ${ABOUT}\n")
endif()
if(FORM STREQUAL module)
  file(APPEND ${OUTPUT} "export const ${NAME} = \"${text}\";\n")
else()
  file(APPEND ${OUTPUT} "var ${NAME} = \"${text}\";\n")
endif()
