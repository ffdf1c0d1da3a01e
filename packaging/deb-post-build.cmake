# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS, with CPACK_PACKAGE_FILES
# set to them): each .deb is made into the one Debian's own tools would (packaging/deb-control.sh).
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND sh ${CPACK_PACKET_FILTER_SOURCE_DIR}/packaging/deb-control.sh
                            ${package} ${CPACK_PACKET_FILTER_LINK_MAP}
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
