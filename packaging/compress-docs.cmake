# Run by CPack in the package's staging folder before the package is made:
# every manual page and the changelog are compressed with gzip -9n, as
# Debian's policy (and lintian) want them.
find_program(GZIP gzip REQUIRED)
file(GLOB_RECURSE pages ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/man/*
                        ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/man/*)
file(GLOB_RECURSE changelogs ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/*/share/doc/*/changelog
                             ${CPACK_TEMPORARY_INSTALL_DIRECTORY}/share/doc/*/changelog)
foreach(file IN LISTS pages changelogs)
  if(NOT file MATCHES "\\.gz$")
    execute_process(COMMAND ${GZIP} -9nf ${file} COMMAND_ERROR_IS_FATAL ANY)
  endif()
endforeach()
