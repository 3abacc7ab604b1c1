# Emscripten's headers declare OpenGL 1.1 and GLU; the web backend implements the part the show
# calls on WebGL 2 (platform_web_gl, made in gl/).
target_link_libraries(velqorn_gl INTERFACE platform_web_gl)
