# OpenGL 1.1 and GLU of the Windows system.
target_link_libraries(velqorn_gl INTERFACE opengl32 glu32)
# The system GL header brings in the Windows headers; keep them from defining min and max.
target_compile_definitions(velqorn_gl INTERFACE NOMINMAX WIN32_LEAN_AND_MEAN)
