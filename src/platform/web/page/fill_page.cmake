# Writes the page: index.html with the invitation's words in place of its marker, the dialog's
# lists and the group's address from the program's offer, and the share picture's address made
# absolute when the page's own address is known.
# -DPAGE=<index.html> -DOUT=<the built page> -DWORDS=<the command that writes the words>
# -DOFFER=<the command that writes the offer> [-DADDRESS=<the page's public address, http(s)://...>]
# [-DVIDEO=<the show's video, where it is not the page's own velqorn-bbq.mp4>]
execute_process(COMMAND ${WORDS} OUTPUT_VARIABLE words COMMAND_ERROR_IS_FATAL ANY)
execute_process(COMMAND ${OFFER} OUTPUT_VARIABLE offer COMMAND_ERROR_IS_FATAL ANY)
file(READ ${PAGE} page)

# Puts `replacement` in the page where `marker` is: a marker the page no longer has is an error.
function(fill marker replacement)
  string(FIND "${page}" "${marker}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${PAGE} has no ${marker}")
  endif()
  string(REPLACE "${marker}" "${replacement}" page "${page}")
  set(page "${page}" PARENT_SCOPE)
endfunction()

fill("<!-- the invitation's words -->" "${words}")

# <option>s for each entry of the offer's list `key`, valued as the page's script values them.
function(offer_options key out)
  string(JSON count LENGTH "${offer}" ${key})
  math(EXPR last "${count} - 1")
  set(options "")
  foreach(index RANGE ${last})
    string(JSON type TYPE "${offer}" ${key} ${index})
    if(type STREQUAL "STRING")
      string(JSON text GET "${offer}" ${key} ${index})
      set(value "${text}")
    else()
      string(JSON text GET "${offer}" ${key} ${index} text)
      if(key STREQUAL "sizes")
        string(JSON width GET "${offer}" ${key} ${index} width)
        string(JSON height GET "${offer}" ${key} ${index} height)
        set(value "${width}x${height}")
      else()
        string(JSON value GET "${offer}" ${key} ${index} value)
      endif()
    endif()
    string(APPEND options "<option value=\"${value}\">${text}</option>")
  endforeach()
  set(${out} "${options}" PARENT_SCOPE)
endfunction()
offer_options(sizes sizes)
offer_options(aspects aspects)
offer_options(samples samples)
fill("<option value=\"fit\">the window</option></select>" "<option value=\"fit\">the window</option>${sizes}</select>")
fill("<select id=\"aspect\"></select>" "<select id=\"aspect\">${aspects}</select>")
fill("<select id=\"samples\"></select>" "<select id=\"samples\">${samples}</select>")
string(JSON group GET "${offer}" address)
fill("id=\"visit\" href=\"#\"" "id=\"visit\" href=\"${group}\"")
if(ADDRESS)
  set(address "${ADDRESS}")
  if(NOT address MATCHES "/$")
    string(APPEND address "/")
  endif()
  # Link previews fetch the picture by its absolute address; most resolve no relative one.
  fill("content=\"share.png\"" "content=\"${address}share.png\"")
  # A preview's link goes to the page's own address, whatever address it was shared under.
  fill("<meta property=\"og:type\" content=\"website\">"
       "<meta property=\"og:type\" content=\"website\">\n<meta property=\"og:url\" content=\"${address}\">")
endif()
if(VIDEO)
  # The video the page offers where the show cannot run live: the page's markup names its own file.
  fill("\"velqorn-bbq.mp4\"" "\"${VIDEO}\"")
endif()
file(WRITE ${OUT} "${page}")
