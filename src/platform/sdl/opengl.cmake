# OpenGL 1.1 and GLU of the system's driver, through the legacy library names.
set(OpenGL_GL_PREFERENCE LEGACY)
find_package(OpenGL REQUIRED)
target_link_libraries(velqorn_gl INTERFACE OpenGL::GL OpenGL::GLU)
