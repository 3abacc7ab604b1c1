# The web build with Debian's emscripten: WebAssembly and JavaScript for a browser with WebGL 2.
include(/usr/share/emscripten/cmake/Modules/Platform/Emscripten.cmake)

# emcc's JavaScript optimizer runs at link time and finds Debian's acorn only through NODE_PATH;
# setting it for every link lets the build work however it is started.
set(CMAKE_CXX_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
set(CMAKE_C_LINKER_LAUNCHER ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
