# Run by the build (cmake -P) before each build of the programs: writes OUT with
# the version text, and the commit when SOURCE_DIR is a git checkout of its own.
# The file is rewritten only when the text changes, so nothing relinks needlessly.
set(text "${VERSION}")
if(GIT_EXECUTABLE)
  execute_process(COMMAND ${GIT_EXECUTABLE} -C ${SOURCE_DIR} rev-parse --show-toplevel --short=12 HEAD
                  OUTPUT_VARIABLE git RESULT_VARIABLE rc ERROR_QUIET OUTPUT_STRIP_TRAILING_WHITESPACE)
  if(rc EQUAL 0)
    string(REPLACE "\n" ";" git "${git}")
    list(GET git 0 top)
    list(GET git 1 commit)
    # A source tree unpacked inside some other repository is not a checkout of the game.
    file(REAL_PATH "${top}" top)
    file(REAL_PATH "${SOURCE_DIR}" source)
    if(top STREQUAL source)
      string(APPEND text " (commit ${commit})")
    endif()
  endif()
endif()
set(code "// Made by cmake/WriteVersion.cmake at build time.\n#include \"platform/ProgramFiles.h\"\n\nconst char* ulvaro::versionText() { return \"${text}\"; }\n")
if(EXISTS "${OUT}")
  file(READ "${OUT}" old)
endif()
if(NOT old STREQUAL code)
  file(WRITE "${OUT}" "${code}")
endif()
