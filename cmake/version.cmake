# The version and its date, set in one place: the newest entry of CHANGELOG.md,
# "## VERSION - YYYY-MM-DD", names both. CMakeLists.txt includes this before project(), which
# takes PACKET_FILTER_VERSION; the date is the manual page's, and the Debian changelog is made
# from the same file. Run as a script, `cmake -P cmake/version.cmake` prints the version, for
# packaging/release.sh.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/../CHANGELOG.md newest_entry REGEX "^## " LIMIT_COUNT 1)
if(NOT newest_entry MATCHES "^## ([0-9]+\\.[0-9]+\\.[0-9]+) - ([0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9])$")
  message(FATAL_ERROR "CHANGELOG.md must begin its entries with a heading '## VERSION - "
                      "YYYY-MM-DD', VERSION as MAJOR.MINOR.PATCH, newest first; its first heading "
                      "is '${newest_entry}'")
endif()
set(PACKET_FILTER_VERSION ${CMAKE_MATCH_1})
set(PACKET_FILTER_DATE ${CMAKE_MATCH_2})
if(CMAKE_SCRIPT_MODE_FILE STREQUAL CMAKE_CURRENT_LIST_FILE)
  execute_process(COMMAND ${CMAKE_COMMAND} -E echo ${PACKET_FILTER_VERSION})
endif()
