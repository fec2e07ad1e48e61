# The Debian package, made from the Release tree with `cpack -G DEB` (scripts/package).
# It holds everything the tree's install rules install (the program, the skin author's
# tool, the browser module, the menu entry with its icons) and what this file adds: the
# AppStream metainfo, the manual pages, the skin format reference and the documents a
# Debian package carries.
# Dependencies come from the binaries (dpkg-shlibdeps).
include(GNUInstallDirs)

set(package_name fitscout)
set(package_src ${CMAKE_SOURCE_DIR}/res/package)
set(package_docdir ${CMAKE_INSTALL_DATADIR}/doc/${package_name})

install(FILES ${package_src}/example.norvale.fitscout.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/skin-format.md
              ${package_src}/copyright
        DESTINATION ${package_docdir})

# Debian keeps the changelog and manual pages compressed, without a time stamp.
set(compressed_dir ${CMAKE_BINARY_DIR}/package)
set(compressed)
foreach(pair "changelog:changelog.gz" "fitscout.1:fitscout.1.gz"
             "fitscout-skin.1:fitscout-skin.1.gz")
  string(REPLACE ":" ";" pair "${pair}")
  list(GET pair 0 source)
  list(GET pair 1 target)
  add_custom_command(OUTPUT ${compressed_dir}/${target}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${compressed_dir}
    COMMAND gzip -9n -c ${package_src}/${source} > ${compressed_dir}/${target}
    DEPENDS ${package_src}/${source}
    VERBATIM)
  list(APPEND compressed ${compressed_dir}/${target})
endforeach()
add_custom_target(package_documents ALL DEPENDS ${compressed})
install(FILES ${compressed_dir}/changelog.gz DESTINATION ${package_docdir})
install(FILES ${compressed_dir}/fitscout.1.gz ${compressed_dir}/fitscout-skin.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${package_name})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_VENDOR Norvale)
set(CPACK_PACKAGE_CONTACT "Norvale <support@norvale.example>")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Norvale <support@norvale.example>")
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://www.norvale.example)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's window system plugins are loaded at run time, where the library scan cannot see
# them: X11 and Wayland.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
# The skin's texts are measured to fit in these fonts ("Arial" is Liberation Sans here).
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-liberation, fonts-wqy-microhei | fonts-noto-cjk")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "finds the partner applications that suit a PC's graphics hardware")
# CPack puts the summary first.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Norvale Fitscout shows the owner of a PC which of four partner applications
(PlayNook, Hand Wave, Wink Pass, Beam Share) suit the PC's graphics hardware,
and leads them to the download pages in the default web browser. Its whole
look comes from a skin; a skin may embed a web page, shown by Qt WebEngine.")
include(CPack)
