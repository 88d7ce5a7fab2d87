#!/usr/bin/env python3
"""Medians and app/baseline ratios from startup.sh's per-run records.

Programs: "baseline" (the bare window), "app" (signed out) and, when
measured, "signed-in" (reported, no budget).

usage: summarize.py RUNS.jsonl OUT.json [--load BEFORE AFTER] [--check]

Run 0 of each program is the warm-up and is left out. With --check the exit
status is 1 when a ratio is over its budget.
"""
import json
import os
import statistics
import sys

# Ratios reported, each the median of an app figure over the median of a bare
# window figure; BUDGETS names those held against a budget (the app may take
# this many times the bare window's figure). "fully_drawn_vs_first_frame" is
# the sign-in page fully drawn (app) over the bare window's *first frame*,
# not over its fully-drawn time.
RATIOS = {
    "first_frame_ms": (("app", "first_frame_ms"), ("baseline", "first_frame_ms")),
    "fully_drawn_ms": (("app", "fully_drawn_ms"), ("baseline", "fully_drawn_ms")),
    "fully_drawn_vs_first_frame": (("app", "fully_drawn_ms"), ("baseline", "first_frame_ms")),
    "first_frame_cpu_ms": (("app", "first_frame_cpu_ms"), ("baseline", "first_frame_cpu_ms")),
    "fully_drawn_cpu_ms": (("app", "fully_drawn_cpu_ms"), ("baseline", "fully_drawn_cpu_ms")),
    "footprint_kb": (("app", "footprint_kb"), ("baseline", "footprint_kb")),
    "pss_kb": (("app", "pss_kb"), ("baseline", "pss_kb")),
    "rss_kb": (("app", "rss_kb"), ("baseline", "rss_kb")),
}
BUDGETS = {"first_frame_ms": 1.25, "fully_drawn_vs_first_frame": 1.35, "footprint_kb": 1.3}
METRICS = ["first_frame_ms", "first_frame_cpu_ms", "fully_drawn_ms", "fully_drawn_cpu_ms",
           "footprint_kb", "pss_kb", "rss_kb"]
PROGRAMS = ["baseline", "app", "signed-in"]


def summarize(records):
    metrics, budgets, ratios = list(METRICS), dict(BUDGETS), dict(RATIOS)
    if any(r["footprint_kb"] < 0 for r in records):
        # Page frame numbers were not readable (not root): PSS is the next
        # best figure, though unrelated processes sharing libraries lower it.
        metrics.remove("footprint_kb")
        del ratios["footprint_kb"]
        budgets["pss_kb"] = budgets.pop("footprint_kb")
    by_program = {}
    for r in records:
        if r["run"] == 0:
            continue
        by_program.setdefault(r["program"], []).append(r)
    missing = {"app", "baseline"} - set(by_program)
    if missing:
        raise SystemExit(f"summarize.py: no measured runs for {', '.join(sorted(missing))}")
    out = {"runs": {p: len(rs) for p, rs in by_program.items()}}
    for p, rs in by_program.items():
        out[p] = {}
        for m in metrics:
            values = [r[m] for r in rs]
            out[p][m] = {
                "median": statistics.median(values),
                "min": min(values),
                "max": max(values),
                "values": values,
            }
        # Widest gap between the last grab without content and the detecting grab.
        out[p]["detection_bracket_ms_max"] = max(
            r["first_frame_ms"] - r["first_frame_lower_ms"] for r in rs)
        # The same for the last change before the screen settled.
        out[p]["fully_drawn_bracket_ms_max"] = max(
            r["fully_drawn_ms"] - r["fully_drawn_lower_ms"] for r in rs)
        # From reading the damage event that led to the detecting grab to the
        # end of that grab: how far the reported time trails the drawing.
        lags = [r["first_frame_ms"] - r["damage_read_ms"] for r in rs if r["damage_read_ms"] >= 0]
        out[p]["detection_lag_ms_max"] = max(lags) if lags else None
        # Median memory per process name, to see where the memory sits.
        per_comm = {}
        for r in rs:
            for proc in r["processes"]:
                per_comm.setdefault(proc["comm"], []).append(proc["rss_kb"])
        out[p]["rss_kb_by_process"] = {c: statistics.median(v) for c, v in per_comm.items()}
    out["ratios"] = {
        name: out[a][am]["median"] / out[b][bm]["median"]
        for name, ((a, am), (b, bm)) in ratios.items()
    }
    out["budgets"] = budgets
    out["within_budget"] = {m: out["ratios"][m] <= b for m, b in budgets.items()}
    return out


def table(s):
    rows = [
        ("first frame (ms)", "first_frame_ms", 1),
        ("  CPU until then (ms)", "first_frame_cpu_ms", 1),
        ("fully drawn (ms)", "fully_drawn_ms", 1),
        ("  CPU until then (ms)", "fully_drawn_cpu_ms", 1),
        ("footprint (MiB)", "footprint_kb", 1024),
        ("PSS (MiB)", "pss_kb", 1024),
        ("RSS (MiB)", "rss_kb", 1024),
    ]
    programs = [p for p in PROGRAMS if p in s["runs"]]
    runs = ", ".join(f"{s['runs'][p]}" for p in programs)
    lines = [f"{'median (' + runs + ' runs)':<24}" + "".join(f"{p:>11}" for p in programs)
             + f"{'app/base':>10}{'budget':>8}"]

    def verdict(key):
        budget = s["budgets"].get(key)
        if budget is None:
            return ""
        return f"{budget:>7.2f}x" + ("" if s["within_budget"][key] else "  OVER")

    for name, key, div in rows:
        if key not in s["app"]:
            continue
        cells = "".join(f"{s[p][key]['median'] / div:>11.1f}" for p in programs)
        ratio = f"{s['ratios'][key]:>9.2f}x" if key in s["ratios"] else " " * 10
        lines.append(f"{name:<24}{cells}{ratio}{verdict(key)}")
    key = "fully_drawn_vs_first_frame"
    lines.append(f"{'sign-in page fully drawn (app) / first frame (baseline)':<{24 + 11 * len(programs)}}"
                 f"{s['ratios'][key]:>9.2f}x{verdict(key)}")
    return "\n".join(lines)


def main(argv):
    if len(argv) < 3:
        raise SystemExit(__doc__)
    with open(argv[1]) as f:
        records = [json.loads(line) for line in f if line.strip()]
    s = summarize(records)
    if "--load" in argv:
        i = argv.index("--load")
        before, after = float(argv[i + 1]), float(argv[i + 2])
        s["load_average"] = {"before": before, "after": after, "cores": os.cpu_count()}
    with open(argv[2], "w") as f:
        json.dump(s, f, indent=2)
        f.write("\n")
    print(table(s))
    load = s.get("load_average")
    if load and max(load["before"], load["after"]) > load["cores"]:
        print(f"note: load average {load['before']:.1f} before, {load['after']:.1f} after, on "
              f"{load['cores']} cores: other work was running; figures are noisy")
    print(f"written: {argv[2]}")
    if "--check" in argv[3:] and not all(s["within_budget"].values()):
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
