# Turns every file under a folder into a byte array compiled into a static library.
# Each file becomes `embedded::<path with punctuation as _>` (see embedded/data.h in the build tree);
# its bytes are followed by one zero that `size` does not count, so texts can be used as C strings.

set(VELQORN_EMBED_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/embed_file.cmake)

function(velqorn_embed_directory target folder)
  file(GLOB_RECURSE files CONFIGURE_DEPENDS RELATIVE ${folder} ${folder}/*)
  list(SORT files)
  set(out_dir ${CMAKE_BINARY_DIR}/embedded)
  set(declarations "")
  set(sources "")
  foreach(rel IN LISTS files)
    if(rel MATCHES "(^|/)(README|CMakeLists)")
      continue()
    endif()
    string(MAKE_C_IDENTIFIER ${rel} symbol)
    set(source ${out_dir}/${symbol}.cpp)
    add_custom_command(
      OUTPUT ${source}
      COMMAND ${CMAKE_COMMAND} -DINPUT=${folder}/${rel} -DOUTPUT=${source} -DSYMBOL=${symbol}
              -P ${VELQORN_EMBED_SCRIPT}
      DEPENDS ${folder}/${rel} ${VELQORN_EMBED_SCRIPT}
      COMMENT "Embedding ${rel}")
    list(APPEND sources ${source})
    string(APPEND declarations "extern const Blob ${symbol};  // ${rel}\n")
  endforeach()
  file(CONFIGURE OUTPUT ${out_dir}/include/embedded/data.h CONTENT
"#pragma once
// Generated from the files under data/; do not edit.
#include <cstddef>

namespace embedded {

struct Blob {
    const unsigned char* bytes;
    std::size_t size;  // without the terminating zero
    const char* text() const { return reinterpret_cast<const char*>(bytes); }
};

${declarations}
}  // namespace embedded
")
  add_library(${target} STATIC ${sources})
  target_include_directories(${target} PUBLIC ${out_dir}/include)
endfunction()
