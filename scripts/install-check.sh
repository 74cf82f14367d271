#!/usr/bin/env bash
# What a player gets from a build: installs BUILD (default: build) into a
# scratch prefix, runs the installed programs from elsewhere with an empty
# environment, validates the desktop entry, metainfo and man pages, then makes
# the Debian package and checks its files and dependencies. Exits 1 on a fault.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/common.sh
build=${1:-build}
source_dir=$PWD

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/prefix
faults=0
fault() {
    echo "install-check: $*" >&2
    faults=$((faults + 1))
}

id=$(sed -n 's/^ULVARO_APP_ID:STRING=//p' "$build/CMakeCache.txt")
[[ -n $id ]] || { echo "install-check: $build is not a configured build folder" >&2; exit 1; }
# Files every install holds, below the prefix; the content is the whole content/ folder.
expected=(
    bin/ulvaro
    bin/ulvaro-sim
    "share/applications/$id.desktop"
    "share/metainfo/$id.metainfo.xml"
    "share/icons/hicolor/scalable/apps/$id.svg"
    "share/icons/hicolor/48x48/apps/$id.png"
    "share/icons/hicolor/128x128/apps/$id.png"
    "share/icons/hicolor/256x256/apps/$id.png"
    share/man/man6/ulvaro.6.gz
    share/man/man6/ulvaro-sim.6.gz
)
while IFS= read -r f; do expected+=("share/ulvaro/${f#./}"); done < <(cd content && find . -type f)

say "Installing $build into a scratch prefix"
cmake --install "$build" --prefix "$prefix" --strip >/dev/null
installed=$(cd "$prefix" && find . -type f | sed 's|^\./||' | sort)
wanted=$(printf '%s\n' "${expected[@]}" | sort)
[[ $installed == "$wanted" ]] || fault "installed files differ from the expected ones:
$(diff <(echo "$wanted") <(echo "$installed") || true)"
for program in ulvaro ulvaro-sim; do
    if grep -q -F "$source_dir" "$prefix/bin/$program"; then fault "bin/$program holds a path of the source tree"; fi
done

say "Running the installed programs from another folder with an empty environment"
cp tests/sim/fixtures/career.txt "$scratch/career.txt"
cd "$scratch"
version=$(env -i "$prefix/bin/ulvaro-sim" --version) || fault "ulvaro-sim --version failed"
[[ $version =~ ^ulvaro-sim\ [0-9]+\.[0-9]+\.[0-9]+ ]] || fault "ulvaro-sim --version printed '$version'"
echo "$version"
if call=$(env -i "$prefix/bin/ulvaro-sim" call --mode career --seed 4 --script career.txt 2>"$scratch/call.err"); then
    [[ $call == '{"outcome": "home", '* ]] || fault "installed ulvaro-sim call printed: $call"
    [[ ! -s $scratch/call.err ]] || fault "installed ulvaro-sim call wrote to stderr: $(cat "$scratch/call.err")"
else
    fault "installed ulvaro-sim call failed: $(cat "$scratch/call.err")"
fi
env -i "$prefix/bin/ulvaro" --help >"$scratch/help.txt" || fault "ulvaro --help failed"
grep -q -- '--data-dir' "$scratch/help.txt" || fault "ulvaro --help shows no options"
cd "$source_dir"

say "Validating the desktop entry, the metainfo and the man pages"
desktop-file-validate "$prefix/share/applications/$id.desktop" || fault "desktop-file-validate failed"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml" || fault "appstreamcli validate failed"
for page in "$prefix"/share/man/man6/*.6.gz; do
    warnings=$(zcat "$page" | groff -man -Tutf8 -ww -z 2>&1)
    [[ -z $warnings ]] || fault "$(basename "$page"): $warnings"
done

say "Making the Debian package"
rm -f "$build"/ulvaro_*.deb
(cd "$build" && cpack -G DEB) >"$scratch/cpack.txt" 2>&1 || fault "cpack failed: $(cat "$scratch/cpack.txt")"
debs=("$build"/ulvaro_*.deb)
if ((${#debs[@]} != 1)) || [[ ! -f ${debs[0]} ]]; then
    fault "cpack made no ulvaro_*.deb in $build"
else
    deb=${debs[0]}
    packed=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sed 's|^\./usr/||' | sort)
    [[ $packed == "$wanted" ]] || fault "$(basename "$deb") holds other files than the install:
$(diff <(echo "$wanted") <(echo "$packed") || true)"
    depends=$(dpkg-deb -f "$deb" Depends)
    for needed in libsdl2-2.0-0 libsdl2-image-2.0-0 libsqlite3-0 fonts-dejavu-core; do
        [[ $depends == *"$needed"* ]] || fault "$(basename "$deb") does not depend on $needed: $depends"
    done
    # apt must be able to resolve what the package asks for.
    if command -v apt-get >/dev/null; then
        apt-get install -s -q "$(realpath "$deb")" >"$scratch/apt.txt" 2>&1 ||
            fault "apt-get cannot install $(basename "$deb"): $(cat "$scratch/apt.txt")"
    fi
    echo "$(basename "$deb"): $(echo "$packed" | wc -l) files; Depends: $depends"
fi

if ((faults > 0)); then
    say "install-check: $faults fault(s)"
    exit 1
fi
say "The installed game and its package are as they should be"
