#!/bin/bash
# check_layers.sh CMAKE SOURCE_DIR SCRATCH_DIR
#
# The layers link and include only downward. The tree is configured afresh into SCRATCH_DIR with
# --graphviz, and every library's dependencies, followed to the end, must lie on a lower layer;
# valtrin_core, valtrin_platform and valtrin-plan must reach no Qt at all. Then every #include "x/…"
# in the sources must name a folder its own folder may use.
set -u
cmake=$1
src=$2
scratch=$3

fail=0
problem() {
    echo "FAIL: $*"
    fail=1
}

# Layer of each library: a library may depend only on libraries of a lower layer.
declare -A layer=(
    [valtrin_core]=0
    [valtrin_platform]=1 [valtrin_platform_qt]=1
    [valtrin_widgets]=2
    [valtrin_schedule]=3 [valtrin_dialogs]=3 [valtrin_cells]=3 [valtrin_pages]=3 [valtrin_modules]=3
    [valtrin_print]=4
    [valtrin_paper]=5
    [valtrin_shell]=6
    [valtrin_planwindow]=7 [valtrin_compare]=7 [valtrin_financing]=7
    [valtrin_family]=8
    [valtrin_windows]=9
    [valtrin_app]=10
)
# Folders each folder's sources may include from. The windows include the paper's interface and
# print types (paper/chartmodule.h), never link its library: the module is loaded on first use.
declare -A uses=(
    [core]="core"
    [platform]="core platform"
    [ui]="core platform ui"
    [schedule]="core platform ui schedule"
    [dialogs]="core platform ui dialogs"
    [cells]="core platform ui cells"
    [pages]="pages"
    [modules]="core platform modules"
    [print]="core platform ui modules print"
    [paper]="core platform ui cells pages modules paper"
    [shell]="core platform ui cells modules paper shell"
    [planwindow]="core platform ui cells modules paper shell planwindow"
    [compare]="core platform ui cells pages modules shell compare"
    [financing]="core platform ui cells modules paper shell financing"
    [family]="core modules compare financing family"
    [windows]="core modules planwindow windows"
    [app]="core platform ui schedule dialogs modules app"
    [cli]="core platform cli"
)
# Every folder above, for telling a folder's include from another "x/..." one.
known=" ${!uses[*]} "

rm -rf "$scratch"
mkdir -p "$scratch"
if ! "$cmake" -S "$src" -B "$scratch" -DVALTRIN_BUILD_TESTS=OFF -DVALTRIN_BUILD_BENCH=OFF -DVALTRIN_FUZZ=OFF \
    --graphviz="$scratch/layers.dot" >"$scratch/configure.log" 2>&1; then
    cat "$scratch/configure.log"
    problem "configuring the tree for its graph failed"
    exit 1
fi

# CMake ends every edge line with a comment "// from -> to".
edges=$(sed -n 's|.*// \(.*\) -> \(.*\)$|\1 \2|p' "$scratch/layers.dot")

# Every target reachable from $1, one a line.
reach() {
    awk -v start="$1" '
        { out[$1] = out[$1] " " $2 }
        END {
            stack[1] = start; n = 1; seen[start] = 1
            while (n > 0) {
                t = stack[n--]
                k = split(out[t], next_, " ")
                for (i = 1; i <= k; i++)
                    if (!(next_[i] in seen)) { seen[next_[i]] = 1; stack[++n] = next_[i]; print next_[i] }
            }
        }' <<<"$edges"
}

for lib in "${!layer[@]}"; do
    if ! grep -q "label = \"$lib\"" "$scratch/layers.dot"; then
        problem "$lib is not in the graph"
        continue
    fi
    for dep in $(reach "$lib"); do
        if [ -n "${layer[$dep]+set}" ] && [ "${layer[$dep]}" -ge "${layer[$lib]}" ]; then
            problem "$lib (layer ${layer[$lib]}) depends on $dep (layer ${layer[$dep]})"
        fi
    done
done

for target in valtrin_core valtrin_platform valtrin-plan; do
    qt=$(reach "$target" | grep '^Qt' | tr '\n' ' ')
    [ -z "$qt" ] || problem "$target reaches Qt: $qt"
done

for dir in "${!uses[@]}"; do
    [ -d "$src/$dir" ] || continue
    while IFS= read -r -d '' file; do
        while IFS=: read -r line folder; do
            case " ${uses[$dir]} " in
            *" $folder "*) ;;
            *) problem "${file#"$src"/}:$line includes from $folder/, which $dir/ may not use" ;;
            esac
        done < <(awk -v known="$known" '
            match($0, /^[ \t]*#[ \t]*include[ \t]*"[a-z_]+\//) {
                folder = substr($0, RSTART, RLENGTH)
                sub(/^[^"]*"/, "", folder)
                sub(/\/$/, "", folder)
                if (index(known, " " folder " ")) print FNR ":" folder
            }' "$file")
        if [ "$dir" = core ] && grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*<Q' "$file"; then
            problem "${file#"$src"/} includes Qt"
        fi
    done < <(find "$src/$dir" -type f \( -name '*.h' -o -name '*.cpp' \) -print0)
done

[ "$fail" = 0 ] && echo "layers: every library and include points downward"
exit "$fail"
