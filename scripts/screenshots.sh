#!/usr/bin/env bash
# Makes the screenshots in docs/ from scripted runs of build/ulvaro under Xvfb:
# the title screen, the hangar, a call at rest, a resuscitation (pads on the
# chest, hands on compressions), the monitor close up, a result with its
# debrief, the History screen and a kept call's debrief; in English at 1280x720
# (docs/*.png) and on a phone, a large monitor and a phone held upright
# (docs/915x412/, docs/1920x1080/, docs/412x915/), in Russian at 1920x1080
# (docs/ru/), and the shops on the smallest phone (docs/640x360/). Run after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/ulvaro
work=${TMPDIR:-/tmp}/ulvaro-screenshots
rm -rf "$work"
mkdir -p "$work" docs/ru docs/915x412 docs/1920x1080 docs/412x915 docs/640x360
trap 'rm -rf "$work"' EXIT

shots() {  # shots FOLDER WIDTHxHEIGHT LANGUAGE LANGUAGE-NUMBER [SHOTS TO KEEP...]
    local out=$1 size=$2 lang=$3 number=$4
    local data="$work/$lang-$size"
    shot() {  # shot NAME SEED SCRIPT-TEXT [OPTIONS...]
        local name=$1 seed=$2 text=$3
        shift 3
        printf '%s\n' "$text" >"$work/$lang-$size-$name.txt"
        xvfb-run -a -s "-screen 0 ${size}x24" "$game" --data-dir "$data" --seed "$seed" --lang "$lang" \
            --size "$size" --script "$work/$lang-$size-$name.txt" --screenshot "$work/$lang-$size-$name.png" "$@" \
            2>/dev/null
    }
    # A player past the tutorial call and the basic exam, with money for the shops.
    shot tutorial 3 "0.3 SetLanguage $number
0.3 TutorialPanelF
0.3 close TutorialPanel
0.5 LoadLevel 0
3.5 close Welcome
3.5 unPause
3.8 show VenoznDostup
4.0 show Amiodaron
4.1 close HomeTutorial
4.2 unPause
4.5 ChooseHome
4.9 ChooseState 3
5.3 Diagnos
5.7 ToMenu"
    shot title 4 "0.2 PassExam
0.3 Test_Save
3.5 Money1500" --dev
    shot hangar 4 "0.3 ShowHangar
0.5 IVL.Buy2F
0.7 Defibrill.Buy2F
0.8 Car.Buy2F
1.0 BuyDopamin
1.1 ScaleUI 40"
    shot call 2 "0.3 LoadLevel 0
3.5 unPause
3.6 ResearchTemperature
3.8 Speed
8.6 unPause
8.7 show VenoznDostup
8.8 Pause"
    shot resuscitation 2 "0.3 LoadLevel 0
3.5 unPause
3.6 VentricalFibrillation
3.7 Speed
3.8 Charge
10.0 unPause
10.1 show VenoznDostup
10.3 Breath
10.5 Push
10.8 Push
11.1 Push
11.4 Push"
    shot monitor 2 "0.3 LoadLevel 0
3.5 unPause
3.6 show MonitorView
5.0 Pause"
    shot result 7 "0.3 LoadLevel 0
3.5 unPause
6.0 ChooseHome
6.3 ChooseState 3
6.6 Diagnos"
    # Three more calls to the end, then the History screen and a kept call's debrief.
    shot career 8 "0.3 LoadLevel 0
3.5 unPause
3.6 show VenoznDostup
3.8 Push
4.0 Push
4.2 ResearchTemperature
9.0 ChooseHome
9.3 Diagnos
9.6 ToFinalResult
9.9 ToMenu"
    shot random 9 "0.3 LoadLevel 2
3.5 unPause
3.6 show VenoznDostup
3.8 Speed
4.0 show Adrenalin
4.2 Push
4.4 Push
9.0 ChooseHome
9.3 Diagnos
9.6 ToFinalResult
9.9 ToMenu"
    shot death 2 "0.3 LoadLevel 1
3.5 Release
3.6 Speed
50.0 ToMenu"
    shot history 4 "0.2 close Bonus1
0.3 show HistoryPanel"
    shot debrief 4 "0.2 close Bonus1
0.3 show HistoryPanel
0.4 HistoryOpen 3"
    # Last, as it spends the money: the first course bought, its drugs on sale.
    shot drugs 4 "0.2 close Bonus1
0.3 ShowHangar
0.4 ShowShop 2
0.5 Buy1F
0.6 ShowShop 1"
    local names=${*:5}
    names=${names:-title hangar call resuscitation monitor result history debrief}
    for name in $names; do
        cp "$work/$lang-$size-$name.png" "$out/$name.png"
    done
    echo "$out/: $names ($size, $lang)"
}

shots docs 1280x720 en 0
for size in 915x412 1920x1080 412x915; do shots "docs/$size" "$size" en 0; done
shots docs/ru 1920x1080 ru 1
# The smallest phone's shops: every card compact, every Buy in view.
shots docs/640x360 640x360 en 0 hangar drugs
