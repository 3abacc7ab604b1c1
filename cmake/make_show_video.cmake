# Draws the show's video with velqorn-capture into a file beside OUT, and puts it in OUT's place
# only once it is complete: an interrupted capture keeps what it drew, which must not pass for the
# whole video.
# -DCAPTURE=<velqorn-capture> -DOUT=<video.mp4> -DOPTIONS=<its options, a list>
if(NOT EXISTS ${CAPTURE})
  message(FATAL_ERROR "The show's video is drawn by velqorn-capture, which is not at ${CAPTURE}: build it with "
                      "`cmake --preset linux && cmake --build --preset linux --target velqorn-capture`, "
                      "or set VELQORN_CAPTURE, or VELQORN_SHOW_VIDEO_ADDRESS to link a video made elsewhere.")
endif()
get_filename_component(folder ${OUT} DIRECTORY)
set(partial ${folder}/partial-video.mp4)
# It draws offscreen: a display in the environment is neither needed nor used.
execute_process(COMMAND ${CAPTURE} ${OPTIONS} ${partial} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${partial})
  message(FATAL_ERROR "velqorn-capture could not draw the show's video (exit code ${result})")
endif()
file(RENAME ${partial} ${OUT})
