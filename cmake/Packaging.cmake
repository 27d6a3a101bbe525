# The Debian package for shops, made by CPack from the install rules: the
# program with its pictures and sounds under /opt/teftarvik, the folders the
# program writes created by the package and open to the group "teftarvik"
# alone, which the PDV's users join, and /usr/bin/teftarvik pointing at the
# program (which finds its folders from its own resolved path).
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME teftarvik)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Terminal PDV Tarvik: pagamentos eletrônicos para o PDV")
set(CPACK_PACKAGE_CONTACT "Terminal PDV Tarvik <suporte@teftarvik.invalid>")
set(CPACK_PACKAGING_INSTALL_PREFIX /opt/teftarvik)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
# The libraries the program links, found by dpkg-shlibdeps; Qt's platform
# plugins are opened at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, adduser")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "cups, fonts-dejavu-core, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA
    ${PROJECT_SOURCE_DIR}/packaging/debian/postinst
    ${PROJECT_SOURCE_DIR}/packaging/debian/prerm
    ${PROJECT_SOURCE_DIR}/packaging/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
