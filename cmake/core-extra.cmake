# The core draws the 3D view and the GL surface with OpenGL; EGL gives the harness, the tests
# and the benchmarks a context without a window.
set(OpenGL_GL_PREFERENCE GLVND)
find_package(OpenGL REQUIRED COMPONENTS OpenGL EGL)
target_link_libraries(suisen_core PUBLIC OpenGL::GL OpenGL::EGL)
