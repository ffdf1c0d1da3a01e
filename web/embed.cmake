# Writes OUTPUT, a script that sets the JavaScript variable NAME to the text of FILES (a list,
# joined by line feeds) as a string, after the comment line ABOUT; with APPEND set, adds the
# variable to OUTPUT instead.
#   cmake -DNAME=VARIABLE -DFILES=FILE[;FILE...] -DOUTPUT=FILE (-DABOUT=TEXT | -DAPPEND=ON)
#         -P embed.cmake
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
file(APPEND ${OUTPUT} "var ${NAME} = \"${text}\";\n")
