#!/usr/bin/env bash
# The Windows release zip as a user gets it: it unpacks into one folder holding the exe, the info
# file and the screenshot; the info file reads on any system (plain ASCII, CR LF line ends, at most
# 80 columns); the exe carries what Windows reads from it before it runs (a manifest that knows
# display scaling, names the systems and the themed controls and asks for no administrator; an
# icon in four sizes; version information with the zip's version); and the exe, started from that
# folder under Wine, shows its dialog, runs the show after Start and ends with exit code 0 on Escape.
# Usage: release_zip_e2e.sh <velqorn-bbq-VERSION-win32.zip>
set -uo pipefail
e2e_dir="$(cd "$(dirname "$0")" && pwd)"

[ $# -eq 1 ] || {
    echo "usage: $0 <zip>" >&2
    exit 2
}
zip="$(realpath -m "$1")"
[ -f "$zip" ] || {
    echo "SKIP: no zip at $zip (build the win32 preset's package target first)" >&2
    exit 77
}

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

unpacked="$(mktemp -d)"
trap 'rm -rf "$unpacked"' EXIT
unzip -q "$zip" -d "$unpacked" || fail "the zip does not unpack"

name="$(basename "$zip" .zip)"
folder="$unpacked/$name"
[ "$(ls -A "$unpacked")" = "$name" ] || fail "the zip does not unpack into the one folder $name: $(ls -A "$unpacked")"
expected=$'screenshot.png\nvelqorn-bbq.exe\nvelqorn-bbq.nfo'
# shellcheck disable=SC2012  # the names the zip holds, all plain
found="$(ls -A "$folder" | LC_ALL=C sort)"
[ "$found" = "$expected" ] || fail "the zip's folder holds"$'\n'"$found"$'\n'"instead of"$'\n'"$expected"

nfo="$folder/velqorn-bbq.nfo"
not_ascii="$(LC_ALL=C grep -n $'[^ -~\r]' "$nfo" | head -n 3)"
[ -z "$not_ascii" ] || fail "the info file is not plain printable ASCII: $not_ascii"
bare_lf="$(LC_ALL=C grep -c $'[^\r]$\|^$' "$nfo")"
[ "$bare_lf" = 0 ] || fail "$bare_lf lines of the info file end without CR LF"
[ "$(tail -c 2 "$nfo" | od -An -c | tr -d ' ')" = '\r\n' ] || fail "the info file's last line does not end with CR LF"
long="$(tr -d '\r' <"$nfo" | awk 'length($0) > 80 { print NR ": " length($0) " columns" }')"
[ -z "$long" ] || fail "lines of the info file are wider than 80 columns: $long"
for needed in 'velqorn-bbq.exe' '2010-06-05' 'Koeln' 'OpenGL 2' 'GL_ARB_texture_float' 'Escape'; do
    grep -q "$needed" "$nfo" || fail "the info file does not mention '$needed'"
done

[ "$(head -c 8 "$folder/screenshot.png" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] ||
    fail "screenshot.png is not a PNG picture"

version="${name#velqorn-bbq-}"
version="${version%-win32}"
python3 "$e2e_dir/pe_resources.py" "$folder/velqorn-bbq.exe" >"$unpacked/resources.json" ||
    fail "the exe's resources cannot be read"
problems="$(
    python3 - "$unpacked/resources.json" "$version" <<'PYTHON'
import json, sys
import xml.etree.ElementTree as ElementTree

found = json.load(open(sys.argv[1]))
version = sys.argv[2]
problems = []
if found["manifest_id"] != 1:
    problems.append(f"no manifest the loader reads (resource 1 of type 24): {found['manifest_id']}")
else:
    # Namespaces differ between the manifest's sections; the local names and values are what counts.
    elements = {}
    for element in ElementTree.fromstring(found["manifest"]).iter():
        elements.setdefault(element.tag.split("}")[-1], []).append(element)
    text = lambda name: [(e.text or "").strip().lower() for e in elements.get(name, [])]
    if "permonitorv2, permonitor" not in text("dpiAwareness"):
        problems.append(f"dpiAwareness is {text('dpiAwareness')}, not per-monitor v2 with per-monitor after it")
    if "true/pm" not in text("dpiAware"):
        problems.append(f"dpiAware is {text('dpiAware')}, not true/pm for the systems before Windows 10")
    systems = {e.get("Id").lower() for e in elements.get("supportedOS", [])}
    for name, guid in [("7", "35138b9a-5d96-4fbd-8e2d-a2440225f93a"), ("8", "4a2f28e3-53b9-4441-ba9c-d69d4a4a6e38"),
                       ("8.1", "1f676c76-80e1-4239-95bb-83d0f6d0da78"), ("10 and 11", "8e0f7a12-bfb3-4fe8-b9a5-48fd50a15a9a")]:
        if "{" + guid + "}" not in systems:
            problems.append(f"Windows {name} is not among the supported systems")
    controls = [e for e in elements.get("assemblyIdentity", []) if e.get("name") == "Microsoft.Windows.Common-Controls"]
    if not controls or controls[0].get("version") != "6.0.0.0":
        problems.append("the manifest does not ask for Common Controls 6")
    levels = [e.get("level") for e in elements.get("requestedExecutionLevel", [])]
    if levels != ["asInvoker"]:
        problems.append(f"requested execution level {levels}, not asInvoker")
icons = {(i["width"], i["height"]): i for i in found["icons"]}
for size in (16, 32, 48, 256):
    if (size, size) not in icons:
        problems.append(f"no {size}x{size} icon: {sorted(icons)}")
if (256, 256) in icons and icons[(256, 256)]["format"] != "png":
    problems.append("the 256x256 icon is not PNG-compressed")
missing = [i for i in found["icons"] if i["format"] == "missing"]
if missing:
    problems.append(f"icon pictures named by the group are missing: {missing}")
info = found["version"]
if info is None:
    problems.append("no version information")
else:
    if info["file_version"] != version + ".0":
        problems.append(f"the fixed file version is {info['file_version']}, not {version}.0")
    strings = info["strings"]
    for key in ("FileVersion", "ProductVersion"):
        if strings.get(key) != version:
            problems.append(f"{key} is {strings.get(key)!r}, not {version!r}")
    if strings.get("OriginalFilename") != "velqorn-bbq.exe":
        problems.append(f"OriginalFilename is {strings.get('OriginalFilename')!r}")
    for key in ("ProductName", "FileDescription", "CompanyName", "LegalCopyright"):
        if not strings.get(key):
            problems.append(f"no {key} in the version information")
print("\n".join(problems))
PYTHON
)" || fail "the exe's resources could not be checked"
[ -z "$problems" ] || fail "the exe's resources:"$'\n'"$problems"

# From the unpacked folder, as someone who double-clicks the exe starts it.
cd "$folder" || fail "cannot enter $folder"
bash "$e2e_dir/show_quits.sh" escape ./velqorn-bbq.exe wine
