#!/bin/bash
# Runs a test program, when its test asks for it (QEL_PRIVATE_NAMESPACE=wanted), in namespaces of
# its own: a private /tmp and /dev/shm and its own process table. libjack names every client's
# socket in /dev/shm after the client alone and keeps one metadata database per user there, so
# tests with JACK servers of their own disturb each other unless each sees its own /dev/shm. Inside,
# QEL_PRIVATE_NAMESPACE=private tells the test that it need not take turns with the others. Where
# user namespaces or the mounts are refused (a container's seccomp profile, a sysctl), the program
# runs as it is and its JACK tests take turns through their machine-wide lock.
#
#   private_namespace.sh PROGRAM [ARGUMENTS...]

set -u

if [[ "${1:-}" == --inside ]]; then
    user=$2 group=$3
    shift 3
    # The outer /tmp and /dev/shm stay as they are; this process and its children see empty ones.
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /tmp || exit 125
    mount -t tmpfs -o mode=1777,nosuid,nodev tmpfs /dev/shm || exit 125
    # Xvfb and the X libraries expect their socket folders to exist, owned and sticky as on a desktop.
    mkdir -m 1777 /tmp/.X11-unix /tmp/.ICE-unix
    # A temporary folder the caller named below /tmp is hidden now: give the test an empty one there.
    if [[ -n "${TMPDIR:-}" && ! -d "$TMPDIR" ]]; then
        mkdir -p -m 0700 "$TMPDIR" || exit 125
    fi
    export QEL_PRIVATE_NAMESPACE=private
    # Root of the namespace only to mount: a test of another user runs as that user again, in a
    # namespace nested in this one, without capabilities.
    run=("$@")
    if [[ "$user" != 0 ]]; then
        run=(unshare --user "--map-user=$user" "--map-group=$group" -- "$@")
    fi
    # Not exec: this shell is the namespace's first process and collects the orphans of the test's
    # children (a double-forked server), so they never linger as zombies that look alive.
    "${run[@]}"
    status=$?
    exit "$status"
fi

if [[ "${QEL_PRIVATE_NAMESPACE:-}" != wanted ]]; then
    exec "$@"
fi
unset QEL_PRIVATE_NAMESPACE

namespaces=(--user --map-root-user --mount --pid --fork --kill-child --mount-proc)
user=$(id -u) group=$(id -g)
hidden() {
    case "$1" in /tmp | /tmp/* | /dev/shm | /dev/shm/*) return 0 ;; esac
    return 1
}
program=$(command -v -- "$1" 2>/dev/null || true)
if [[ -z "$program" ]] || hidden "$(realpath -m -- "$program")" || hidden "$(pwd -P)"; then
    # The program or its folder would vanish behind the private /tmp.
    exec "$@"
fi
if ! unshare "${namespaces[@]}" /bin/sh -c 'mount -t tmpfs tmpfs /tmp && mount -t tmpfs tmpfs /dev/shm &&
        { [ "$0" = 0 ] || unshare --user "--map-user=$0" "--map-group=$1" true; }' "$user" "$group" \
    >/dev/null 2>&1; then
    exec "$@"
fi
exec unshare "${namespaces[@]}" -- /bin/bash "${BASH_SOURCE[0]}" --inside "$user" "$group" "$@"
