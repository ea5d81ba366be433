# The terminal back end (folivex view) reads terminfo through ncurses'
# terminfo layer: setupterm, tigetstr, tigetflag, tigetnum and tiparm. The
# main list finds Curses; this file links it into folivex_terminal. It stops
# the configuration with a clear message when no curses was found, and links
# libtinfo where ncurses is built with its terminfo layer in a library of its
# own and the curses library found does not bring it along. It runs at the end of the configuration, so it may be
# included from anywhere, CMAKE_PROJECT_INCLUDE too.

function(folivex_terminal_libraries)
  if(NOT CURSES_FOUND)
    message(FATAL_ERROR
      "folivex needs ncurses for the terminal back end (its terminfo layer): "
      "install the ncurses development files, such as libncurses-dev")
  endif()
  target_link_libraries(folivex_terminal PUBLIC ${CURSES_LIBRARIES})
  target_include_directories(folivex_terminal PUBLIC ${CURSES_INCLUDE_DIRS})
  find_library(FOLIVEX_TINFO_LIBRARY NAMES tinfo)
  if(FOLIVEX_TINFO_LIBRARY)
    target_link_libraries(folivex_terminal PUBLIC ${FOLIVEX_TINFO_LIBRARY})
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL folivex_terminal_libraries)
