# install_extras.cmake: the parts of an install that depend on where it goes
# and on what the build found, run at install time (cmake --install, cpack)
# with the install's own prefix and DESTDIR:
#   - the menu entry, whose Exec names the installed executable by its path;
#   - the pack font under its own name (ComicNeue-Bold.otf), with
#     "Marker Felt.TTF", the name the game opens, a link to it;
#   - the copyright file: ours, the pack font's and the linked Chipmunk2D's.
# Inputs (-D or set before include): ZORVANE_SOURCE,
# ZORVANE_GAMES_DIR, ZORVANE_DATA_DIR, ZORVANE_DOC_DIR, ZORVANE_CHIPMUNK_LICENSE.

set(root "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")

# The menu entry.
file(READ "${ZORVANE_SOURCE}/packaging/zorvane.desktop" entry)
string(REPLACE "@ZORVANE_EXEC@" "${CMAKE_INSTALL_PREFIX}/${ZORVANE_GAMES_DIR}/zorvane" entry
               "${entry}")
file(WRITE "${root}/${ZORVANE_DATA_DIR}/applications/zorvane.desktop" "${entry}")

# The pack font: which file it was made from, as the asset generator wrote it.
set(fonts "${root}/${ZORVANE_DATA_DIR}/zorvane/assets/fonts")
set(font_name "")
set(font_file "")
if(EXISTS "${fonts}/FONT-LICENSE.txt")
  file(READ "${fonts}/FONT-LICENSE.txt" font_licence)
  if(font_licence MATCHES "are made from ([^(\n]+) \\(([^)\n]+)\\)")
    set(font_name "${CMAKE_MATCH_1}")
    set(font_file "${CMAKE_MATCH_2}")
  endif()
endif()
get_filename_component(own "${font_file}" NAME)
if(font_file AND EXISTS "${fonts}/Marker Felt.TTF"
   AND NOT IS_SYMLINK "${fonts}/Marker Felt.TTF")
  file(RENAME "${fonts}/Marker Felt.TTF" "${fonts}/${own}")
  file(CREATE_LINK "${own}" "${fonts}/Marker Felt.TTF" SYMBOLIC)
endif()

# The copyright file.
file(READ "${ZORVANE_SOURCE}/LICENSE" ours)
string(CONCAT text "Zorvane, a side-scrolling martial-arts beat 'em up.\n\n"
         "Copyright (c) 2026 The Zorvane developers. Everything in this package is\n"
         "under the MIT licence below, except the two parts named after it.\n\n"
         "${ours}\n")
if(font_name)
  string(APPEND text
         "------------------------------------------------------------------------\n"
         "The pack font, assets/fonts/${own}: ${font_name}, copied from\n"
         "${font_file}. assets/fonts/Marker Felt.TTF is a link to it (the name\n"
         "the game opens), and the bitmap-font pictures of assets/fonts/ are drawn\n"
         "from it. Its copyright and licence follow.\n\n"
         "${font_licence}\n")
endif()
if(ZORVANE_CHIPMUNK_LICENSE AND EXISTS "${ZORVANE_CHIPMUNK_LICENSE}")
  file(READ "${ZORVANE_CHIPMUNK_LICENSE}" chipmunk)
  string(APPEND text
         "------------------------------------------------------------------------\n"
         "Chipmunk2D, the physics library linked into the executable (with the\n"
         "project's patch), under its own licence:\n\n"
         "${chipmunk}\n")
endif()
file(WRITE "${root}/${ZORVANE_DOC_DIR}/copyright" "${text}")
