# quorvik_sdl2: the SDL2 that the sound module (media/sdl/) is built with, the one part of the
# program that uses SDL.
#
# On Linux it is SDL's audio part alone, static and position-independent, built once from
# Debian's source of the machine's libsdl2 into a cache outside the work tree by
# scripts/sdl-audio-library, which every configure runs (it costs nothing once the cache is
# there): the module carries it inside itself and loads no other library when it is loaded. For
# Windows, it is the shared SDL2 under QUORVIK_WINDOWS_PREFIX that scripts/windows-libraries
# builds.
add_library(quorvik_sdl2 INTERFACE)
if(WIN32)
    find_package(SDL2 REQUIRED)
    target_link_libraries(quorvik_sdl2 INTERFACE SDL2::SDL2)
    return()
endif()

set(quorvik_sdl_audio_script ${PROJECT_SOURCE_DIR}/scripts/sdl-audio-library)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${quorvik_sdl_audio_script})
execute_process(COMMAND ${quorvik_sdl_audio_script}
    OUTPUT_VARIABLE QUORVIK_SDL_AUDIO_PREFIX OUTPUT_STRIP_TRAILING_WHITESPACE
    RESULT_VARIABLE quorvik_sdl_audio_built)
if(NOT quorvik_sdl_audio_built EQUAL 0)
    message(FATAL_ERROR "scripts/sdl-audio-library could not build SDL2's audio part")
endif()
# Set afresh at every configure: a cached SDL2_DIR would keep a build folder on the SDL that was
# built before the options changed.
set(SDL2_DIR ${QUORVIK_SDL_AUDIO_PREFIX}/lib/cmake/SDL2)
find_package(SDL2 REQUIRED CONFIG NO_DEFAULT_PATH)
target_link_libraries(quorvik_sdl2 INTERFACE SDL2::SDL2-static)
