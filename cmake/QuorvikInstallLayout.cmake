# The application id, which names the desktop file, the metainfo and the icons, and the folder of
# the installed program, which is also its prompt folder. Shared by packaging/ and its tests.
set(QUORVIK_APP_ID io.github.quorvik.Quorvik)
# On Windows the program's folder is the top of the tree, as the zip unpacks it.
if(WIN32)
    set(QUORVIK_PROGRAM_DIR .)
else()
    set(QUORVIK_PROGRAM_DIR ${CMAKE_INSTALL_LIBDIR}/quorvik)
endif()
