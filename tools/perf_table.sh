#!/usr/bin/env bash
# The game's performance figures on this machine: builds the benchmarks (Release, headless,
# in build/bench), runs them on the shipped content and prints one markdown table of the
# scenes, then the start-up, memory and scaling lines, then (where Xvfb is installed) the rows
# measured in a real window by tools/perf_window.sh.
#
#   tools/perf_table.sh                 FRAMES=600 played frames per scene, PACE=frantic|child,
#                                       VISIT_FRAMES=300 per scene in the memory visit,
#                                       BUILD_DIR=build/bench, KEEP=folder for the raw output,
#                                       WINDOW=0 leaves out the window rows
#
# Runs take some minutes and are noisy on a shared machine: the load is printed with them.
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build/bench}
frames=${FRAMES:-600}
pace=${PACE:-frantic}
visit_frames=${VISIT_FRAMES:-300}

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DHALVANE_BUILD_TESTS=OFF >/dev/null
cmake --build "$build" -j3 --target game_bench game_startup game_scale_bench halvane_sounds >/dev/null

if [[ -n "${KEEP:-}" ]]; then
  out=$KEEP
  mkdir -p "$out"
else
  out=$(mktemp -d)
  trap 'rm -rf "$out"' EXIT
fi
bin=$build/bench
load_before=$(cut -d' ' -f1-3 /proc/loadavg)

# The first start after installing: no memory of earlier runs and no drawn sprites kept.
rm -rf "$build/content/sprites" "$out/data"
"$bin/game_startup" --data="$out/data" --launched-ns="$(date +%s%N)" --visit-frames="$visit_frames" \
  >"$out/first.txt" 2>"$out/first.log"
# Returning starts: the consent is answered and the sprites are drawn already.
for run in 1 2 3; do
  "$bin/game_startup" --data="$out/data" --launched-ns="$(date +%s%N)" --visit-frames=0 \
    >"$out/again$run.txt" 2>>"$out/again.log"
done
# A whole visit on a returning start, for its memory.
"$bin/game_startup" --data="$out/data" --visit-frames="$visit_frames" >"$out/again-visit.txt" 2>>"$out/again.log"
"$bin/game_bench" --frames="$frames" --pace="$pace" --benchmark_out="$out/scenes.json" \
  --benchmark_out_format=json >"$out/scenes.log" 2>&1
# Large scenes are the most exposed to other work on the machine: the median of three runs.
"$bin/game_scale_bench" --benchmark_repetitions=3 --benchmark_report_aggregates_only=true \
  --benchmark_out="$out/scale.json" --benchmark_out_format=json >"$out/scale.log" 2>&1
load_after=$(cut -d' ' -f1-3 /proc/loadavg)

cpu=$(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2- | sed 's/^ *//')
python3 - "$out" "$frames" "$pace" "$visit_frames" "$(nproc)" "$cpu" "$(date -u '+%Y-%m-%d %H:%M UTC')" \
  "$load_before" "$load_after" <<'PY'
import json, statistics, sys

out, frames, pace, visit_frames, nproc, cpu, date, load_before, load_after = sys.argv[1:]
LOAD_GOAL, LOGIC_GOAL, FRAME_GOAL, START_GOAL = 50.0, 0.5, 8.0, 300.0
# A returning start reads every picture from the sprite cache; a scene loaded again has had its
# pictures let go when it was left.
FIRST_LOAD_GOAL, AGAIN_LOAD_GOAL = 12.0, 15.0
FIRST_VISIT_GOAL, RETURNING_VISIT_GOAL = 100.0, 80.0

def read_lines(name):
    values, loads = {}, {}
    with open(f"{out}/{name}") as f:
        for line in f:
            parts = line.split()
            if len(parts) == 3 and parts[0] == "visit_load_ms":
                loads[parts[1]] = float(parts[2])
            elif len(parts) == 2 and parts[0].startswith(("startup_", "visit_", "resident_")):
                values[parts[0]] = float(parts[1])
    return values, loads

first, cold_loads = read_lines("first.txt")
again = [read_lines(f"again{i}.txt") for i in (1, 2, 3)]
def median_of(key):
    return statistics.median(v[key] for v, _ in again)
first_loads = {scene: statistics.median(l[scene] for _, l in again) for scene in again[0][1]}

with open(f"{out}/scenes.json") as f:
    scenes = [b for b in json.load(f)["benchmarks"] if b["name"].startswith("BM_Scene/")]

print(f"Measured {date} on {nproc} × {cpu}, Release build, headless, software renderer at 1280 × 720; "
      f"load average {load_before} before and {load_after} after (a shared machine: figures are noisy).")
print(f"Each scene played by the seeded monkey ({pace} pace) for {frames} frames; "
      "load = JSON to first drawn frame, first time in the process / again (median of three).")
print()
print("| scene | load ms | logic ms median/p99 | render ms median/p99 | total ms median/p99 | goal met |")
print("|---|---|---|---|---|---|")
for b in scenes:
    scene = b["name"].split("/")[1]
    if "error_message" in b:
        print(f"| {scene} | – | – | – | – | no: {b['error_message']} |")
        continue
    load_first = first_loads.get(scene, float("nan"))
    misses = []
    if not load_first <= FIRST_LOAD_GOAL or b["load_again"] > AGAIN_LOAD_GOAL:
        misses.append("load")
    for phase, med, p99, goal in (("logic", b["logic_med"], b["logic_p99"], LOGIC_GOAL),
                                  ("frame", b["total_med"], b["total_p99"], FRAME_GOAL)):
        over = [name for name, value in (("median", med), ("p99", p99)) if value >= goal]
        if over:
            misses.append(f"{phase} {'+'.join(over)}")
    if "frame" in " ".join(misses) and b["render_p99"] >= FRAME_GOAL:
        misses.append("render alone p99")
    goal = "yes" if not misses else "no: " + ", ".join(misses)
    print(f"| {scene} | {load_first:.1f} / {b['load_again']:.1f} | {b['logic_med']:.2f} / {b['logic_p99']:.2f} "
          f"| {b['render_med']:.2f} / {b['render_p99']:.2f} | {b['total_med']:.2f} / {b['total_p99']:.2f} | {goal} |")
print()
print(f"Goals: load ≤ {FIRST_LOAD_GOAL:.0f} ms the first time on a returning start and ≤ {AGAIN_LOAD_GOAL:.0f} ms "
      f"again; logic < {LOGIC_GOAL} ms and logic plus drawing (total) < {FRAME_GOAL:.0f} ms "
      "per frame, checked at the median and at p99.")
slow_cold = ", ".join(f"{s} {ms:.0f}" for s, ms in cold_loads.items() if ms > LOAD_GOAL)
print(f"First loads on the first start after installing (no drawn sprites kept yet), over {LOAD_GOAL:.0f} ms: "
      f"{slow_cold or 'none'}.")
print()

def startup_line(label, get, before_entry):
    to_menu = get("startup_to_menu_ms")
    verdict = "met" if to_menu <= START_GOAL else "missed"
    print(f"- Start-up, {label}: menu drawn {to_menu:.0f} ms after program entry "
          f"({get('startup_from_launch_ms'):.0f} ms after the launch, {before_entry:.0f} ms of it before main); "
          f"content and world {get('startup_open_ms'):.0f} ms, first picture (Boot) at "
          f"{get('startup_first_picture_ms'):.0f} ms, welcome picture {get('startup_splash_frames'):.0f} frames "
          f"taking {get('startup_splash_ms'):.0f} ms, hand-over to the menu {get('startup_handover_ms'):.0f} ms "
          f"(all but the welcome picture's frames: {get('startup_first_picture_ms') + get('startup_handover_ms'):.0f} ms); "
          f"goal {START_GOAL:.0f} ms {verdict}.")

startup_line("first start (consent panel answered as soon as it can be pressed, no drawn sprites kept)",
             lambda k: first[k], first["startup_before_entry_ms"])
startup_line("returning start (median of three)", median_of, median_of("startup_before_entry_ms"))
print("  Frames run back to back here; on a 60 Hz display the welcome picture alone shows for at least "
      "its 2 s (m_minDelay of Boot's QGRBootHandOver).")
returning, _ = read_lines("again-visit.txt")
for label, values, goal in (("first start", first, FIRST_VISIT_GOAL),
                            ("returning start", returning, RETURNING_VISIT_GOAL)):
    peak = values["visit_peak_resident_mb"]
    print(f"- Peak resident memory over a whole visit, {label} (every scene loaded, then each played "
          f"{visit_frames} frames, frantic): {peak:.1f} MB, {values['visit_resident_end_mb']:.1f} MB at the end, "
          f"{values['resident_at_menu_mb']:.1f} MB at the menu; goal {goal:.0f} MB "
          f"{'met' if peak <= goal else 'missed'}.")
print()

with open(f"{out}/scale.json") as f:
    scale = [b for b in json.load(f)["benchmarks"] if b.get("aggregate_name") == "median"]
for b in scale:
    b["measure"], size = b["run_name"].split("/")
    b["size"] = int(size)
sizes = sorted({b["size"] for b in scale})
print("Scaling, generated scene (each object draggable onto a basket, tappable, stickable, with a collider and "
      "event receivers): CPU time per object of one iteration, µs, median of three runs (flat = linear growth).")
print()
print("| measure | " + " | ".join(f"{n:,}" for n in sizes) + " | largest / smallest |")
print("|---|" + "---|" * (len(sizes) + 1))
# A broadcast nobody listens for costs the same at any size: its row is the whole broadcast.
for measure, label, whole in (("BM_ScaleFrame", "idle frame", False), ("BM_ScaleDragFrame", "frame while dragging", False),
                              ("BM_ScaleDropSearch", "drop collision search", False),
                              ("BM_ScaleBroadcast", "event broadcast, no listener (whole broadcast)", True),
                              ("BM_ScaleBroadcastToAll", "event broadcast, every object listens", False),
                              ("BM_ScaleSceneStart", "scene built, started and freed", False)):
    per = {b["size"]: b["per_object"] * 1e6 * (b["size"] if whole else 1) for b in scale if b["measure"] == measure}
    cells = " | ".join(f"{per[n]:.3g}" for n in sizes)
    print(f"| {label} | {cells} | {per[sizes[-1]] / per[sizes[0]]:.1f}× |")
PY

if [[ "${WINDOW:-1}" != 0 ]] && command -v Xvfb >/dev/null; then
  echo
  BUILD_DIR="$build" "$root/tools/perf_window.sh"
fi
