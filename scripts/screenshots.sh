#!/usr/bin/env bash
# Makes the screenshots in docs/ from scripted runs of build/ulvaro under Xvfb:
# the title screen, the hangar view with its shops, a call in progress, the
# diagnosis panel, a result panel with its debrief, the History screen and a
# kept call's debrief. Run after a build.
set -euo pipefail
cd "$(dirname "$0")/.."
game=build/ulvaro
work=${TMPDIR:-/tmp}/ulvaro-screenshots
rm -rf "$work"
mkdir -p "$work"
trap 'rm -rf "$work"' EXIT

shot() {  # shot NAME SEED SCRIPT-TEXT [OPTIONS...]
    local name=$1 seed=$2 text=$3
    shift 3
    printf '%s\n' "$text" >"$work/$name.txt"
    xvfb-run -a -s "-screen 0 1280x720x24" "$game" --data-dir "$work/data" --seed "$seed" --lang en \
        --script "$work/$name.txt" --screenshot "$work/$name.png" "$@" 2>/dev/null
}

# A player past the tutorial call, with money for the shops.
shot tutorial 3 "0.3 SetLanguage 0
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
cp "$work/title.png" docs/title.png
shot hangar 4 "0.3 ShowHangar
0.5 IVL.Buy2F
0.7 Defibrill.Buy2F
1.0 BuyDopamin
1.1 ScaleUI 40"
cp "$work/hangar.png" docs/hangar.png
shot call 2 "0.3 LoadLevel 0
3.5 unPause
3.6 ResearchTemperature
3.6 Push
3.7 Charge
3.8 Speed
8.6 unPause
8.7 show VenoznDostup
8.7 Push
8.8 Pause"
cp "$work/call.png" docs/call.png
shot diagnosis 11 "0.3 LoadLevel 0
3.5 unPause
6.0 ChooseHome
6.3 ChooseState 2"
cp "$work/diagnosis.png" docs/diagnosis.png
shot result 7 "0.3 LoadLevel 0
3.5 unPause
6.0 ChooseHome
6.3 ChooseState 3
6.6 Diagnos"
cp "$work/result.png" docs/result.png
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
cp "$work/history.png" docs/history.png
shot debrief 4 "0.2 close Bonus1
0.3 show HistoryPanel
0.4 HistoryOpen 3"
cp "$work/debrief.png" docs/debrief.png
echo "docs/: title.png hangar.png call.png diagnosis.png result.png history.png debrief.png"
