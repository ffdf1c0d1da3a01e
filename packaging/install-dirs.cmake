# Run twice by the install, around its rules (see CMakeLists.txt), with PACKET_FILTER_DIRS set to
# the directories that the rules install into, relative to the prefix, and
# PACKET_FILTER_DIRECTORY_MODE to their mode. The second run gives them that mode (0755), which
# would otherwise come from the umask of whoever installs: a new directory gets the default
# permissions less the umask. Into a staging tree (DESTDIR set, as CPack and
# packagers install) that is every one of them. Into a live prefix it is only those the install
# makes, which the first run notes; the ones that were there before are left alone.
set(packet_filter_root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
if(NOT DEFINED packet_filter_new_dirs)
  set(packet_filter_new_dirs "")
  foreach(dir IN LISTS PACKET_FILTER_DIRS)
    if(NOT "$ENV{DESTDIR}" STREQUAL "" OR NOT IS_DIRECTORY "${packet_filter_root}/${dir}")
      list(APPEND packet_filter_new_dirs "${dir}")
    endif()
  endforeach()
else()
  foreach(dir IN LISTS packet_filter_new_dirs)
    if(IS_DIRECTORY "${packet_filter_root}/${dir}")
      file(CHMOD "${packet_filter_root}/${dir}" DIRECTORY_PERMISSIONS
           ${PACKET_FILTER_DIRECTORY_MODE})
    endif()
  endforeach()
  unset(packet_filter_new_dirs)
endif()
