# Runs the real program: a call walked to its result under Xvfb, and a career
# call back to the hangar. The menu's checks are program tests in C++.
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

# Runs the program on the data folder DIR with a script; the widgets of its
# last frame land in `ui`, the whole stderr in `err`.
function(play dir seed script name)
  execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${dir} --seed ${seed} ${ARGN}
                          --script ${script} --screenshot ${WORK}/${name}.png --dump-ui ${WORK}/${name}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect("${name}" 0)
  file(READ ${WORK}/${name}.json json)
  set(ui "${json}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
endfunction()

function(expect_widgets what)
  foreach(needle IN LISTS ARGN)
    expect_text("${what}" "${ui}" "${needle}")
  endforeach()
endfunction()

# The first career call is the tutorial call, walked from the menu to its
# result: amiodarone given, treated at home, diagnosis named.
play(${WORK}/data 3 ${SRC}/call_to_result.txt result --lang en)
expect_widgets("call to result"
    [["kind": "panel", "text": "FinalPanel"]]
    [["text": "The patient is well at home"]]
    [["text": "Call pay   +15$"]]
    [["text": "Diagnosis right: +20$"]]
    [["text": "Difficulty   +5$"]]
    [["text": "Every needed treatment given: +30$"]]
    [["text": "Money: 75$"]]
    [["kind": "button", "text": "Back to base", "rect": [388, 444, 503, 29], "enabled": true]]
    [["kind": "button", "text": "Treat at home"]]
    [["kind": "trace", "text": "ECGtrail"]])
# Under the result panel the call's controls take no clicks.
string(REGEX MATCH [["text": "Compression \[Space\]"[^}]*"enabled": false]] covered "${ui}")
if(NOT covered)
  message(FATAL_ERROR "compression is still enabled under the result panel:\n${ui}")
endif()

# A career call (a drawn case, the tutorial is over) to its result and back:
# the hangar view with its models and shops, and the progress copied to the
# cloud folder by the save check.
play(${WORK}/data 5 ${SRC}/career_call.txt hangar --lang en)
expect_text("career call" "${err}" "Generate")
expect_text("career call" "${err}" "Results panel")
expect_widgets("career call"
    [["text": "Day 3"]]
    [["object": "Car1"]]
    [["object": "Defib1"]]
    [["kind": "panel", "text": "IVL"]]
    [["kind": "panel", "text": "Vinoslivost"]]
    [["kind": "button", "text": "Career [Enter]", ]]
    [["kind": "button", "text": "Level 2 first", ]])
expect_text("career call" "${err}" "Game  written")
if(NOT EXISTS ${WORK}/data/cloud/Ulvaro_save.sav)
  message(FATAL_ERROR "the save check left no saved game in the cloud folder")
endif()
