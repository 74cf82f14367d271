# The browser build (emcmake cmake ...; scripts/web.sh drives it): the same
# libraries and views, a host of its own in src/app/host/web, and the unit
# tests and the simulator as node programs. SDL2, SDL2_image, Dear ImGui,
# SQLite and GoogleTest come from ULVARO_WEB_PREFIX, built there from
# Debian's sources by scripts/web.sh.
set(ULVARO_WEB_PREFIX "" CACHE PATH "Where scripts/web.sh installed the web builds of the libraries")
if(NOT ULVARO_WEB_PREFIX)
  message(FATAL_ERROR "The browser build needs -DULVARO_WEB_PREFIX (scripts/web.sh build sets it)")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${ULVARO_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ULVARO_WEB_PREFIX}")

# The game throws and catches (a store that cannot be opened, a bad file).
add_compile_options(-fexceptions)
add_link_options(-fexceptions -sALLOW_MEMORY_GROWTH=1)
# emscripten's node from node 18 on tries fetch() on a file path without this.
set(ULVARO_NODE node --no-experimental-fetch)
set(CMAKE_CROSSCOMPILING_EMULATOR ${ULVARO_NODE})

# A program run by node on the real files (the tests, the simulator), with
# the environment node was started with.
function(ulvaro_node_program target)
  target_link_options(${target} PRIVATE -sNODERAWFS=1 -sEXIT_RUNTIME=1
                      --pre-js ${PROJECT_SOURCE_DIR}/src/app/host/web/node-env.js)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS ${PROJECT_SOURCE_DIR}/src/app/host/web/node-env.js)
endfunction()

find_package(SDL2 REQUIRED CONFIG)
find_package(SDL2_image REQUIRED CONFIG)
add_library(ulvaro_imgui STATIC IMPORTED)
set_target_properties(ulvaro_imgui PROPERTIES
  IMPORTED_LOCATION "${ULVARO_WEB_PREFIX}/lib/libimgui.a"
  INTERFACE_INCLUDE_DIRECTORIES "${ULVARO_WEB_PREFIX}/include/imgui"
  # WebGL2: GLSL "#version 300 es" and an ES 3.0 context.
  INTERFACE_COMPILE_DEFINITIONS IMGUI_IMPL_OPENGL_ES3)

# The game itself: build-web/index.html with index.js, index.wasm and
# index.data (the content and the fonts, at the paths the desktop reads them).
function(ulvaro_web_game)
  set(web ${PROJECT_SOURCE_DIR}/src/app/host/web)
  file(GLOB view_sources CONFIGURE_DEPENDS src/app/ui/*.cpp src/app/call/*.cpp src/app/menu/*.cpp
                                           src/app/history/*.cpp)
  add_library(ulvaro_view STATIC ${view_sources})
  # The PNG writer of --screenshot: Debian's header-only stb, the same as the desktop's.
  target_include_directories(ulvaro_view SYSTEM PRIVATE /usr/include/stb)
  # Debian's libstb is a desktop library; its PNG writer is compiled in here.
  file(WRITE ${PROJECT_BINARY_DIR}/generated/StbImageWrite.c
       "#define STB_IMAGE_WRITE_IMPLEMENTATION\n#include <stb_image_write.h>\n")
  target_sources(ulvaro_view PRIVATE ${PROJECT_BINARY_DIR}/generated/StbImageWrite.c)
  set_source_files_properties(${PROJECT_BINARY_DIR}/generated/StbImageWrite.c PROPERTIES COMPILE_OPTIONS -w)
  target_link_libraries(ulvaro_view PUBLIC ulvaro_game ulvaro_imgui PRIVATE SDL2_image::SDL2_image-static
                                           SDL2::SDL2-static)
  if(ULVARO_TESTS)
    add_subdirectory(tests/app)
  endif()
  file(GLOB host_sources CONFIGURE_DEPENDS src/app/host/*.cpp src/app/host/web/*.cpp)
  add_executable(ulvaro ${host_sources})
  set_target_properties(ulvaro PROPERTIES OUTPUT_NAME index SUFFIX .html)
  target_link_libraries(ulvaro PRIVATE ulvaro_view SDL2_image::SDL2_image-static SDL2::SDL2-static)
  set(fonts /usr/share/fonts/truetype/dejavu)
  target_link_options(ulvaro PRIVATE
    -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2
    # The game's loop stays as it is; each frame waits for the next animation frame.
    -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536
    -sENVIRONMENT=web -sMINIFY_HTML=0 -lidbfs.js
    -sEXPORTED_RUNTIME_METHODS=[FS,ccall]
    "SHELL:--js-library ${web}/library.js" "SHELL:--pre-js ${web}/pre.js" "SHELL:--shell-file ${web}/shell.html"
    # (SHELL: keeps CMake from folding the repeated flags into one.)
    "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${fonts}/DejaVuSans.ttf@${fonts}/DejaVuSans.ttf"
    "SHELL:--preload-file ${fonts}/DejaVuSans-Bold.ttf@${fonts}/DejaVuSans-Bold.ttf")
  file(GLOB_RECURSE content CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/content/*)
  # The page's icon is the game's own.
  add_custom_command(TARGET ulvaro POST_BUILD COMMAND ${CMAKE_COMMAND} -E copy
                     ${PROJECT_SOURCE_DIR}/dist/ulvaro.svg ${PROJECT_BINARY_DIR}/icon.svg VERBATIM)
  set_property(TARGET ulvaro APPEND PROPERTY LINK_DEPENDS ${web}/library.js ${web}/pre.js ${web}/shell.html ${content})
endfunction()
