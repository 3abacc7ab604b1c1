# The show as a video, offered by the page where the show cannot run live (no WebGL 2, no float
# render target, no Web Audio, or a device too slow to draw it): velqorn-capture of the linux preset
# draws it offscreen (as the web tests use its xm2wav), H.264 + AAC in an MP4 with its index first,
# which every browser engine plays. Included by the web backend's CMakeLists.txt; sets
#   VELQORN_SHOW_VIDEO_URL   the address the page links and plays: the zip's file, or the address
#                            configured below
#   VELQORN_SHOW_VIDEO_FILE  the file the zip carries (empty when the video is elsewhere)
set(VELQORN_CAPTURE ${PROJECT_SOURCE_DIR}/build/linux/velqorn-capture
    CACHE FILEPATH "velqorn-capture of a native build: draws the show's video")
set(VELQORN_SHOW_VIDEO_ADDRESS "" CACHE STRING
    "where the show's video is online (https://host/path/video.mp4): the page links it, the zip carries none")
set(VELQORN_SHOW_VIDEO_SECONDS "" CACHE STRING
    "the video's length in seconds from the start: empty for the whole show (the tests' preset makes a short one)")
set(VELQORN_SHOW_VIDEO_SIZE 640x360 CACHE STRING
    "the video's width x height: a pass takes about 10 minutes at 640x360 on a 2-core software GL")

set(VELQORN_SHOW_VIDEO_FILE "" CACHE INTERNAL "the video the web zip carries")
if(VELQORN_SHOW_VIDEO_ADDRESS)
  if(NOT VELQORN_SHOW_VIDEO_ADDRESS MATCHES "^https?://[^/]")
    message(FATAL_ERROR "VELQORN_SHOW_VIDEO_ADDRESS must begin with http:// or https:// and a host: "
                        "${VELQORN_SHOW_VIDEO_ADDRESS}")
  endif()
  set(VELQORN_SHOW_VIDEO_URL ${VELQORN_SHOW_VIDEO_ADDRESS})
  return()
endif()
if(VELQORN_SHOW_VIDEO_SECONDS AND NOT VELQORN_SHOW_VIDEO_SECONDS MATCHES "^[0-9]+(\\.[0-9]+)?$")
  message(FATAL_ERROR "VELQORN_SHOW_VIDEO_SECONDS must be a number of seconds: ${VELQORN_SHOW_VIDEO_SECONDS}")
endif()

set(VELQORN_SHOW_VIDEO_URL velqorn-bbq.mp4)
set(VELQORN_SHOW_VIDEO_FILE ${VELQORN_PAGE_DIR}/${VELQORN_SHOW_VIDEO_URL} CACHE INTERNAL "the video the web zip carries")
set(video_options --size ${VELQORN_SHOW_VIDEO_SIZE} --fps 30)
if(VELQORN_SHOW_VIDEO_SECONDS)
  list(APPEND video_options --seconds ${VELQORN_SHOW_VIDEO_SECONDS})
endif()
# Remade when the capture tool is (its program carries the show and the song) where the tool was
# there at configure time; where it was not, the build looks for it and says how to make it.
set(capture_dependency)
if(EXISTS ${VELQORN_CAPTURE})
  set(capture_dependency ${VELQORN_CAPTURE})
endif()
add_custom_command(OUTPUT ${VELQORN_SHOW_VIDEO_FILE}
  COMMAND ${CMAKE_COMMAND} -DCAPTURE=${VELQORN_CAPTURE} -DOUT=${VELQORN_SHOW_VIDEO_FILE}
          "-DOPTIONS=${video_options}"
          -P ${PROJECT_SOURCE_DIR}/cmake/make_show_video.cmake
  DEPENDS ${capture_dependency} ${PROJECT_SOURCE_DIR}/cmake/make_show_video.cmake
  USES_TERMINAL VERBATIM)
add_custom_target(show-video ALL DEPENDS ${VELQORN_SHOW_VIDEO_FILE})
