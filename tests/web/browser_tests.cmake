# The page in headless Chromium (SwiftShader), driven over WebDriver by python3 and chromedriver.
# The sound test compares with xm2wav of the linux preset, which ./test builds first.
set(VELQORN_XM2WAV ${PROJECT_SOURCE_DIR}/build/linux/tools/xm2wav/xm2wav
    CACHE FILEPATH "xm2wav of a native build: the song the browser must be handed")
set(web_tests ${CMAKE_CURRENT_SOURCE_DIR})

velqorn_add_script_test(web_show_e2e LABELS web TIMEOUT 240
  COMMAND python3 ${web_tests}/show_e2e.py --zip ${VELQORN_PACKAGE_FILE} --xm2wav ${VELQORN_XM2WAV}
          --xm ${PROJECT_SOURCE_DIR}/data/music.xm)

velqorn_add_script_test(web_golden_frames LABELS web TIMEOUT 600
  COMMAND python3 ${web_tests}/golden_frames.py --page ${VELQORN_PAGE_DIR}
          --golden ${PROJECT_SOURCE_DIR}/tests/app/golden --moments ${PROJECT_SOURCE_DIR}/tests/app/offline_show_test.cpp)

velqorn_add_script_test(web_missing_webgl LABELS web TIMEOUT 120
  COMMAND python3 ${web_tests}/missing_webgl.py --page ${VELQORN_PAGE_DIR})
