# The folivex command as one static executable. Much of a dynamically
# linked start goes to the loader (when the 8086 engine ran on Unicorn, its
# shared library alone, 19 MB, cost about 6 ms of relocations and page
# faults on each start, before main ran), and `view` would reach its first
# screen after less. Linked from the libraries' archives, without position-
# independent code, the program starts with nothing to relocate.
#
# Included before the libraries are looked up: it makes the look-ups find
# the archives (libtinfo.a, libpng.a, libz.a, libgif.a, and libunicorn.a for
# the tests, all in the development packages that ./setup installs), for the
# tests and the benchmarks as well. A sanitized or fuzzing build, which cannot be static,
# and -DFOLIVEX_STATIC=OFF keep the shared libraries.
option(FOLIVEX_STATIC "Link the folivex command statically, for a fast start" ON)

set(FOLIVEX_STATIC_COMMAND OFF)
if(FOLIVEX_STATIC AND NOT FOLIVEX_SANITIZE AND NOT FOLIVEX_FUZZ)
  set(FOLIVEX_STATIC_COMMAND ON)
  set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
  # A build folder made before remembers the shared libraries it found:
  # those are looked up again.
  foreach(found UNICORN_LIBRARY FOLIVEX_TINFO_LIBRARY GIF_LIBRARY
                PNG_LIBRARY_RELEASE PNG_LIBRARY_DEBUG ZLIB_LIBRARY_RELEASE ZLIB_LIBRARY_DEBUG
                CURSES_CURSES_LIBRARY CURSES_NCURSES_LIBRARY CURSES_FORM_LIBRARY
                CURSES_EXTRA_LIBRARY)
    if(${found} MATCHES "\\.so")
      unset(${found} CACHE)
      unset(CURSES_NCURSES_HAS_CBREAK CACHE)
      unset(CURSES_NCURSES_HAS_NODELAY CACHE)
      unset(CURSES_CURSES_HAS_CBREAK CACHE)
    endif()
  endforeach()
endif()

function(folivex_static_command)
  if(FOLIVEX_STATIC_COMMAND)
    target_link_options(folivex PRIVATE -static)
    # An exception thrown then searches a table instead of first sorting
    # all of the unwind information (cmake/static_command.specs).
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      target_link_options(folivex PRIVATE -specs=${CMAKE_SOURCE_DIR}/cmake/static_command.specs
                          -Wl,--eh-frame-hdr)
    endif()
  endif()
endfunction()

cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL folivex_static_command)
