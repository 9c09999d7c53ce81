#!/usr/bin/env bash
# Assembles the browser version into build/web/site/, a folder of static files:
#   index.html supermarket.js supermarket.wasm   the program (tools/web/build_wasm.sh)
#   manifest.webmanifest sw.js pwa.js icons/     the installable app around it (web/)
#   content/ + content/index.json                the game's content, listed for the loader
#   assets/sprites|sounds|fonts/                 pictures, sounds and fonts drawn by the desktop build
# and beside every file that shrinks, its gzip (.gz) and brotli (.br) forms, which
# tools/web/serve.py (or any static host told so) sends to browsers that take them.
# NATIVE_BUILD names the desktop build folder that exports the assets (default build/release);
# JOBS the parallel jobs of the builds.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
cd "$here"

native="${NATIVE_BUILD:-build/release}"
jobs="${JOBS:-$(nproc)}"
wasm=build/web/wasm
site=build/web/site

say() { echo "build_site: $*"; }

if [ -f tools/web/build_wasm.sh ]; then
  say "building the program for the browser"
  JOBS="$jobs" bash tools/web/build_wasm.sh
else
  say "tools/web/build_wasm.sh does not exist yet: the site is made without the program"
fi

say "building the desktop program in $native to export the assets"
cmake -S . -B "$native" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$native" -j "$jobs" --target supermarket halvane_sounds

rm -rf "$site"
mkdir -p "$site"
"$native/supermarket" --export-web-assets "$site/assets"
# The home-screen icons belong beside the manifest that names them.
mv "$site/assets/icons" "$site/icons"

# The drawings' SVG sources became the PNGs under assets/, and the demo visit is the desktop's:
# the page needs neither, so a first visit does not download them.
mkdir -p "$site/content"
for f in content/*; do
  case "$(basename "$f")" in
    art | demo) ;;
    *) cp -r "$f" "$site/content/" ;;
  esac
done
# Everything but the docs and the service worker, which is made below from the list of files.
for f in web/*; do
  case "$(basename "$f")" in
    README.md | sw.js) ;;
    *) cp -r "$f" "$site/" ;;
  esac
done
missing=()
for f in index.html supermarket.js supermarket.wasm; do
  if [ -f "$wasm/$f" ]; then cp "$wasm/$f" "$site/"; else missing+=("$f"); fi
done

# content/index.json lists every content file for the loader; the service worker gets the
# list of every file of the site and a hash of them all, so a new build replaces its cache.
python3 - "$site" web/sw.js <<'PY'
import hashlib, json, os, sys
site, worker = sys.argv[1], sys.argv[2]

def files_under(root):
    out = []
    for folder, dirs, names in os.walk(root):
        dirs.sort()
        for name in sorted(names):
            out.append(os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/"))
    return out

content = os.path.join(site, "content")
listing = [f for f in files_under(content) if f != "index.json"]
with open(os.path.join(content, "index.json"), "w", encoding="utf-8") as f:
    json.dump(listing, f, indent=1)
    f.write("\n")

files = [f for f in files_under(site) if f != "sw.js"]
digest = hashlib.sha256()
for name in files:
    digest.update(name.encode() + b"\0")
    with open(os.path.join(site, name), "rb") as f:
        digest.update(hashlib.sha256(f.read()).digest())
build = {"hash": digest.hexdigest()[:16], "files": ["./"] + files}
with open(worker, encoding="utf-8") as f:
    body = f.read()
# The loading picture counts the program's bytes against its size.
page = os.path.join(site, "index.html")
if os.path.exists(page) and os.path.exists(os.path.join(site, "supermarket.wasm")):
    with open(page, encoding="utf-8") as f:
        html = f.read()
    size = os.path.getsize(os.path.join(site, "supermarket.wasm"))
    html = html.replace("var Module = {", "var Module = {\n    wasmBytes: %d," % size, 1)
    with open(page, "w", encoding="utf-8") as f:
        f.write(html)
with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
    f.write("// Made by tools/web/build_site.sh.\nconst QUILLFERN_BUILD = " + json.dumps(build, indent=1) + ";\n\n" + body)
print(f"build_site: {len(files)} files, build {build['hash']}")
PY

# Compressed forms of what compresses (pictures and sounds are compressed already), made after
# the worker so its list and hash name the files themselves.
say "compressing"
find "$site" -type f \( -name '*.html' -o -name '*.js' -o -name '*.wasm' -o -name '*.json' -o -name '*.webmanifest' \
  -o -name '*.txt' -o -name '*.svg' -o -name '*.ttf' -o -name '*.otf' \) -print0 |
  while IFS= read -r -d '' f; do
    gzip -9 -n -k -f "$f"
    if command -v brotli >/dev/null; then brotli -q 11 -k -f "$f"; fi
    # A compressed form no smaller than the file is no use.
    for z in "$f.gz" "$f.br"; do
      if [ -f "$z" ] && [ "$(stat -c %s "$z")" -ge "$(stat -c %s "$f")" ]; then rm -f "$z"; fi
    done
  done

if [ ${#missing[@]} -gt 0 ]; then
  say "the site in $site lacks ${missing[*]} (no browser build in $wasm)"
else
  say "the site is in $site"
fi
