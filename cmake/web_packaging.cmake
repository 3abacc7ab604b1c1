# The web release, made by the `package` target (CPack): velqorn-bbq-<version>-web.zip holding the
# page, its script, the program's JavaScript and WebAssembly, the song it fetches (each also
# gzipped, for servers that send precompressed files), the still shared with a link and the show's
# icons and video (unless the video is linked from elsewhere), and nothing else, at the zip's top
# level so it can be unpacked straight onto any static web server.
# VELQORN_PACKAGE_FILE is where it appears.
install(FILES ${VELQORN_PAGE_DIR}/index.html
              ${VELQORN_PAGE_DIR}/index.html.gz
              ${VELQORN_PAGE_DIR}/music.xm
              ${VELQORN_PAGE_DIR}/music.xm.gz
              ${VELQORN_PAGE_DIR}/page.js
              ${VELQORN_PAGE_DIR}/page.js.gz
              ${VELQORN_PAGE_DIR}/share.png
              ${VELQORN_PAGE_ICONS}
              ${VELQORN_PAGE_DIR}/velqorn-bbq.js
              ${VELQORN_PAGE_DIR}/velqorn-bbq.js.gz
              ${VELQORN_PAGE_DIR}/velqorn-bbq.wasm
              ${VELQORN_PAGE_DIR}/velqorn-bbq.wasm.gz
        DESTINATION .)
if(VELQORN_SHOW_VIDEO_FILE)
  install(FILES ${VELQORN_SHOW_VIDEO_FILE} DESTINATION .)
endif()

set(CPACK_PACKAGE_NAME velqorn-bbq)
set(CPACK_PACKAGE_VENDOR velqorn)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME velqorn-bbq-${PROJECT_VERSION}-web)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(VELQORN_PACKAGE_FILE ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
include(CPack)
