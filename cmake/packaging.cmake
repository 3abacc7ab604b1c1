# The release packages, made by the `package` target (CPack):
#   win32 preset: velqorn-bbq-<version>-win32.zip with the exe, the info file and a screenshot
#   linux preset: velqorn-bbq_<version>_amd64.deb with the show, the tools, a desktop entry,
#                 icons, manual pages, the copyright file and the changelog
# Included after the programs, so that every program target exists when the install rules ask
# for it. VELQORN_PACKAGE_FILE is where this build's package appears.

set(packaging_dir ${PROJECT_SOURCE_DIR}/packaging)
set(packaging_out ${PROJECT_BINARY_DIR}/packaging)
set(show_still ${VELQORN_SHOW_STILL})

set(CPACK_PACKAGE_NAME velqorn-bbq)
set(CPACK_PACKAGE_VENDOR velqorn)
set(CPACK_PACKAGE_CONTACT "velqorn <bbq@velqorn.example.org>")
set(CPACK_PACKAGE_HOMEPAGE_URL https://velqorn.example.org/)
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "real-time invitation demo with tracker music, glass cubes and water")
set(CPACK_STRIP_FILES ON)

if(VELQORN_HAVE_WIN32)
  # A demo group's zip: everything in one folder, the info file with the line ends of its home.
  configure_file(${packaging_dir}/velqorn-bbq.nfo.in ${packaging_out}/velqorn-bbq.nfo @ONLY NEWLINE_STYLE CRLF)
  install(TARGETS velqorn-bbq RUNTIME DESTINATION .)
  install(FILES ${packaging_out}/velqorn-bbq.nfo DESTINATION .)
  install(FILES ${show_still} DESTINATION . RENAME screenshot.png)

  set(CPACK_GENERATOR ZIP)
  set(CPACK_PACKAGE_FILE_NAME velqorn-bbq-${PROJECT_VERSION}-win32)
  set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY ON)
  set(VELQORN_PACKAGE_FILE ${PROJECT_BINARY_DIR}/${CPACK_PACKAGE_FILE_NAME}.zip)
else()
  find_program(GZIP_PROGRAM gzip REQUIRED)
  find_program(CONVERT_PROGRAM convert REQUIRED)

  # Manual pages and the changelog carry the project's version; Debian wants them compressed,
  # without a time stamp, so the package is the same from one build to the next.
  set(compressed_files)
  foreach(page velqorn-bbq.6 xm2wav.1 jpeg2pnm.1 velqorn-capture.1)
    configure_file(${packaging_dir}/man/${page}.in ${packaging_out}/${page} @ONLY)
    list(APPEND compressed_files ${page})
  endforeach()
  configure_file(${packaging_dir}/changelog.in ${packaging_out}/changelog @ONLY)
  list(APPEND compressed_files changelog)

  set(packaging_outputs)
  foreach(file IN LISTS compressed_files)
    add_custom_command(OUTPUT ${packaging_out}/${file}.gz
      COMMAND ${GZIP_PROGRAM} -9nc ${file} > ${file}.gz
      DEPENDS ${packaging_out}/${file}
      WORKING_DIRECTORY ${packaging_out} VERBATIM)
    list(APPEND packaging_outputs ${packaging_out}/${file}.gz)
  endforeach()

  # The menu icon: a square cut from the still (the cube in front), in the two sizes the
  # desktops ask for. Made from the committed still, so it follows when the still is remade.
  set(icon_crop ${VELQORN_ICON_CROP})
  foreach(size 256 48)
    set(icon ${packaging_out}/icons/${size}x${size}/velqorn-bbq.png)
    add_custom_command(OUTPUT ${icon}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${packaging_out}/icons/${size}x${size}
      COMMAND ${CONVERT_PROGRAM} ${show_still} -crop ${icon_crop} +repage -resize ${size}x${size}!
              -strip -define png:exclude-chunk=date,time ${icon}
      DEPENDS ${show_still} VERBATIM)
    list(APPEND packaging_outputs ${icon})
    install(FILES ${icon} DESTINATION share/icons/hicolor/${size}x${size}/apps)
  endforeach()
  add_custom_target(package_files ALL DEPENDS ${packaging_outputs})

  install(TARGETS velqorn-bbq RUNTIME DESTINATION games)
  install(TARGETS xm2wav jpeg2pnm RUNTIME DESTINATION bin)
  install(FILES ${packaging_out}/velqorn-bbq.6.gz DESTINATION share/man/man6)
  install(FILES ${packaging_out}/xm2wav.1.gz ${packaging_out}/jpeg2pnm.1.gz DESTINATION share/man/man1)
  # The capture tool is built only where its libraries are.
  if(TARGET velqorn-capture)
    install(TARGETS velqorn-capture RUNTIME DESTINATION bin)
    install(FILES ${packaging_out}/velqorn-capture.1.gz DESTINATION share/man/man1)
  endif()
  install(FILES ${packaging_dir}/velqorn-bbq.desktop DESTINATION share/applications)
  install(FILES ${packaging_dir}/copyright ${packaging_out}/changelog.gz DESTINATION share/doc/velqorn-bbq)

  execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE deb_architecture
                  OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  set(CPACK_GENERATOR DEB)
  set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE ${deb_architecture})
  set(CPACK_DEBIAN_FILE_NAME velqorn-bbq_${PROJECT_VERSION}_${deb_architecture}.deb)
  set(VELQORN_PACKAGE_FILE ${PROJECT_BINARY_DIR}/${CPACK_DEBIAN_FILE_NAME})
  set(CPACK_DEBIAN_PACKAGE_SECTION games)
  set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
  set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "An invitation to a barbecue, made the way demo groups make them: tracker\n"
    "music played by its own XM player, four glowing refractive glass cubes on a\n"
    "reflecting floor that flash with the notes, the whole picture rippled by a\n"
    "water simulation on the GPU, and the invitation flying in letter by letter.\n"
    "It needs OpenGL 2 with the multitexture, shader object, float texture and\n"
    "framebuffer object extensions.\n"
    ".\n"
    "The tools beside it: xm2wav renders an XM module through the show's player,\n"
    "jpeg2pnm decodes a JPEG with its decoder, and velqorn-capture renders the\n"
    "show to a video file or stills without a display.")
  string(REPLACE ";" "" CPACK_DEBIAN_PACKAGE_DESCRIPTION "${CPACK_DEBIAN_PACKAGE_DESCRIPTION}")
  # Dependencies follow from the libraries the programs link, as dpkg-shlibdeps finds them.
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
  # On Wayland the show's window gets its title bar and close box from libdecor's plugin, which
  # SDL loads at run time, so the library scan does not find it.
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libdecor-0-plugin-1-cairo")
  set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
endif()

include(CPack)
