#!/usr/bin/env bash
# Runs the tests of a built tree as an ordinary user who holds no capability, as a developer runs
# them: what root passes by (a closed file, a folder that cannot be entered) then holds, and the
# rows that need root skip. Run by root; `make test` runs it after the run as root.
#
#   tools/test_as_user.sh BUILD_FOLDER [CTEST_ARGUMENT...]    e.g. build/debug -j8 -R '^platform\.'
#
# The user (QB_TEST_USER, else qbtester) is made when missing. The clone may lie where that user
# cannot go (below /root, or in a folder made under root's umask 027), so the run gets a folder
# of its own in /tmp, owned by the user: the test programs (hard links where everyone may run
# them, else copies of the user's own) and the application's files beside them, a copy of the
# sources (the fixtures, the shipped pictures, the leak checker's suppressions), fresh HOME
# folders and ctest's list of tests, its paths moved there: the paths cmake wrote (the ones the
# shell gave it, through whatever link the build was configured) and the same folders' real
# paths. It works from any folder and through any link to the clone, under any umask and with
# any PATH. The folder goes at the end; ctest's logs are kept in BUILD_FOLDER/Testing/as-user.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_FOLDER [CTEST_ARGUMENT...]" >&2
    exit 2
fi
if [ "$(id -u)" != 0 ]; then
    echo "$0: only root can run the tests as another user" >&2
    exit 2
fi
build=$(cd "$1" && pwd -P)
shift
user=${QB_TEST_USER:-qbtester}
if [ ! -f "$build/CTestTestfile.cmake" ] || [ ! -f "$build/tests/CTestTestfile.cmake" ]; then
    echo "$0: $build holds no tests: configure it with -DQB_BUILD_TESTS=ON and build it" >&2
    exit 2
fi

# The folders as cmake wrote them in ctest's lists (the path the shell gave it when the build was
# configured, which may pass through a link), and their real paths.
recorded() {
    sed -n "s|^# $1 directory: ||p" "$build/CTestTestfile.cmake" | head -n1
}
recordedBuild=$(recorded Build)
recordedSource=$(recorded Source)
# The sources the build was made from; this script's own clone where they are gone.
if [ -n "$recordedSource" ] && [ -d "$recordedSource" ]; then
    source=$(cd "$recordedSource" && pwd -P)
else
    source=$(cd "$(dirname "$0")/.." && pwd -P)
fi

# The account tools lie in the system's folders, which a PATH (after `su` without "-") may lack.
if ! id -u "$user" >/dev/null 2>&1; then
    PATH="$PATH:/usr/local/sbin:/usr/sbin:/sbin" \
        useradd --user-group --no-create-home --shell /usr/sbin/nologin "$user"
fi
uid=$(id -u "$user")
gid=$(id -g "$user")
if [ "$uid" = 0 ]; then
    echo "$0: the user $user is root" >&2
    exit 2
fi

stage=$(mktemp -d /tmp/quillbox-tests-as-user.XXXXXX)
trap 'rm -rf -- "$stage"' EXIT
mkdir -p "$stage/build/bin" "$stage/build/tests/home" "$stage/build/Testing/Temporary" "$stage/source"

# ctest's lists, every path of the build and source folders replaced by the copies (marks first:
# neither folder's paths may be mistaken for part of the other's).
moved() {
    local text form
    text=$(<"$1")
    for form in "$recordedBuild" "$build"; do
        if [ -n "$form" ]; then text=${text//"$form"/@QB_BUILD_FOLDER@}; fi
    done
    for form in "$recordedSource" "$source"; do
        if [ -n "$form" ]; then text=${text//"$form"/@QB_SOURCE_FOLDER@}; fi
    done
    text=${text//@QB_BUILD_FOLDER@/"$stage/build"}
    text=${text//@QB_SOURCE_FOLDER@/"$stage/source"}
    printf '%s\n' "$text" >"$2"
}
moved "$build/CTestTestfile.cmake" "$stage/build/CTestTestfile.cmake"
moved "$build/tests/CTestTestfile.cmake" "$stage/build/tests/CTestTestfile.cmake"
for home in "$build"/tests/home/*/; do
    mkdir "$stage/build/tests/home/$(basename "$home")"
done

# The sources without the builds and the history: a few MB.
builds=./build
if [[ $build == "$source"/* ]]; then
    inside=${build#"$source"/}
    builds=./${inside%%/*}
fi
tar -C "$source" --exclude=./build --exclude="$builds" --exclude=./.git -cf - . | tar -C "$stage/source" -xf -

# The lengths of the tests in the last run as root: ctest starts the longest first.
if [ -f "$build/Testing/Temporary/CTestCostData.txt" ]; then
    cp "$build/Testing/Temporary/CTestCostData.txt" "$stage/build/Testing/Temporary/"
fi

programs=()
for entry in "$build"/bin/*; do
    if [ -d "$entry" ]; then
        cp -a "$entry" "$stage/build/bin/"
    else
        programs+=("$entry")
    fi
done
chown -R "$uid:$gid" "$stage"
# After the chown, which would give the build's own files to the user: a hard link where everyone
# may read and run the program; else (a build made under root's umask 027 or 077, or on another
# file system) a copy of the user's own.
for program in "${programs[@]}"; do
    staged=$stage/build/bin/${program##*/}
    if [ -n "$(find "$program" -maxdepth 0 -perm -o=rx)" ] && ln "$program" "$staged" 2>/dev/null; then
        continue
    fi
    cp -p "$program" "$staged"
    chown "$uid:$gid" "$staged"
done

in_user() {
    setpriv --reuid="$uid" --regid="$gid" --init-groups --inh-caps=-all --bounding-set=-all \
        env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" HOME="$stage" USER="$user" LOGNAME="$user" \
        QT_QPA_PLATFORM=offscreen "$@"
}
as_user() {
    (cd "$stage" && in_user "$@")
}
# Why the user cannot run the program $1: the first folder on its way the user cannot pass, a
# mount that runs no programs, or the program's own mode and owner.
cannot_run() {
    local folder="" name
    local -a names
    IFS=/ read -r -a names <<<"${1#/}"
    for name in "${names[@]:0:${#names[@]}-1}"; do
        folder+=/$name
        if ! (cd / && in_user test -x "$folder"); then
            echo "$user cannot enter $folder ($(stat -c '%A, owned by %U:%G' "$folder"))"
            return
        fi
    done
    if findmnt -n -o OPTIONS --target "$1" | tr , '\n' | grep -qx noexec; then
        echo "$(findmnt -n -o TARGET --target "$1") is mounted noexec"
        return
    fi
    echo "$user may not run $1 ($(stat -c '%A, owned by %U:%G' "$1"))"
}
probe=$(find "$stage/build/bin" -maxdepth 1 -name 'test_*' -type f | head -n1)
if [ -z "$probe" ]; then
    echo "$0: no test program in $build/bin: build the tests first" >&2
    exit 1
fi
if ! as_user test -x "$probe"; then
    echo "$0: $user cannot run the test programs staged in $stage: $(cannot_run "$probe")" >&2
    exit 1
fi

status=0
as_user ctest --test-dir "$stage/build" --output-on-failure "$@" || status=$?
rm -rf "$build/Testing/as-user"
mkdir -p "$build/Testing/as-user"
cp "$stage"/build/Testing/Temporary/LastTest*.log "$build/Testing/as-user/" 2>/dev/null || true
echo "The run as $user: its log is in $build/Testing/as-user"
exit "$status"
