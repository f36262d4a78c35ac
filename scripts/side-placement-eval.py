#!/usr/bin/env python3
"""Measures automatic side placement (kalvora-cli place --view side) on a set of profiles with
true points, as the README's tables give it:

    scripts/side-placement-eval.py [--profiles DIR] [--split tune|held|all] [--verbose]

A set is a folder with truth.json ({"cases": {NAME: {"file", "facing", "head_length",
"points": {"S1": [x, y] ...}}}, "negatives": {NAME: {"file"}}}, photo pixels). For each case:
placed or refused, facing, each point's distance from the truth in % of the head length, and
how the stated uncertainty (side_sigma, units) holds: the share of points within 1, 2 and 3
sigma (a 2-D Gaussian: 39, 86, 99 %), the share marked «проверить» and how many of the points
beyond 3 sigma the marks find. The other hand's set is split in two: q00-q19 to work on
("tune"), q20-q39 held apart ("held")."""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
CONTOUR = [1, 2, 3, 4, 7, 8, 10, 11, 12, 14, 15, 16, 17]
INSIDE = [5, 6, 9, 13]
GROSS = 10.0  # a contour median beyond this % of the head length is a gross miss


def in_split(name, split):
    if split == "all" or not name.startswith("q"):
        return True
    number = int(name[1:])
    return number < 20 if split == "tune" else number >= 20


def place(cli, photo):
    done = subprocess.run([cli, "place", photo, "--view", "side"], capture_output=True, text=True)
    if done.returncode != 0:
        return None, done.stderr.strip()
    return json.loads(done.stdout), ""


def units_per_pixel(doc):
    """The scale from photo pixels to units, from placement's own points."""
    px, un = doc["side_pixels"], doc["side"]
    ratios = [math.dist(un[i], un[j]) / math.dist(px[i], px[j])
              for i in range(len(px)) for j in range(i + 1, len(px))
              if math.dist(px[i], px[j]) > 20]
    return statistics.median(ratios)


def measure(case, doc):
    truth, head = case["points"], case["head_length"]
    scale = units_per_pixel(doc)
    marked = set(doc.get("side_tocheck", []))
    rows = []
    for n in range(1, 18):
        t = truth.get("S%d" % n)
        if t is None:
            continue
        off = math.dist(doc["side_pixels"][n - 1], t)
        rows.append({"n": n, "percent": 100 * off / head,
                     "sigmas": off * scale / doc["side_sigma"][n - 1],
                     "marked": n in marked})
    return rows


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default=os.path.join(ROOT, "build/src/cli/kalvora-cli"))
    parser.add_argument("--profiles", default=os.path.join(ROOT, "../shared/profiles-other-hand"))
    parser.add_argument("--split", default="all", choices=["tune", "held", "all"])
    parser.add_argument("--verbose", action="store_true")
    options = parser.parse_args()
    with open(os.path.join(options.profiles, "truth.json")) as f:
        truth = json.load(f)
    cases = {n: c for n, c in sorted(truth["cases"].items()) if in_split(n, options.split)}

    def one(item):
        name, case = item
        doc, error = place(options.cli, os.path.join(options.profiles, case["file"]))
        return name, case, doc, error

    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        results = list(pool.map(one, cases.items()))
        negatives = list(pool.map(
            lambda item: (item[0], place(options.cli, os.path.join(options.profiles,
                                                                   item[1]["file"]))[0]),
            truth.get("negatives", {}).items()))

    placed, refused, gross, wrong_way = 0, [], [], []
    contour_medians, inside_medians, all_rows = [], [], []
    for name, case, doc, error in results:
        if doc is None:
            refused.append(name)
            if options.verbose:
                print(f"  {name} refused: {error}  ({case['what']})")
            continue
        placed += 1
        if doc.get("side_mirrored", False) != (case["facing"] == "right"):
            wrong_way.append(name)
        rows = measure(case, doc)
        all_rows += rows
        contour = statistics.median(r["percent"] for r in rows if r["n"] in CONTOUR)
        inside = [r["percent"] for r in rows if r["n"] in INSIDE]
        contour_medians.append(contour)
        if inside:
            inside_medians.append(statistics.median(inside))
        if contour > GROSS:
            gross.append(name)
        if options.verbose:
            worst = sorted(rows, key=lambda r: -r["percent"])[:3]
            print(f"  {name} contour {contour:5.1f} %  worst " +
                  ", ".join(f"S{r['n']} {r['percent']:.0f} % ({r['sigmas']:.1f}σ"
                            f"{', marked' if r['marked'] else ''})" for r in worst) +
                  f"  ({case['what']})")

    def share(condition):
        return 100 * sum(1 for r in all_rows if condition(r)) / max(1, len(all_rows))

    beyond = [r for r in all_rows if r["sigmas"] > 3]
    print(f"{options.split}: {len(results)} heads, placed {placed}, refused {len(refused)}, "
          f"gross misses {len(gross)} {gross}, facing wrong {len(wrong_way)} {wrong_way}")
    if contour_medians:
        print(f"  contour median {statistics.median(contour_medians):.1f} %, inside median "
              f"{statistics.median(inside_medians):.1f} % of the head length")
        print(f"  within 1/2/3 sigma: {share(lambda r: r['sigmas'] <= 1):.0f} / "
              f"{share(lambda r: r['sigmas'] <= 2):.0f} / {share(lambda r: r['sigmas'] <= 3):.0f} %"
              f"; marked {share(lambda r: r['marked']):.0f} %; marks find "
              f"{sum(r['marked'] for r in beyond)} of {len(beyond)} beyond 3 sigma")
        for n in range(1, 18):
            errors = sorted(r["percent"] for r in all_rows if r["n"] == n)
            if options.verbose and errors:
                print(f"    S{n}: median {statistics.median(errors):.1f} %, 90th "
                      f"{errors[int(0.9 * (len(errors) - 1))]:.1f} %")
    print(f"  negatives refused: {sum(doc is None for _, doc in negatives)} of {len(negatives)}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
