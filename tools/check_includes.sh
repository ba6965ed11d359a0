#!/usr/bin/env bash
# The layers of the program, in the line the build links them:
#   0 platform/   every call that leaves the program
#   1 kit/        the application kit
#   2 services/   help, about, the update check, the feedback form
#   3 manager/    the widget manager
#   4 wizard/     the widget wizard and the background maker
#   5 editor/     the main window, which opens the windows below it
#   6 app/        the application object and the start-up
# A file may include headers of its own layer and of the layers below, never of a layer above;
# and only platform/ includes system (C and OS) headers: any <name.h>.
# Exit status 1, with one line per fault, when a file breaks a rule.
set -u
cd "$(dirname "$0")/.." || exit 2

# Sets layer to the layer of a path (-1: none of ours).
layer_of() {
    case "$1" in
        platform/*) layer=0 ;;
        kit/*) layer=1 ;;
        services/*) layer=2 ;;
        manager/*) layer=3 ;;
        wizard/*) layer=4 ;;
        editor/*) layer=5 ;;
        app/*) layer=6 ;;
        *) layer=-1 ;;
    esac
}

if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    files=$(git ls-files -- platform kit services manager wizard editor app)
else
    files=$(find platform kit services manager wizard editor app -type f 2>/dev/null)
fi

faults=0
for file in $files; do
    case "$file" in
        *.cpp | *.h) ;;
        *) continue ;;
    esac
    [ -f "$file" ] || continue
    layer_of "$file"
    own=$layer
    folder=$(dirname "$file")
    while IFS= read -r line; do
        number=${line%%:*}
        text=${line#*:}
        if [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\<([^>]+)\> ]]; then
            header=${BASH_REMATCH[1]}
            if [[ $header == *.h && $own -ne 0 ]]; then
                echo "$file:$number: system header <$header> outside platform/"
                faults=$((faults + 1))
            fi
        elif [[ $text =~ ^[[:space:]]*#[[:space:]]*include[[:space:]]*\"([^\"]+)\" ]]; then
            header=${BASH_REMATCH[1]}
            [[ $header == */* ]] || header="$folder/$header"
            [ "$folder" = "." ] && header=${header#./}
            layer_of "$header"
            if [ "$layer" -gt "$own" ]; then
                echo "$file:$number: includes \"$header\" of a layer above its own"
                faults=$((faults + 1))
            fi
        fi
    done < <(grep -n '^[[:space:]]*#[[:space:]]*include' "$file")
done

if [ "$faults" -gt 0 ]; then
    echo "$faults include(s) against the layers"
    exit 1
fi
echo "includes follow the layers"
