#!/usr/bin/env bash
# Runs the tests of a built tree as an ordinary user who holds no capability, as a developer runs
# them: what root passes by (a closed file, a folder that cannot be entered) then holds, and the
# rows that need root skip. Run by root; `make test` runs it after the run as root.
#
#   tools/test_as_user.sh BUILD_FOLDER [CTEST_ARGUMENT...]    e.g. build/debug -j8 -R '^platform\.'
#
# The user (QB_TEST_USER, else qbtester) is made when missing. The clone may lie where that user
# cannot go (below /root), so the run gets a folder of its own in /tmp, owned by the user: the
# test programs (hard links where they can be) and the application's files beside them, a copy
# of the sources (the fixtures, the shipped pictures, the leak checker's suppressions), fresh
# HOME folders and ctest's list of tests, its paths moved there. The folder goes at the end;
# ctest's logs are kept in BUILD_FOLDER/Testing/as-user.
set -euo pipefail

if [ $# -lt 1 ]; then
    echo "usage: $0 BUILD_FOLDER [CTEST_ARGUMENT...]" >&2
    exit 2
fi
if [ "$(id -u)" != 0 ]; then
    echo "$0: only root can run the tests as another user" >&2
    exit 2
fi
source=$(cd "$(dirname "$0")/.." && pwd -P)
build=$(cd "$1" && pwd -P)
shift
user=${QB_TEST_USER:-qbtester}

if ! id -u "$user" >/dev/null 2>&1; then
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

# ctest's lists, the build and source folders in their paths replaced by the copies (marks
# first: neither path may be mistaken for part of the other).
moved() {
    local text
    text=$(<"$1")
    text=${text//"$build"/@QB_BUILD_FOLDER@}
    text=${text//"$source"/@QB_SOURCE_FOLDER@}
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
# Linked after the chown, which would give the build's own files to the user.
for program in "${programs[@]}"; do
    ln "$program" "$stage/build/bin/" 2>/dev/null || cp -p "$program" "$stage/build/bin/"
done

as_user() {
    (cd "$stage" && setpriv --reuid="$uid" --regid="$gid" --init-groups --inh-caps=-all --bounding-set=-all \
        env -i PATH="$PATH" LANG="${LANG:-C.UTF-8}" HOME="$stage" USER="$user" LOGNAME="$user" \
        QT_QPA_PLATFORM=offscreen "$@")
}
probe=$(find "$stage/build/bin" -maxdepth 1 -name 'test_*' -type f | head -n1)
if [ -z "$probe" ] || ! as_user test -x "$probe"; then
    echo "$0: $user cannot run the test programs in $stage (none built, or /tmp is mounted noexec)" >&2
    exit 1
fi

status=0
as_user ctest --test-dir "$stage/build" --output-on-failure "$@" || status=$?
rm -rf "$build/Testing/as-user"
mkdir -p "$build/Testing/as-user"
cp "$stage"/build/Testing/Temporary/LastTest*.log "$build/Testing/as-user/" 2>/dev/null || true
echo "The run as $user: its log is in $build/Testing/as-user"
exit "$status"
