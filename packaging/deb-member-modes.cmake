# Run by CPack after it has made the packages (CPACK_POST_BUILD_SCRIPTS, with CPACK_PACKAGE_FILES
# set to them). CPack gives the three members of a .deb's ar archive (debian-binary,
# control.tar.gz, data.tar.gz) the modes of the files it made them from, which follow the umask
# of whoever packages; dpkg-deb writes them as 0644, and so does this, in place. An ar member's
# 60-byte header holds its mode in octal at bytes 40 to 47 and its size at bytes 48 to 57; the
# member's data follows, padded to an even length.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(NOT package MATCHES "\\.deb$")
    continue()
  endif()
  file(SIZE "${package}" size)
  set(offset 8)  # after the archive's signature, "!<arch>\n"
  while(offset LESS size)
    file(READ "${package}" header OFFSET ${offset} LIMIT 60)
    string(SUBSTRING "${header}" 48 10 member_size)
    string(STRIP "${member_size}" member_size)
    math(EXPR mode_at "${offset} + 40")
    execute_process(
      COMMAND sh -c "printf '100644  ' | dd of=\"$0\" bs=1 seek=\"$1\" conv=notrunc status=none"
              "${package}" ${mode_at}
      COMMAND_ERROR_IS_FATAL ANY)
    math(EXPR offset "${offset} + 60 + ${member_size} + ${member_size} % 2")
  endwhile()
endforeach()
