# SPDX-License-Identifier: MIT
# The Debian package that `make package` builds with `cpack -G DEB`: both
# programs and everything dist/ installs, with Depends computed from the
# shared libraries by dpkg-shlibdeps.

set(GRINMARK_PACKAGE_CONTACT "Grinmark developers <maintainers@users.noreply.c-seed-171b5102.example>"
    CACHE STRING "Maintainer of the Debian package")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME grinmark)
set(CPACK_PACKAGE_VENDOR "Grinmark developers")
set(CPACK_PACKAGE_CONTACT "${GRINMARK_PACKAGE_CONTACT}")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "rewrite Japanese text for fun")
# The long description as dpkg shows it: lines of at most 80 characters, and
# an empty line between paragraphs.
string(CONCAT CPACK_PACKAGE_DESCRIPTION
  "Grinmark opens a Japanese text file, optionally cleans it of HTML markup,\n"
  "C and C++ comments and lone line ends, and then smiles it: at random places,\n"
  "with a frequency in percent, it replaces what a rule matches by the rule's\n"
  "replacement. The rules are built in or come from a smile-mode file (.sml).\n"
  "\n"
  "On the shown text the desktop program smiles again, undoes, jumps between\n"
  "the smiled places, masks, deletes or reverses a selection, saves as text or\n"
  "HTML and prints. Shift_JIS and UTF-8 files are read and written without\n"
  "losing a character.\n"
  "\n"
  "grinmark-cli does the same in pipes and scripts.")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION text)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/grinmark/grinmark")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Any Japanese font will do; Qt's own translations for its dialogs and buttons;
# emoji in outline for printouts, which cannot take colour emoji.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS
    "fonts-noto-cjk | fonts-japanese-gothic, fonts-symbola, qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_SUGGESTS "bash-completion")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_DEBIAN_COMPRESSION_TYPE xz)

include(CPack)
