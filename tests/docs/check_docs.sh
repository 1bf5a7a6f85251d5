#!/bin/bash
# Every command in a shell block of README.md and docs/manual.md runs (exit status 0) against the
# built programs, in a scratch folder holding a copy of examples/; a block fenced "```sh illustrative"
# is shown only and not run. Every example file and every document the texts name exists.
set -u
src=$1
build=$2
docs=("$src/README.md" "$src/docs/manual.md")
fail=0

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cp -r "$src/examples" "$scratch/examples"
export PATH="$build/cli:$build/app:$PATH" QT_QPA_PLATFORM=offscreen LANG=de_DE.UTF-8
export XDG_CONFIG_HOME="$scratch/config" XDG_RUNTIME_DIR="$scratch/run"
mkdir -p -m 0700 "$XDG_RUNTIME_DIR"

# The commands of the runnable shell blocks, one per line (backslash continuations joined), as
# FILE:LINE<TAB>COMMAND.
commands() {
    awk -v file="${1#"$src"/}" '
        /^```/ {
            if (!inblock) {
                info = substr($0, 4)
                inblock = 1
                run = (info ~ /^(sh|bash|shell)( |$)/ && info !~ /illustrative/)
            } else {
                inblock = 0
            }
            next
        }
        inblock && run {
            line = $0
            if (cont != "") { cmd = cmd " " line } else { cmd = line; at = NR }
            if (line ~ /\\$/) { sub(/\\$/, "", cmd); cont = 1; next }
            cont = ""
            if (cmd ~ /^[ \t]*(#|$)/) next
            printf "%s:%d\t%s\n", file, at, cmd
        }' "$1"
}

count=0
for doc in "${docs[@]}"; do
    while IFS=$'\t' read -r where cmd; do
        count=$((count + 1))
        out=$(cd "$scratch" && timeout 30 bash -c "$cmd" </dev/null 2>&1)
        status=$?
        if [ $status -ne 0 ]; then
            echo "FAIL $where: exit status $status: $cmd"
            echo "$out" | head -5 | sed 's/^/    /'
            fail=1
        fi
    done < <(commands "$doc")
done
[ $count -gt 0 ] || { echo "FAIL: no runnable shell block found"; fail=1; }

# Example files by name (an installed example's .valtrin.json is the source's .json) and the
# documents linked from each text.
for doc in "$src/README.md" "$src"/docs/*.md; do
    rel=${doc#"$src"/}
    for name in $(grep -o 'examples/[A-Za-z0-9_.-]*\.json' "$doc" | sort -u); do
        file=$src/examples/$(basename "${name%.valtrin.json}" .json).json
        [ -f "$file" ] || { echo "FAIL $rel names $name, which is not in examples/"; fail=1; }
    done
    for link in $(grep -o '](\([A-Za-z0-9_./-]*\))' "$doc" | sed 's/^](//; s/)$//' | sort -u); do
        case $link in http*|'#'*) continue ;; esac
        [ -e "$(dirname "$doc")/${link%%#*}" ] || { echo "FAIL $rel links $link, which does not exist"; fail=1; }
    done
done

[ $fail -eq 0 ] && echo "ok: $count commands ran; every named example and document exists"
exit $fail
