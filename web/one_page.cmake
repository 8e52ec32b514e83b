# Makes the one-file page: TEMPLATE with its stylesheet link replaced by
# STYLE in a <style> element and its two script tags by CONVERTER and SCRIPT
# in <script> elements, written to OUTPUT. A tag that is not found, or a
# part that is empty, stops the build.
foreach(part TEMPLATE STYLE CONVERTER SCRIPT OUTPUT)
  if(NOT DEFINED ${part})
    message(FATAL_ERROR "one_page.cmake: -D${part}=... is needed")
  endif()
endforeach()
file(READ "${TEMPLATE}" page)

function(put_in tag file element)
  file(READ "${file}" content)
  if(content STREQUAL "")
    message(FATAL_ERROR "one_page.cmake: ${file} is empty")
  endif()
  # Nothing inside may end the element early.
  string(REPLACE "</${element}" "<\\/${element}" content "${content}")
  string(FIND "${page}" "${tag}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "one_page.cmake: ${TEMPLATE} has no ${tag}")
  endif()
  string(REPLACE "${tag}" "<${element}>\n${content}\n</${element}>" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

put_in("<link rel=\"stylesheet\" href=\"glyphmint-page.css\">" "${STYLE}" style)
put_in("<script src=\"glyphmint-converter.js\"></script>" "${CONVERTER}" script)
put_in("<script src=\"glyphmint-page.js\"></script>" "${SCRIPT}" script)
file(WRITE "${OUTPUT}.part" "${page}")
file(RENAME "${OUTPUT}.part" "${OUTPUT}")
