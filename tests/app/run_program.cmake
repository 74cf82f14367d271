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

function(expect_no_widget what needle)
  string(FIND "${ui}" "${needle}" at)
  if(NOT at EQUAL -1)
    message(FATAL_ERROR "${what}: '${needle}' should not be drawn:\n${ui}")
  endif()
endfunction()

# A first launch opens the title screen under the language panel; the rest
# of the menu takes no clicks meanwhile, and the money buttons need --dev.
play(${WORK}/data 3 ${SRC}/first_launch.txt first --lang en)
expect_text("log" "${err}" "random seed 3")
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
if(NOT EXISTS ${WORK}/data/progress.db)
  message(FATAL_ERROR "no progress store in the data folder")
endif()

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
    [["kind": "panel", "text": "Car1"]]
    [["kind": "panel", "text": "Defib1"]]
    [["kind": "panel", "text": "IVL"]]
    [["kind": "panel", "text": "Vinoslivost"]]
    [["kind": "button", "text": "Career [Enter]", ]]
    [["kind": "button", "text": "Buy level 2 first", ]])
expect_text("career call" "${err}" "Game  written")
if(NOT EXISTS ${WORK}/data/cloud/Ulvaro_save.sav)
  message(FATAL_ERROR "the save check left no saved game in the cloud folder")
endif()

# The language chosen on a first launch is kept: the next launch speaks it
# without --lang.
play(${WORK}/ru 3 ${SRC}/choose_russian.txt russian)
expect_widgets("russian" [["kind": "panel", "text": "TutorialPanel"]] [["text": "Как проходит смена"]])
expect_no_widget("russian" [["kind": "panel", "text": "LanguagePanel"]])
play(${WORK}/ru 3 ${SRC}/title.txt russian_again --dev)
expect_widgets("russian again" [["text": "Гараж и магазины [H]"]] [["text": "Деньги в 0"]])

# No sound device: the game plays silent and says so once.
execute_process(COMMAND ${CMAKE_COMMAND} -E env SDL_AUDIODRIVER=none ${XVFB} ${ULVARO} --data-dir ${WORK}/data
                        --script ${SRC}/title.txt --dump-ui ${WORK}/silent.json
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
expect("no sound" 0)
string(REGEX MATCHALL "playing silent" silent "${err}")
list(LENGTH silent lines)
if(NOT lines EQUAL 1)
  message(FATAL_ERROR "no sound: ${lines} lines about it, expected one:\n${err}")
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

# A disk that fails during play: the write of the call's pay is refused. The
# player is told at once over the call, in their language, with the file and
# the reason; the call is not paid, and the program ends with status 1.
foreach(lang en ru)
  file(REMOVE_RECURSE ${WORK}/failing-${lang})
  play(${WORK}/failing-${lang} 3 ${SRC}/first_launch.txt failing-first-${lang} --lang ${lang})
  execute_process(COMMAND ${PREPARE_STORE} ${WORK}/failing-${lang}/progress.db fail-writes-of Money
                  RESULT_VARIABLE rc ERROR_VARIABLE err)
  expect("spoiling the store" 0)
  execute_process(COMMAND ${XVFB} ${ULVARO} --data-dir ${WORK}/failing-${lang} --seed 3 --lang ${lang}
                          --script ${SRC}/call_to_result.txt --screenshot ${WORK}/failing-${lang}.png
                          --dump-ui ${WORK}/failing-${lang}.json
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect("a write failing during play (${lang})" 1)
  expect_text("a write failing during play (${lang})" "${err}"
              "ulvaro: progress store ${WORK}/failing-${lang}/progress.db: writing \"Money\" failed: disk is full")
  file(READ ${WORK}/failing-${lang}.json ui)
  expect_widgets("a write failing during play (${lang})"
      [["kind": "panel", "text": "StoreFailure"]]
      "${WORK}/failing-${lang}/progress.db\""
      [[: 5$"]])
endforeach()
file(READ ${WORK}/failing-en.json ui)
expect_widgets("failing, English"
    [["text": "Your progress is not being saved"]]
    [["text": "This call was not paid: the progress file cannot keep it."]]
    [["kind": "button", "text": "Play on without saving", ]])
string(REGEX MATCH [["text": "Back to base"[^}]*"enabled": false]] covered "${ui}")
if(NOT covered)
  message(FATAL_ERROR "the result panel takes clicks under the store-failure panel:\n${ui}")
endif()
file(READ ${WORK}/failing-ru.json ui)
expect_widgets("failing, Russian"
    [["text": "Прогресс не сохраняется"]]
    [["text": "Этот вызов не оплачен: файл прогресса не может его сохранить."]])

# A death-mode record of 17000 characters: in the store (as an older cloud
# load left it) the title screen draws it cut short; in a cloud saved game
# (17 KB, under the limit) the record is refused whole and the game plays on.
file(REMOVE_RECURSE ${WORK}/long)
play(${WORK}/long 3 ${SRC}/first_launch.txt long-first --lang en)
execute_process(COMMAND ${PREPARE_STORE} ${WORK}/long/progress.db long-text DeathRecord 17000
                RESULT_VARIABLE rc ERROR_VARIABLE err)
expect("a long death record" 0)
play(${WORK}/long 3 ${SRC}/title.txt long-title --lang en)
string(REGEX MATCH "Death-mode record: 9+…" cut "${ui}")
string(LENGTH "${cut}" length)
if(NOT cut OR length GREATER 100)
  message(FATAL_ERROR "the long death record is not cut short (${length} characters):\n${ui}")
endif()
file(READ ${WORK}/data/cloud/Ulvaro_save.sav record)
string(REGEX REPLACE " [^ ]*$" "" record "${record}")
string(REPEAT "7" 17000 long)
file(WRITE ${WORK}/long/cloud/Ulvaro_save.sav "${record} ${long}")
file(WRITE ${WORK}/cloud_load.txt "0.3 Prepare\n1.0 Load\n")
play(${WORK}/long 3 ${WORK}/cloud_load.txt long-load --lang en)
expect_text("a long cloud record" "${err}" "Cloud save record refused, the one in memory kept: field 51")
play(${WORK}/long 3 ${SRC}/title.txt long-again --lang en)
expect_widgets("a long cloud record" [["text": "Day 1"]])

# Only a regular file of a sane size is a script: no endless device, no pipe
# that nobody writes, no folder.
execute_process(COMMAND mkfifo ${WORK}/pipe.txt)
foreach(case "/dev/zero|is not a regular file" "${WORK}/pipe.txt|is not a regular file" "${WORK}|is a folder, not a file")
  string(REPLACE "|" ";" case "${case}")
  list(GET case 0 script)
  list(GET case 1 reason)
  execute_process(COMMAND ${ULVARO} --data-dir ${WORK}/data --script ${script} TIMEOUT 20
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  expect("${script} as a script" 2)
  expect_text("${script} as a script" "${err}" "${script}: ${reason}")
endforeach()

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
