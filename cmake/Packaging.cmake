# What `make install` and the Debian package hold besides the two programs and the face model:
# the desktop entry, the session's MIME type, the icons, the AppStream metadata, the manual
# pages, the bash completion and the package's own documentation; and the package itself
# (`make deb`, CPack).

include(GNUInstallDirs)
find_program(RSVG_CONVERT rsvg-convert REQUIRED)
find_program(HELP2MAN help2man REQUIRED)
find_program(GZIP gzip REQUIRED)

set(KALVORA_DATA ${PROJECT_SOURCE_DIR}/data)
set(KALVORA_GENERATED ${PROJECT_BINARY_DIR}/installed)
# Generated files carry this date, whenever they are built, so that the package is the same
# for the same sources: the release's.
set(KALVORA_RELEASE_EPOCH 1797422400) # 2026-12-16

# The icon at the sizes menus and docks ask for, drawn from the scalable one.
set(KALVORA_ICON_SIZES 16 22 24 32 48 64 128 256)
set(KALVORA_ICONS)
foreach(size IN LISTS KALVORA_ICON_SIZES)
    set(png ${KALVORA_GENERATED}/icons/${size}x${size}/kalvora.png)
    add_custom_command(
        OUTPUT ${png}
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVORA_GENERATED}/icons/${size}x${size}
        COMMAND ${RSVG_CONVERT} --width ${size} --height ${size} --output ${png}
                ${KALVORA_DATA}/kalvora.svg
        DEPENDS ${KALVORA_DATA}/kalvora.svg
        COMMENT "Drawing the ${size} px icon")
    list(APPEND KALVORA_ICONS ${png})
    install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
install(FILES ${KALVORA_DATA}/kalvora.svg
        DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)

# The manual pages: help2man turns each program's --help and --version, and the sections of
# data/man/*.h2m (files, environment, examples), into roff. The programs' help is the one
# source of their options.
set(KALVORA_MANPAGES)
foreach(program kalvora kalvora-cli)
    set(page ${KALVORA_GENERATED}/man/${program}.1)
    add_custom_command(
        OUTPUT ${page}.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVORA_GENERATED}/man
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${KALVORA_RELEASE_EPOCH}
                QT_QPA_PLATFORM=offscreen LC_ALL=C.UTF-8
                ${HELP2MAN} --no-info --section=1 --include=${KALVORA_DATA}/man/${program}.h2m
                --output=${page} $<TARGET_FILE:${program}>
        COMMAND ${GZIP} -9nf ${page}
        DEPENDS ${program} ${KALVORA_DATA}/man/${program}.h2m
        COMMENT "Writing the manual page ${program}(1)")
    list(APPEND KALVORA_MANPAGES ${page}.gz)
endforeach()
install(FILES ${KALVORA_MANPAGES} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

# The package's changelog, compressed as Debian keeps it.
add_custom_command(
    OUTPUT ${KALVORA_GENERATED}/changelog.gz
    COMMAND ${CMAKE_COMMAND} -E make_directory ${KALVORA_GENERATED}
    COMMAND ${GZIP} -9nc ${KALVORA_DATA}/debian/changelog > ${KALVORA_GENERATED}/changelog.gz
    DEPENDS ${KALVORA_DATA}/debian/changelog)
add_custom_target(kalvora_installed_files ALL
                  DEPENDS ${KALVORA_ICONS} ${KALVORA_MANPAGES} ${KALVORA_GENERATED}/changelog.gz)

install(FILES ${KALVORA_DATA}/io.github.kalvora.Kalvora.desktop
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${KALVORA_DATA}/io.github.kalvora.Kalvora.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${KALVORA_DATA}/kalvora-session.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)
install(FILES ${KALVORA_DATA}/kalvora-cli.bash-completion
        DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions RENAME kalvora-cli)
install(FILES ${KALVORA_DATA}/debian/copyright ${KALVORA_GENERATED}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/kalvora)

# The Debian package: kalvora_<version>_<arch>.deb, its dependencies read from the programs.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME kalvora)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "The Kalvora developers <kalvora@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "facial genotype from a front and a profile photo")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "Kalvora measures a face from two photos: 28 landmarks on the front and 17 on
the profile, placed automatically and checked by hand, give the heights,
widths, depths, distances and areas that grade eight facial features and
rank seven genotypes, with how sure each result is.
.
The package holds the window (kalvora), the command-line evaluator
(kalvora-cli) and the face mesh model automatic placement uses.")
set(CPACK_DEBIAN_PACKAGE_SECTION science)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE https://github.com/kalvora/kalvora)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# The face cascade is read from opencv-data's files, a study's index through Qt's SQLite plugin;
# HEIC and the other formats' plugins and Qt's own translations are worth having.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "opencv-data, libqt6sql6-sqlite")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-image-formats-plugins, qt6-translations-l10n")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
include(CPack)
