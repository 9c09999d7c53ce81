#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer it stands below, naming the file,
# the line and what its layer may include. The layers, lowest first, and what each may use
# besides itself (docs/architecture.md explains them):
#   platform                               nothing
#   platform/sdl, platform/web             platform
#   core                                   platform
#   util                                   platform core
#   tween, audio                           platform core util
#   ui                                     platform core util tween audio
#   pretend (with pretend/behaviours)      platform core util tween audio ui
#   periphery                              ... pretend
#   game                                   ... pretend periphery
#   app                                    everything
#   tools/check_layers.sh
set -euo pipefail

cd "$(dirname "${BASH_SOURCE[0]}")/.."

git ls-files -z -- 'src/*.cpp' 'src/*.h' | xargs -0 -r awk '
  BEGIN {
    framework = "platform core util tween audio ui pretend"
    allowed["platform"] = "platform"
    allowed["platform/sdl"] = "platform platform/sdl"
    allowed["platform/web"] = "platform platform/web"
    allowed["core"] = "platform core"
    allowed["util"] = "platform core util"
    allowed["tween"] = "platform core util tween"
    allowed["audio"] = "platform core util audio"
    allowed["ui"] = "platform core util tween audio ui"
    allowed["pretend"] = framework
    allowed["periphery"] = framework " periphery"
    allowed["game"] = framework " periphery game"
    allowed["app"] = framework " periphery game app platform/sdl platform/web"
    bad = 0
  }
  # The layer of a path below src/: its first folder, the backends apart.
  function layer(path,   parts, n) {
    n = split(path, parts, "/")
    if (n < 2) return ""
    if (parts[1] == "platform" && n > 2 && (parts[2] == "sdl" || parts[2] == "web"))
      return "platform/" parts[2]
    return parts[1]
  }
  function may(from, to,   list, n, i) {
    n = split(allowed[from], list, " ")
    for (i = 1; i <= n; ++i)
      if (list[i] == to) return 1
    return 0
  }
  /^[ \t]*#[ \t]*include[ \t]*"/ {
    from = layer(substr(FILENAME, 5))
    line = $0
    sub(/^[^"]*"/, "", line)
    sub(/".*$/, "", line)
    to = layer(line)
    if (to == "" || !(to in allowed) || !(from in allowed) || may(from, to)) next
    printf "%s:%d: %s may not include %s (it may include: %s)\n", FILENAME, FNR, from, line,
           allowed[from] > "/dev/stderr"
    bad = 1
  }
  END { exit bad }
' || {
  echo "check_layers: an include runs against the layers (see docs/architecture.md)" >&2
  exit 1
}
echo "check_layers: every include under src/ keeps to the layers"
