# The Debian package, made by CPack from the project's install() rules:
# whatever any part of the project installs goes into glyphmint_<version>_<arch>.deb
# (cpack -G DEB in a build folder, or "cmake --build <build> --target package").
# The copyright file is made from LICENSE and examples/ORIGIN.md; before the
# package is made, the manual pages and the changelog in its staging folder
# are compressed as Debian wants (packaging/compress-docs.cmake).

set(GLYPHMINT_PACKAGE_MAINTAINER "the glyphmint authors <glyphmint@users.noreply.example.org>"
    CACHE STRING "Maintainer field of the Debian package")

# /usr/share/doc/glyphmint/copyright in Debian's machine-readable format.
file(READ ${PROJECT_SOURCE_DIR}/LICENSE GLYPHMINT_LICENSE_TEXT)
string(REGEX REPLACE "\n$" "" GLYPHMINT_LICENSE_TEXT "${GLYPHMINT_LICENSE_TEXT}")
# Each line of a licence text is indented; an empty line is written " .".
string(REGEX REPLACE "\n\n" "\n.\n" GLYPHMINT_LICENSE_TEXT "${GLYPHMINT_LICENSE_TEXT}")
string(REGEX REPLACE "\n" "\n " GLYPHMINT_LICENSE_TEXT "${GLYPHMINT_LICENSE_TEXT}")
configure_file(${CMAKE_CURRENT_LIST_DIR}/copyright.in ${PROJECT_BINARY_DIR}/copyright @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(FILES ${CMAKE_CURRENT_LIST_DIR}/changelog DESTINATION ${CMAKE_INSTALL_DOCDIR})

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME glyphmint)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "${GLYPHMINT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${GLYPHMINT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "converter for GDOS bitmap fonts")
# CPack puts the summary on the first line; this is the long description.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "glyphmint reads a monochrome bitmap font laid out as a GDOS font (a header
of 16-bit fields, a table of character offsets and one bitmap in which all
characters stand side by side) and writes the same font in another form: the
binary FNT file, a text form that draws every character in rows of cells for
editing by hand and keeping under version control, or C source for compiling
the font into a program. glyphmint-bridge converts these fonts to and from
BDF, the bitmap font format of X11 and FontForge.")
set(CPACK_PRE_BUILD_SCRIPTS ${CMAKE_CURRENT_LIST_DIR}/compress-docs.cmake)
include(CPack)
