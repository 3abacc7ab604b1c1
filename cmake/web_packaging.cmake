# The web release, made by the `package` target (CPack): velqorn-bbq-<version>-web.zip holding the
# page, the program's JavaScript and its WebAssembly, and nothing else, at the zip's top level so
# it can be unpacked straight onto any static web server. VELQORN_PACKAGE_FILE is where it appears.
install(FILES ${PROJECT_SOURCE_DIR}/src/platform/web/page/index.html
              ${VELQORN_PAGE_DIR}/velqorn-bbq.js
              ${VELQORN_PAGE_DIR}/velqorn-bbq.wasm
        DESTINATION .)

set(CPACK_PACKAGE_NAME velqorn-bbq)
set(CPACK_PACKAGE_VENDOR velqorn)
set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME velqorn-bbq-${PROJECT_VERSION}-web)
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(VELQORN_PACKAGE_FILE ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
include(CPack)
