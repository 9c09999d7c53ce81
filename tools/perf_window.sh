#!/usr/bin/env bash
# The game in a real window on a virtual X display (Xvfb, whose GL is Mesa's software one, as on
# a machine without a usable graphics processor): start to the first drawn menu as a whole
# process against a bare SDL program that opens a window and draws one frame, and the frame
# time in five scenes, at all cores and pinned to 2 cores and to 1 (taskset). Prints markdown
# for the README's performance section; tools/perf_table.sh runs it at its end.
#
#   tools/perf_window.sh        RUNS=9 starts of each program per core count, FRAMES=600 counted
#                               frames per scene, RENDERER=software|accelerated (default: as the
#                               game chooses), BUILD_DIR=build/bench
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
runs=${RUNS:-9}
frames=${FRAMES:-600}
renderer=${RENDERER:-}

if ! command -v Xvfb >/dev/null; then
  echo "perf_window: Xvfb is needed (apt-get install xvfb)" >&2
  exit 1
fi
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j3 --target game_window bare_window game_startup halvane_sounds >/dev/null

out=$(mktemp -d)
xvfb=""
cleanup() {
  if [[ -n "$xvfb" ]]; then kill "$xvfb" 2>/dev/null || true; fi
  rm -rf "$out"
}
trap cleanup EXIT

# A display number nobody uses.
display=""
for n in $(seq 90 160); do
  if [[ ! -e /tmp/.X11-unix/X$n && ! -e /tmp/.X$n-lock ]]; then
    display=$n
    break
  fi
done
[[ -n "$display" ]] || { echo "perf_window: no free X display number" >&2; exit 1; }
Xvfb ":$display" -screen 0 1920x1080x24 -nolisten tcp >"$out/xvfb.log" 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [[ -e /tmp/.X11-unix/X$display ]] && break
  sleep 0.1
done
export DISPLAY=":$display"

# A returning start: the consent is answered and the sprites are drawn already.
"$build/bench/game_startup" --data="$out/data" --visit-frames=0 >/dev/null 2>&1
# What GL is there (glxinfo comes with mesa-utils; without it the line says unknown).
gl=$( (glxinfo -B 2>/dev/null || true) | sed -n 's/^OpenGL renderer string: //p' | head -n1)

bin=$build/bench
cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
python3 - "$bin" "$out" "$runs" "$frames" "$renderer" "$(nproc)" "$cpu" "${gl:-unknown}" \
  "$(date -u '+%Y-%m-%d %H:%M UTC')" <<'PY'
import os, re, statistics, subprocess, sys, time

bin_dir, out, runs, frames, renderer, nproc, cpu, gl, date = sys.argv[1:]
runs, frames = int(runs), int(frames)
START_RATIO_GOAL, MEDIAN_GOAL, P99_GOAL = 1.5, 2.0, 4.0
SCENES = ["Menu", "Map", "AisleFruit", "Cashier", "FreePlay"]
extra = [f"--renderer={renderer}"] if renderer else []
allowed = sorted(os.sched_getaffinity(0))
load_before = open("/proc/loadavg").read().split()[:3]

def pinned(cores):
    if cores is None:
        return []
    return ["taskset", "-c", ",".join(str(c) for c in allowed[:cores])]

def wall(cmd):
    start = time.perf_counter()
    subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    return time.perf_counter() - start

def chosen():
    log = subprocess.run([f"{bin_dir}/game_window", f"--data={out}/data"] + extra,
                         capture_output=True, text=True, check=True).stderr
    m = re.search(r"Drawing with the (.*?)\.\n", log)
    return m.group(1) if m else "unknown"

rows = []
for cores in (None, 2, 1):
    pin = pinned(cores)
    game = pin + [f"{bin_dir}/game_window", f"--data={out}/data"] + extra
    bare = pin + [f"{bin_dir}/bare_window"]
    wall(game), wall(bare)  # warm-up
    g, b = [], []
    for _ in range(runs):  # in turn, so that a drift of the machine touches both alike
        g.append(wall(game))
        b.append(wall(bare))
    ratios = [x / y for x, y in zip(g, b)]
    scenes = {}
    for scene in SCENES:
        text = subprocess.run(pin + [f"{bin_dir}/game_window", f"--data={out}/data",
                                     f"--scene={scene}", f"--frames={frames}"] + extra,
                              capture_output=True, text=True, check=True).stdout
        med, p99 = map(float, re.search(r"frame_ms (\S+) (\S+)", text).groups())
        peak = float(re.search(r"peak_resident_mb (\S+)", text).group(1))
        scenes[scene] = (med, p99, peak)
    rows.append((cores, statistics.median(g) * 1e3, statistics.median(b) * 1e3,
                 statistics.median(ratios), scenes))
load_after = open("/proc/loadavg").read().split()[:3]

print(f"Measured {date} on {nproc} × {cpu}, Release build, in a 1280 × 720 window on Xvfb "
      f"(GL there: {gl}); the game drew with the {chosen()}. "
      f"Load average {' '.join(load_before)} before and {' '.join(load_after)} after.")
print(f"Start = the whole process until the menu's first frame is on screen (`game_window`, a "
      f"returning start that loads the menu right after the first scene, as `--scene Menu` does), "
      f"against `bare_window` (SDL's own renderer, one frame): medians of {runs} runs each, taken "
      f"in turn, and the median of the run-by-run ratios. Frames: each scene played by the seeded "
      f"monkey (frantic, fingers) for {frames} counted frames, input to the picture on screen.")
print()
print("| cores | start ms game / bare (ratio) | " + " | ".join(f"{s} ms median/p99" for s in SCENES)
      + " | goal met |")
print("|---|---|" + "---|" * len(SCENES) + "---|")
for cores, game_ms, bare_ms, ratio, scenes in rows:
    misses = []
    if ratio > START_RATIO_GOAL:
        misses.append("start")
    if cores == 1:
        slow = [s for s, (med, p99, _) in scenes.items() if med > MEDIAN_GOAL or p99 > P99_GOAL]
        if slow:
            misses.append("frames in " + ", ".join(slow))
    label = "all" if cores is None else str(cores)
    cells = " | ".join(f"{m:.2f} / {p:.2f}" for m, p, _ in scenes.values())
    print(f"| {label} | {game_ms:.0f} / {bare_ms:.0f} ({ratio:.2f}×) | {cells} | "
          f"{'yes' if not misses else 'no: ' + ', '.join(misses)} |")
print()
print(f"Goals: start ≤ {START_RATIO_GOAL}× the bare window at every core count; at 1 core a "
      f"frame's median ≤ {MEDIAN_GOAL:.0f} ms and p99 ≤ {P99_GOAL:.0f} ms in every scene.")
peaks = ", ".join(f"{s} {peak:.0f} MB" for s, (_, _, peak) in rows[0][4].items())
print(f"Peak resident memory of the window process playing one scene (all cores): {peaks}.")
PY
