# The Debian package: "cmake --build build --target deb" makes build/vorpex_<version>_<arch>.deb
# with the program in /usr/lib/vorpex, the "vorpex" command, the menu entries of both editions,
# the icon, the AppStream metadata and the manual page. Its rules are left out of a plain
# install and of the program-folder archive.

set(VORPEX_HOMEPAGE "https://vorpex.com.br" CACHE STRING
    "The distributor's web address in the package's metadata")
set(VORPEX_SERVERS_INI "" CACHE FILEPATH
    "A Servidores.ini the package brings; copied into a user's new program folder")

set(debian_source ${CMAKE_CURRENT_LIST_DIR})
set(debian_build ${CMAKE_BINARY_DIR}/debian)
file(MAKE_DIRECTORY ${debian_build})

macro(vorpex_deb_install kind)
    install(${kind} ${ARGN} COMPONENT deb EXCLUDE_FROM_ALL)
endmacro()

vorpex_deb_install(TARGETS Vorpex RUNTIME DESTINATION lib/vorpex)
vorpex_deb_install(PROGRAMS ${debian_source}/vorpex DESTINATION bin)
vorpex_deb_install(FILES ${debian_source}/vorpex-vr.desktop ${debian_source}/vorpex-zl.desktop
                   DESTINATION share/applications)
foreach(size 16 24 32 48 64 128 256)
    vorpex_deb_install(FILES ${debian_source}/icons/vorpex-${size}.png
                       DESTINATION share/icons/hicolor/${size}x${size}/apps RENAME vorpex.png)
endforeach()
vorpex_deb_install(FILES ${PROJECT_SOURCE_DIR}/packaging/vorpex.svg
                   DESTINATION share/icons/hicolor/scalable/apps)
configure_file(${debian_source}/br.com.vorpex.Vorpex.metainfo.xml.in
               ${debian_build}/br.com.vorpex.Vorpex.metainfo.xml @ONLY)
vorpex_deb_install(FILES ${debian_build}/br.com.vorpex.Vorpex.metainfo.xml DESTINATION share/metainfo)
vorpex_deb_install(FILES ${debian_source}/copyright DESTINATION share/doc/vorpex)
if(VORPEX_SERVERS_INI)
    vorpex_deb_install(FILES ${VORPEX_SERVERS_INI} DESTINATION lib/vorpex RENAME Servidores.ini)
endif()

# The changelog and the manual page compressed without a time stamp, so a build is repeatable.
set(VERSION ${PROJECT_VERSION})
configure_file(${debian_source}/changelog ${debian_build}/changelog @ONLY)
foreach(pair "changelog|${debian_build}/changelog|share/doc/vorpex"
             "vorpex.1|${debian_source}/vorpex.1|share/man/man1")
    string(REPLACE "|" ";" pair "${pair}")
    list(GET pair 0 name)
    list(GET pair 1 source)
    list(GET pair 2 destination)
    execute_process(COMMAND gzip -9nc INPUT_FILE ${source} OUTPUT_FILE ${debian_build}/${name}.gz
                    COMMAND_ERROR_IS_FATAL ANY)
    vorpex_deb_install(FILES ${debian_build}/${name}.gz DESTINATION ${destination})
endforeach()
configure_file(${debian_source}/postinst ${debian_build}/postinst COPYONLY
               FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                WORLD_READ WORLD_EXECUTE)

execute_process(COMMAND dpkg --print-architecture OUTPUT_VARIABLE VORPEX_DEB_ARCH
                OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE no_dpkg)
if(no_dpkg OR NOT VORPEX_DEB_ARCH)
    set(VORPEX_DEB_ARCH amd64)
endif()
set(VORPEX_DEB_FILE vorpex_${PROJECT_VERSION}_${VORPEX_DEB_ARCH})
set(VORPEX_DEB_CONFIG ${CMAKE_BINARY_DIR}/CPackDebConfig.cmake)
file(CONFIGURE OUTPUT ${VORPEX_DEB_CONFIG} @ONLY CONTENT [[
include("@CMAKE_BINARY_DIR@/CPackConfig.cmake")
set(CPACK_GENERATOR "DEB")
set(CPACK_INSTALL_CMAKE_PROJECTS "@CMAKE_BINARY_DIR@;Vorpex;deb;/")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_INCLUDE_TOPLEVEL_DIRECTORY OFF)
set(CPACK_PACKAGE_FILE_NAME "@VORPEX_DEB_FILE@")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_PACKAGE_NAME "vorpex")
set(CPACK_DEBIAN_PACKAGE_VERSION "@PROJECT_VERSION@")
set(CPACK_DEBIAN_PACKAGE_ARCHITECTURE "@VORPEX_DEB_ARCH@")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "Vorpex <suporte@vorpex.com.br>")
set(CPACK_DEBIAN_PACKAGE_SECTION "misc")
set(CPACK_DEBIAN_PACKAGE_PRIORITY "optional")
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "@VORPEX_HOMEPAGE@")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "The parts catalogue a distributor gives to the shops, stores,
sales representatives and sellers who buy from it: search by code,
description, factory number, application or group; photos, similar and
suggested items, stock and prices; orders and quotations sent to the
distributor; printouts and labels with QR codes.

Catálogo eletrônico de peças automotivas, com pedidos, orçamentos e etiquetas.")
# The libraries the program links come from dpkg-shlibdeps; the rest it needs at run time: the
# locale it runs in, Qt's Portuguese texts and the fonts of its printouts.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "locales, qt6-translations-l10n, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA "@debian_build@/postinst")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE "xz")
]])
add_custom_target(deb
    COMMAND ${CMAKE_CPACK_COMMAND} --config ${VORPEX_DEB_CONFIG} -B ${CMAKE_BINARY_DIR}
    DEPENDS Vorpex
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    COMMENT "Debian package ${VORPEX_DEB_FILE}.deb"
    VERBATIM)
