# Runs the real program: a call walked to its result under Xvfb, and the ways
# it must refuse to start.
# The window system's libraries (D-Bus, the GL dispatcher) keep allocations
# until exit; under the sanitizers those are no leaks of the game's, whose code
# the unit tests check for leaks.
if(DEFINED ENV{ASAN_OPTIONS} AND NOT "$ENV{ASAN_OPTIONS}" STREQUAL "")
  set(ENV{ASAN_OPTIONS} "$ENV{ASAN_OPTIONS}:detect_leaks=0")
else()
  set(ENV{ASAN_OPTIONS} "detect_leaks=0")
endif()
file(REMOVE_RECURSE ${WORK})
file(MAKE_DIRECTORY ${WORK})
set(XVFB ${XVFB_RUN} -a -s "-screen 0 1280x720x24")

function(expect what status)
  if(NOT rc EQUAL ${status})
    message(FATAL_ERROR "${what}: exit status ${rc}, expected ${status}\n${out}\n${err}")
  endif()
endfunction()

function(expect_text what haystack needle)
  string(FIND "${haystack}" "${needle}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "${what}: '${needle}' not found in:\n${haystack}")
  endif()
endfunction()

# A first call: tutorial patient treated at home, diagnosis named, result shown.
execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${WORK}/data --seed 3 --lang en
                        --script ${SRC}/call_to_result.txt --screenshot ${WORK}/result.png
                        --dump-ui ${WORK}/result.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("call to result" 0)
expect_text("log" "${err}" "random seed 3")
file(READ ${WORK}/result.png png HEX LIMIT 8)
if(NOT png STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG: ${png}")
endif()
file(READ ${WORK}/result.json ui)
foreach(needle
    [["kind": "panel", "text": "FinalPanel"]]
    [["text": "The patient is well at home"]]
    [["text": "Call pay   +15$"]]
    [["text": "Diagnosis right: +20$"]]
    [["text": "Difficulty   +5$"]]
    [["text": "A needed treatment was missing"]]
    [["text": "Money: 45$"]]
    [["kind": "button", "text": "Back to base", "rect": [388, 444, 503, 29], "enabled": true]]
    [["kind": "button", "text": "Treat at home"]]
    [["kind": "trace", "text": "ECGtrail"]])
  expect_text("widgets" "${ui}" "${needle}")
endforeach()
# Under the result panel the call's controls take no clicks.
string(REGEX MATCH [["text": "Compression \[Space\]"[^}]*"enabled": false]] covered "${ui}")
if(NOT covered)
  message(FATAL_ERROR "compression is still enabled under the result panel:\n${ui}")
endif()
if(NOT EXISTS ${WORK}/data/progress.db)
  message(FATAL_ERROR "no progress store in the data folder")
endif()

# No display: a clear message and status 1.
execute_process(COMMAND ${CMAKE_COMMAND} -E env --unset=DISPLAY --unset=WAYLAND_DISPLAY
                        ${ULVARO} --data-dir ${WORK}/data
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("no display" 1)
expect_text("no display" "${err}" "no display")

# A store that is not a database is left alone and the game refuses to start.
file(WRITE ${WORK}/bad/progress.db "these are not the rows you are looking for\n")
execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${WORK}/bad
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("not a database" 1)
expect_text("not a database" "${err}" "is not a progress store")
file(READ ${WORK}/bad/progress.db kept)
expect_text("not a database" "${kept}" "these are not the rows")

# A data folder nobody may make, root neither: the game says so and does not start.
execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir /proc/self/ulvaro
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("unwritable data folder" 1)
expect_text("unwritable data folder" "${err}" "/proc/self/ulvaro/progress.db")

# Bad arguments and scripts: status 2 with the reason.
execute_process(COMMAND ${ULVARO} --seed many RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("bad seed" 2)
expect_text("bad seed" "${err}" "--seed needs a whole number")
file(WRITE ${WORK}/unknown.txt "0.1 unPause\n0.2 Teleport\n")
execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${WORK}/data --script ${WORK}/unknown.txt
                        --screenshot ${WORK}/unknown.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("unknown control" 2)
expect_text("unknown control" "${err}" "unknown.txt:2: the scene has no control 'Teleport'")
execute_process(COMMAND ${ULVARO} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("help" 0)
expect_text("help" "${out}" "--data-dir DIR")
