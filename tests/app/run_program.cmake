# Runs the real program: a call walked to its result under Xvfb, and the ways
# it must refuse to start.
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
# last frame land in `ui`, the whole stderr in `err`, the lines this run added
# to the log file in `log`. The terminal gets no line of the rules but warnings.
function(play dir seed script name)
  set(logged "")
  if(EXISTS ${dir}/ulvaro.log)
    file(READ ${dir}/ulvaro.log logged)
  endif()
  string(LENGTH "${logged}" before)
  execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${dir} --seed ${seed} ${ARGN}
                          --script ${script} --screenshot ${WORK}/${name}.png --dump-ui ${WORK}/${name}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect("${name}" 0)
  string(FIND "${err}" "[info]" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${name}: information lines on the terminal without --verbose:\n${err}")
  endif()
  file(READ ${WORK}/${name}.json json)
  file(READ ${dir}/ulvaro.log logged)
  string(LENGTH "${logged}" after)
  if(after LESS before)  # begun afresh at its bound
    set(before 0)
  endif()
  string(SUBSTRING "${logged}" ${before} -1 logged)
  set(ui "${json}" PARENT_SCOPE)
  set(err "${err}" PARENT_SCOPE)
  set(log "${logged}" PARENT_SCOPE)
endfunction()

function(expect_widgets what)
  foreach(needle IN LISTS ARGN)
    expect_text("${what}" "${ui}" "${needle}")
  endforeach()
endfunction()

function(expect_no_widget what needle)
  string(FIND "${ui}" "${needle}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: '${needle}' should not be drawn:\n${ui}")
  endif()
endfunction()

# A first launch opens the title screen under the language panel; the rest
# of the menu takes no clicks meanwhile, and the money buttons need --dev.
play(${WORK}/data 3 ${SRC}/first_launch.txt first --lang en)
expect_text("log" "${log}" "random seed 3")
string(REGEX MATCH "^[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9] [0-9][0-9]:[0-9][0-9]:[0-9][0-9]\\.[0-9][0-9][0-9] \\[info\\] " stamp "${log}")
if(NOT stamp)
  message(FATAL_ERROR "the log file's lines have no time stamp:\n${log}")
endif()
file(READ ${WORK}/first.png png HEX LIMIT 8)
if(NOT png STREQUAL "89504e470d0a1a0a")
  message(FATAL_ERROR "the screenshot is not a PNG: ${png}")
endif()
expect_widgets("first launch"
    [["kind": "panel", "text": "LanguagePanel"]]
    [["kind": "button", "text": "English", ]]
    [["kind": "button", "text": "Русский", ]]
    [["text": "Day 1"]]
    [["text": "Death-mode record: -"]]
    [["text": "Reputation: fair"]])
string(REGEX MATCH [["text": "Career \[Enter\]"[^}]*"enabled": false]] covered "${ui}")
if(NOT covered)
  message(FATAL_ERROR "the mode buttons take clicks under the language panel:\n${ui}")
endif()
expect_no_widget("first launch" [["text": "Money to 0"]])
# The links ship without addresses, so none is drawn.
expect_no_widget("first launch" [["text": "Rate the game"]])
expect_no_widget("first launch" [["text": "Links"]])
if(NOT EXISTS ${WORK}/data/progress.db)
  message(FATAL_ERROR "no progress store in the data folder")
endif()

# A cloud save that is no record: the cloud panel says why and asks before it
# replaces it; on a yes the old file is kept beside the new one.
file(WRITE ${WORK}/data/cloud/Ulvaro_save.sav "not a record\n")
file(WRITE ${WORK}/unreadable.txt "0.3 Prepare\n0.6 ReplaceCloud\n")
play(${WORK}/data 5 ${WORK}/unreadable.txt unreadable --lang en)
expect_widgets("unreadable cloud save"
    [["text": "The cloud save cannot be read (3 fields instead of 52). It is left as it is]]
    [["kind": "button", "text": "Replace", ]]
    [["kind": "button", "text": "Keep it", ]])
file(READ ${WORK}/data/cloud/Ulvaro_save.sav kept)
expect_text("unreadable cloud save" "${kept}" "not a record")
file(WRITE ${WORK}/replace.txt "0.3 Prepare\n0.6 ReplaceCloud\n0.9 ReplaceCloudConfirm\n")
play(${WORK}/data 5 ${WORK}/replace.txt replaced --lang en)
expect_widgets("replaced cloud save"
    [["text": "Replaced. The old file is kept as Ulvaro_save.sav.bak in the cloud folder."]])
expect_no_widget("replaced cloud save" [["text": "The cloud save cannot be read]])
file(READ ${WORK}/data/cloud/Ulvaro_save.sav.bak kept)
expect_text("replaced cloud save" "${kept}" "not a record")
file(READ ${WORK}/data/cloud/Ulvaro_save.sav written)
expect_text("replaced cloud save" "${written}" "1 1 1 1 1")

# The language chosen on a first launch is kept: the next launch speaks it
# without --lang.
play(${WORK}/ru 3 ${SRC}/choose_russian.txt russian)
expect_widgets("russian" [["kind": "panel", "text": "TutorialPanel"]] [["text": "Как проходит смена"]])
expect_no_widget("russian" [["kind": "panel", "text": "LanguagePanel"]])
play(${WORK}/ru 3 ${SRC}/title.txt russian_again --dev)
expect_widgets("russian again" [["text": "Гараж и магазины [H]"]] [["text": "Деньги в 0"]])

# No sound device: the game plays silent and says so once. --verbose shows
# the rules' lines on the terminal too.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=none ${XVFB} ${ULVARO} --data-dir ${WORK}/data
                        --script ${SRC}/title.txt --dump-ui ${WORK}/silent.json --seed 8 --verbose
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("no sound" 0)
string(REGEX MATCHALL "playing silent" silent "${err}")
list(LENGTH silent lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "no sound: ${lines} lines about it, expected one:\n${err}")
endif()
expect_text("verbose" "${err}" "[info] random seed 8")

# A log file at its bound (1 MiB of an older shift) becomes ulvaro.log.1 whole,
# and the new run's lines begin a fresh ulvaro.log.
string(REPEAT "2026-01-02 03:04:05.678 [info] a line of an older shift, padded\n" 16384 older)
file(WRITE ${WORK}/full/ulvaro.log "${older}")
play(${WORK}/full 9 ${SRC}/title.txt full --lang en)
file(SIZE ${WORK}/full/ulvaro.log.1 size)
if(NOT size EQUAL 1048576)
  message(FATAL_ERROR "the full log file was not kept whole as ulvaro.log.1: ${size} bytes")
endif()
file(READ ${WORK}/full/ulvaro.log fresh)
string(FIND "${fresh}" "older shift" at)
string(FIND "${fresh}" "random seed 9" seeded)
if(NOT at EQUAL -1 OR seeded EQUAL -1)
  message(FATAL_ERROR "the new log file should hold only the new run's lines:\n${fresh}")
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
file(WRITE ${WORK}/unknown.txt "0.1 ShowHangar\n0.2 Teleport\n")
execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${WORK}/data --script ${WORK}/unknown.txt
                        --screenshot ${WORK}/unknown.png
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("unknown control" 2)
expect_text("unknown control" "${err}" "unknown.txt:2: the scene has no control 'Teleport'")
execute_process(COMMAND ${ULVARO} --help RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("help" 0)
expect_text("help" "${out}" "--data-dir DIR")
expect_text("help" "${out}" "--verbose")
execute_process(COMMAND ${ULVARO} --version RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("version" 0)
string(REGEX MATCH "^ulvaro [0-9]+\\.[0-9]+\\.[0-9]+( \\(commit [0-9a-f]+\\))?\n$" version "${out}")
if(NOT version)
  message(FATAL_ERROR "ulvaro --version printed '${out}'")
endif()
