#!/usr/bin/env bash
# The Debian package on this machine: lintian finds no error in it; dpkg installs it with the
# dependencies dpkg-shlibdeps computed already met; the show starts from /usr/games, runs after
# Start and ends with exit code 0 on Escape; the tools run from /usr/bin; the menu entry, icons
# and manual pages are where desktops and man look for them; and dpkg removes it again without
# leaving a file behind. The package is removed on every way out, failures included.
# Usage: debian_package_e2e.sh <velqorn-bbq_VERSION_amd64.deb>   (as root)
set -uo pipefail
e2e_dir="$(cd "$(dirname "$0")" && pwd)"

[ $# -eq 1 ] || {
    echo "usage: $0 <deb>" >&2
    exit 2
}
deb="$(realpath -m "$1")"
readonly package=velqorn-bbq

skip() {
    echo "SKIP: $*" >&2
    exit 77
}
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

[ -f "$deb" ] || skip "no package at $deb (build the linux preset's package target first)"
[ "$(id -u)" -eq 0 ] || skip "installing a package needs root"
command -v lintian >/dev/null || skip "lintian is not installed"

# One run at a time on a machine: two would install and remove the same package under each other.
exec 8>/tmp/velqorn-bbq-package-e2e.lock
flock 8

if dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'ok installed'; then
    skip "$package is installed already; this test would remove it (dpkg -r $package)"
fi

# dpkg refuses to start while another dpkg or apt holds its lock: wait for it a while.
dpkg_locked() {
    local output code=0
    for _ in $(seq 60); do
        output="$(dpkg "$@" 2>&1)" && return 0
        code=$?
        grep -q 'lock' <<<"$output" || break
        sleep 2
    done
    echo "$output" >&2
    return "$code"
}

installed=""
remove_package() {
    [ -n "$installed" ] && dpkg_locked --purge "$package" >/dev/null
}
trap remove_package EXIT
trap 'exit 1' INT TERM # through the removal above

lint="$(lintian --fail-on error --tag-display-limit 0 "$deb" 2>&1)" || fail "lintian reports errors:"$'\n'"$lint"
lint="$(grep -v 'running with root privileges' <<<"$lint")"
[ -z "$lint" ] || {
    echo "lintian:"
    echo "$lint"
}

installed=1
dpkg_locked --install "$deb" || fail "dpkg could not install $deb"

for file in /usr/games/velqorn-bbq /usr/bin/xm2wav /usr/bin/jpeg2pnm \
    /usr/share/applications/velqorn-bbq.desktop \
    /usr/share/icons/hicolor/256x256/apps/velqorn-bbq.png \
    /usr/share/icons/hicolor/48x48/apps/velqorn-bbq.png \
    /usr/share/man/man6/velqorn-bbq.6.gz /usr/share/man/man1/xm2wav.1.gz \
    /usr/share/man/man1/jpeg2pnm.1.gz /usr/share/doc/velqorn-bbq/copyright; do
    [ -f "$file" ] || fail "the package did not install $file"
done
for size in 256 48; do
    [ "$(identify -format '%wx%h' "/usr/share/icons/hicolor/${size}x${size}/apps/velqorn-bbq.png")" = "${size}x${size}" ] ||
        fail "the ${size}x${size} icon is not ${size}x${size}"
done
grep -qx 'Categories=Game;' /usr/share/applications/velqorn-bbq.desktop || fail "the menu entry is not in the Game category"

# Dependencies come from the libraries the programs link (dpkg-shlibdeps), and the one SDL loads
# at run time for window decorations on Wayland.
depends="$(dpkg-deb -f "$deb" Depends)"
for library in libc6 libsdl2-2.0-0 libgtk-3-0 libdecor-0-plugin-1-cairo; do
    grep -q "\b$library\b" <<<"$depends" || fail "Depends does not name $library: '$depends'"
done

# Every tool starts from where it was installed (its libraries load) and has its manual page;
# the show is started below.
for tool in $(dpkg -L "$package" | grep '^/usr/bin/'); do
    out="$("$tool" --help 2>&1)"
    code=$?
    { [ "$code" -ne 126 ] && [ "$code" -ne 127 ] && ! grep -q 'error while loading shared libraries' <<<"$out"; } ||
        fail "$tool does not start: $out"
    [ -f "/usr/share/man/man1/$(basename "$tool").1.gz" ] || fail "$tool has no manual page"
done

bash "$e2e_dir/show_quits.sh" escape /usr/games/velqorn-bbq || fail "the installed show did not run and quit"

dpkg_locked --purge "$package" || fail "dpkg could not remove $package"
installed=""
left="$(dpkg-deb --contents "$deb" | awk '{ print substr($6, 2) }' | while read -r path; do
    [ -f "$path" ] && echo "$path"
done)"
[ -z "$left" ] || fail "files left behind after removal: $left"
echo "PASS: installed, ran, removed"
