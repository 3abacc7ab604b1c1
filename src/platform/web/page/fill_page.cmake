# Writes the page: index.html with the invitation's words in place of its marker, and the share
# picture's address made absolute when the page's own address is known.
# -DPAGE=<index.html> -DOUT=<the built page> -DWORDS=<the command that writes the words>
# -DMODULES=<the script's modules> [-DADDRESS=<the page's public address, http(s)://...>]
execute_process(COMMAND ${WORDS} OUTPUT_VARIABLE words COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PAGE} page)
string(REPLACE "<!-- the invitation's words -->" "${words}" page "${page}")
# Every module is asked for from the head at once, not one import after another.
set(preloads "")
foreach(module IN LISTS MODULES)
  if(NOT module STREQUAL "main.js")
    string(APPEND preloads "<link rel=\"modulepreload\" href=\"${module}\">\n")
  endif()
endforeach()
string(REPLACE "<!-- the script's modules -->\n" "${preloads}" page "${page}")
if(ADDRESS)
  set(address "${ADDRESS}")
  if(NOT address MATCHES "/$")
    string(APPEND address "/")
  endif()
  # Link previews fetch the picture by its absolute address; most resolve no relative one.
  string(REPLACE "content=\"share.png\"" "content=\"${address}share.png\"" page "${page}")
endif()
file(WRITE ${OUT} "${page}")
