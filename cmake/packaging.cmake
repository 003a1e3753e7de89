# The Debian package: `scripts/package` runs CPack into build/voltaris_<version>_amd64.deb.
# dpkg-shlibdeps finds the libraries the program links; the plug-ins Qt loads at run time are
# declared by hand, since no linker sees them.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME voltaris)
set(CPACK_PACKAGE_VENDOR "Voltaris")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
    "control panel for three-channel programmable DC bench supplies")
set(CPACK_PACKAGE_DESCRIPTION
    "Voltaris shows the measured voltage and current of each channel of a programmable bench
supply, sets its voltages and currents, and runs voltage scans, step programs and GO/NG tests
whose results it keeps in a local database.")
set(CPACK_PACKAGE_CONTACT "Voltaris developers <voltaris@localhost>")
set(CPACK_PACKAGE_INSTALL_DIRECTORY voltaris)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS
    "qt6-qpa-plugins, libqt6sql6-sqlite, libqt6sql6-psql, fonts-dejavu-core")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "fonts-wqy-microhei")
set(CPACK_STRIP_FILES ON)
include(CPack)
