# Installing and packaging: the program, its manual page (made by the build, compressed as Debian
# keeps them), its completions, its changelog and copyright; the window's module with its menu
# entry, icons and AppStream metainfo; and two Debian packages of them through CPack.
include(GNUInstallDirs)

# The packages' maintainer: QV_MAINTAINER, else DEBFULLNAME and DEBEMAIL as Debian's own tools
# take them. None at all is refused by `make package`, not here: `make run` builds the same tree.
set(maintainer "${QV_MAINTAINER}")
if(maintainer STREQUAL "" AND DEFINED ENV{DEBFULLNAME} AND DEFINED ENV{DEBEMAIL})
    set(maintainer "$ENV{DEBFULLNAME} <$ENV{DEBEMAIL}>")
endif()

# Compressed as Debian keeps them (no name or time in the gzip header, so the bytes repeat).
function(gzipped source output)
    add_custom_command(
        OUTPUT ${output}
        COMMAND gzip -9n --stdout ${source} > ${output}
        DEPENDS ${source}
        COMMENT "Compressing ${source}")
endfunction()

set(MANUAL ${CMAKE_BINARY_DIR}/quentorvallium.1.gz)
gzipped(${CMAKE_BINARY_DIR}/dist/quentorvallium.1 ${MANUAL})
set(DEBIAN_CHANGELOG ${CMAKE_BINARY_DIR}/dist/changelog)
add_custom_command(
    OUTPUT ${DEBIAN_CHANGELOG}
    COMMAND ${CMAKE_COMMAND} -DSOURCE=${CMAKE_SOURCE_DIR}/CHANGELOG.md -DPACKAGE=quentorvallium
            "-DMAINTAINER=${maintainer}" -DOUTPUT=${DEBIAN_CHANGELOG}
            -P ${CMAKE_SOURCE_DIR}/tools/debian_changelog.cmake
    DEPENDS ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/tools/debian_changelog.cmake
    COMMENT "Writing Debian's changelog from CHANGELOG.md"
    VERBATIM)
set(installed_texts ${MANUAL})
if(NOT maintainer STREQUAL "")
    gzipped(${DEBIAN_CHANGELOG} ${CMAKE_BINARY_DIR}/dist/changelog.gz)
    list(APPEND installed_texts ${CMAKE_BINARY_DIR}/dist/changelog.gz)
endif()
add_custom_target(installed_texts ALL DEPENDS ${installed_texts})

install(TARGETS quentorvallium RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT program)
install(FILES ${MANUAL} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT program)
install(FILES dist/quentorvallium.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME quentorvallium COMPONENT program)
install(FILES dist/_quentorvallium DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT program)
install(FILES dist/quentorvallium.fish
        DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT program)

# Each package's documents: its copyright (DEP-5) and, where a maintainer is known, its changelog.
function(install_documents package component)
    set(folder ${CMAKE_INSTALL_DATADIR}/doc/${package})
    install(FILES dist/copyright DESTINATION ${folder} COMPONENT ${component})
    if(NOT maintainer STREQUAL "")
        install(FILES ${CMAKE_BINARY_DIR}/dist/changelog.gz DESTINATION ${folder} COMPONENT ${component})
    endif()
endfunction()
install_documents(quentorvallium program)

if(QV_WINDOW)
    install(TARGETS quentorvallium_window LIBRARY DESTINATION ${QV_MODULE_FOLDER} COMPONENT window)
    install_documents(quentorvallium-window window)
    # The menu entry, its icons (drawn as the page's are) and the AppStream metainfo.
    set(icons ${CMAKE_BINARY_DIR}/dist/icons)
    add_custom_command(
        OUTPUT ${icons}/icon-192.png ${icons}/icon-512.png
        COMMAND ${CMAKE_COMMAND} -E make_directory ${icons}
        COMMAND ${MAKE_ICONS} ${icons}
        DEPENDS ${MAKE_ICONS_TARGET} ${MAKE_ICONS}
        COMMENT "Drawing the desktop's icons")
    file(STRINGS ${CMAKE_SOURCE_DIR}/CHANGELOG.md newest REGEX "^## [^ ]+ \\(([0-9-]+)\\)$" LIMIT_COUNT 1)
    string(REGEX REPLACE "^## [^ ]+ \\(([0-9-]+)\\)$" "\\1" DATE "${newest}")
    set(VERSION ${PROJECT_VERSION})
    set(HOMEPAGE "")
    set(BUGS "")
    if(NOT QV_HOMEPAGE STREQUAL "")
        set(HOMEPAGE "\n  <url type=\"homepage\">${QV_HOMEPAGE}</url>")
    endif()
    if(NOT QV_BUGS STREQUAL "")
        set(BUGS "\n  <url type=\"bugtracker\">${QV_BUGS}</url>")
    endif()
    configure_file(dist/quentorvallium.metainfo.xml.in ${CMAKE_BINARY_DIR}/dist/quentorvallium.metainfo.xml @ONLY)
    add_custom_target(desktop_files ALL DEPENDS ${icons}/icon-192.png ${icons}/icon-512.png)
    install(FILES dist/quentorvallium.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
    install(FILES ${CMAKE_BINARY_DIR}/dist/quentorvallium.metainfo.xml
            DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
    foreach(side 192 512)
        install(FILES ${icons}/icon-${side}.png RENAME quentorvallium.png
                DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${side}x${side}/apps COMPONENT window)
    endforeach()
endif()

# A release build keeps no compiler's .comment in what it installs (the packages' binaries are
# stripped by CPack, which leaves it).
if(CMAKE_BUILD_TYPE STREQUAL "Release" AND CMAKE_OBJCOPY)
    foreach(target quentorvallium quentorvallium_window)
        if(TARGET ${target})
            add_custom_command(TARGET ${target} POST_BUILD
                               COMMAND ${CMAKE_OBJCOPY} --remove-section=.comment $<TARGET_FILE:${target}>)
        endif()
    endforeach()
endif()

# Two packages: the program, and the window's module with SDL2 as its dependency, which the
# program only suggests, so that a terminal user installs no X11 or sound libraries.
set(CPACK_GENERATOR DEB)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL program)
if(QV_WINDOW)
    list(APPEND CPACK_COMPONENTS_ALL window)
endif()
set(CPACK_PACKAGE_NAME quentorvallium)
set(CPACK_PACKAGE_VENDOR "The Quentorvallium developers")
set(CPACK_PACKAGE_CONTACT "${maintainer}")
set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${maintainer}")
if(NOT QV_HOMEPAGE STREQUAL "")
    set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "${QV_HOMEPAGE}")
endif()
set(CPACK_DEBIAN_PROGRAM_PACKAGE_NAME quentorvallium)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME quentorvallium-window)
set(CPACK_DEBIAN_PROGRAM_PACKAGE_SUGGESTS quentorvallium-window)
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "quentorvallium (= ${PROJECT_VERSION})")
set(CPACK_DEBIAN_WINDOW_PACKAGE_ENHANCES quentorvallium)
set(CPACK_DEBIAN_WINDOW_PACKAGE_SECTION misc)
# A summary of its own a package, and a body that does not repeat it.
set(CPACK_DEBIAN_PROGRAM_DESCRIPTION "chart, day by day, how much THC the body's fat holds
Quentorvallium estimates how much THC is stored in a person's body fat, as
a saturation percentage, and charts that level on a 640 x 350, 16-colour
screen, with a red line under which a standard urine drug test is passed.
It runs in any terminal (as exact pixels where the terminal shows sixel or
kitty pictures), or headless for scripted runs and screenshots; the package
quentorvallium-window adds a desktop window.")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "desktop window for quentorvallium
The module that quentorvallium loads for --window, with its menu entry: the
program in a desktop window, at the 4:3 shape of its monitor and sharp at
any size, fullscreen with F11.")
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_RESOURCE_FILE_LICENSE ${CMAKE_SOURCE_DIR}/LICENSE)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
if(CMAKE_BUILD_TYPE STREQUAL "Release")
    set(CPACK_STRIP_FILES ON)
endif()
include(CPack)
