# Writes the README that is installed beside the programs: README.md as a
# reader of the installed copy needs it, with the programs called by name,
# the example output written to the current folder, no sections about
# building from the source tree, and links only to documents installed with it.
#
# cmake -DSOURCE=README.md -DDESTINATION=FILE -DDOCDIR=DIR -P installed-readme.cmake
foreach(variable SOURCE DESTINATION DOCDIR)
  if(NOT DEFINED ${variable})
    message(FATAL_ERROR "installed-readme: ${variable} is not set")
  endif()
endforeach()
file(READ ${SOURCE} text)

# section_bounds(NAME START END): where "## NAME" starts and where the next
# section starts (or the text ends).
function(section_bounds name start_var end_var)
  string(FIND "${text}" "\n## ${name}\n" start)
  if(start EQUAL -1)
    message(FATAL_ERROR "installed-readme: ${SOURCE} has no section \"${name}\"")
  endif()
  math(EXPR start "${start} + 1")
  string(SUBSTRING "${text}" ${start} -1 rest)
  string(FIND "${rest}" "\n## " next)
  if(next EQUAL -1)
    string(LENGTH "${text}" end)
  else()
    math(EXPR end "${start} + ${next} + 1")
  endif()
  set(${start_var} ${start} PARENT_SCOPE)
  set(${end_var} ${end} PARENT_SCOPE)
endfunction()

# replace_section(NAME BODY): the section's text after its heading becomes
# BODY; an empty BODY drops the section, heading and all.
function(replace_section name body)
  section_bounds("${name}" start end)
  string(SUBSTRING "${text}" 0 ${start} head)
  string(SUBSTRING "${text}" ${end} -1 tail)
  if(body STREQUAL "")
    set(text "${head}${tail}" PARENT_SCOPE)
  else()
    set(text "${head}## ${name}\n\n${body}\n${tail}" PARENT_SCOPE)
  endif()
endfunction()

foreach(section "Quick start" "In the browser: the page" "Benchmarks and fuzzers" "Building"
                "Installing" "Debian package" "Windows")
  replace_section("${section}" "")
endforeach()
replace_section("Documentation" "\
- `man glyphmint` and `man glyphmint-bridge` — the manual pages.
- [text-format.md](text-format.md) — the text font format, for editing fonts
  by hand.
- [charsets.md](charsets.md) — the character sets of `--charset` and the form
  of a table of one's own.
- [x11-names.md](x11-names.md) — font names and sizes between GDOS and X11.
- [limits.md](limits.md) — the limits of a run, far above any real font.
- [examples/ORIGIN.md](examples/ORIGIN.md) — where the example fonts come from
  and how they were made.
")
replace_section("Licence" "\
glyphmint is free software under the MIT licence: see [copyright](copyright).
The example fonts in `examples/` are not covered by it; they are public domain,
as their origin says ([examples/ORIGIN.md](examples/ORIGIN.md)).
")

# The examples are run in a folder of the reader's own.
section_bounds("Examples" start end)
string(SUBSTRING "${text}" ${start} -1 rest)
string(FIND "${rest}" "\n\n" after_heading)
math(EXPR at "${start} + ${after_heading} + 2")
string(SUBSTRING "${text}" 0 ${at} head)
string(SUBSTRING "${text}" ${at} -1 tail)
set(text "${head}\
The commands below are run in a folder of your own that holds a copy of the
example fonts, made with `cp -r ${DOCDIR}/examples .`.

${tail}")

string(REPLACE "./build/bridge/glyphmint-bridge" "glyphmint-bridge" text "${text}")
string(REPLACE "./build/glyphmint" "glyphmint" text "${text}")
string(REPLACE " build/" " " text "${text}")
string(REPLACE "](docs/text-format.md)" "](text-format.md)" text "${text}")
# The other documents the README names are installed beside it.
string(REGEX REPLACE "`docs/(charsets|x11-names|limits)\\.md`" "[\\1.md](\\1.md)" text "${text}")
# The pictures of the example fonts are installed beside the README, and a
# reader makes them again in the current folder.
string(REGEX REPLACE "\\]\\(docs/([a-z0-9-]+\\.png)\\)" "](\\1)" text "${text}")
string(REGEX REPLACE "-o docs/([a-z0-9-]+\\.png)" "-o \\1" text "${text}")
string(REPLACE "[docs/text-format.md]" "[text-format.md]" text "${text}")
string(REGEX REPLACE "\\[docs/([a-z-]+)\\.1\\]\\(docs/[a-z-]+\\.1\\)" "`\\1(1)` (`man \\1`)"
       text "${text}")

foreach(leftover "./build" "](docs/" "`docs/" "](LICENSE)" "../shared/fonts")
  string(FIND "${text}" "${leftover}" found)
  if(NOT found EQUAL -1)
    message(FATAL_ERROR "installed-readme: \"${leftover}\" is left in the installed README")
  endif()
endforeach()
file(WRITE ${DESTINATION} "${text}")
