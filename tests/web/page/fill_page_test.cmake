# The page as fill_page.cmake writes it, with and without the page's own address: the dialog's
# lists and the group's link from the offer; og:url and an absolute share
# picture only where the address is known; the video's address where it is online, else the zip's file.
# cmake -DSOURCE=<the project's source> -DWORK=<a scratch folder> -P fill_page_test.cmake
set(page ${SOURCE}/src/platform/web/page)
set(failures "")

function(expect what text pattern)
  string(FIND "${text}" "${pattern}" at)
  if(what MATCHES "^no " AND NOT at EQUAL -1 OR NOT what MATCHES "^no " AND at EQUAL -1)
    set(failures "${failures}\n  ${what}: ${pattern}" PARENT_SCOPE)
  endif()
endfunction()

foreach(address IN ITEMS "" "https://example.org/bbq")
  set(video "")
  if(address)
    set(video "https://cdn.example.org/bbq.mp4")
  endif()
  execute_process(COMMAND ${CMAKE_COMMAND} -DPAGE=${page}/index.html -DOUT=${WORK}/index.html
                          "-DADDRESS=${address}" "-DVIDEO=${video}"
                          "-DWORDS=${CMAKE_COMMAND};-E;echo;<p>the words</p>"
                          "-DOFFER=${CMAKE_COMMAND};-E;cat;${SOURCE}/tests/web/page/offer.json"
                          -P ${page}/fill_page.cmake
                  RESULT_VARIABLE result ERROR_VARIABLE error)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "fill_page.cmake failed: ${error}")
  endif()
  file(READ ${WORK}/index.html built)
  expect("the words" "${built}" "<p>the words</p>")
  expect("the sizes" "${built}" "<option value=\"fit\">the window</option><option value=\"640x360\">640x360</option>")
  expect("the aspects" "${built}" "<option value=\"87381\">4:3</option><option value=\"116508\">16:9</option>")
  expect("the samples" "${built}" "<option value=\"No\">No</option><option value=\"2x\">2x</option>")
  expect("the group's link" "${built}" "id=\"visit\" href=\"https://group.example.org/\"")
  if(address)
    expect("the page's address" "${built}" "<meta property=\"og:url\" content=\"https://example.org/bbq/\">")
    expect("the share picture's address" "${built}" "content=\"https://example.org/bbq/share.png\"")
    expect("the video's address played" "${built}" "src=\"https://cdn.example.org/bbq.mp4\"")
    expect("the video's address linked" "${built}" "href=\"https://cdn.example.org/bbq.mp4\"")
    expect("no zip's video" "${built}" "velqorn-bbq.mp4")
  else()
    expect("no page's address" "${built}" "og:url")
    expect("the share picture beside the page" "${built}" "content=\"share.png\"")
    expect("the zip's video" "${built}" "src=\"velqorn-bbq.mp4\"")
  endif()
endforeach()
if(failures)
  message(FATAL_ERROR "The built page lacks${failures}")
endif()
