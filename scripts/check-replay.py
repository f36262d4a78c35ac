#!/usr/bin/env python3
"""Replays the guided check (kalvora-cli check) over annotated faces and tells how true its
verdicts are: every front photo with hand-placed points paired with every profile that has true
points, automatic placement on both, then a careful and a hurried simulated user.

    scripts/check-replay.py [--cli build/src/cli/kalvora-cli] [--profiles DIR] [--only q0]

A profile set is a folder with truth.json ({"cases": {NAME: {"file", "points": {"S1": [x, y]
...}}}}, photo pixels); the fronts are the test portraits with their hand-placed points
(tests/vision/fixtures). Photo pixels become units through the affine map placement's own
points give (units against pixels, least squares): the same frame, turn and mirroring."""

import argparse
import json
import os
import statistics
import subprocess
import sys
import tempfile
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(cli, *args):
    done = subprocess.run([cli, *args], capture_output=True, text=True)
    return done.returncode, done.stdout, done.stderr


def solve3(m, v):
    """m x = v for a 3×3 m, by Cramer's rule."""
    def det(a):
        return (a[0][0] * (a[1][1] * a[2][2] - a[1][2] * a[2][1])
                - a[0][1] * (a[1][0] * a[2][2] - a[1][2] * a[2][0])
                + a[0][2] * (a[1][0] * a[2][1] - a[1][1] * a[2][0]))
    d = det(m)
    return [det([[v[r] if c == k else m[r][c] for c in range(3)] for r in range(3)]) / d
            for k in range(3)]


def affine(pixels, units):
    """The least-squares affine map from pixels to units, as two rows of three."""
    rows = [[x, y, 1.0] for x, y in pixels]
    normal = [[sum(r[i] * r[j] for r in rows) for j in range(3)] for i in range(3)]
    return tuple(solve3(normal, [sum(r[i] * u[axis] for r, u in zip(rows, units))
                                 for i in range(3)]) for axis in (0, 1))


def to_units(m, p):
    ux, uy = m
    x = ux[0] * p[0] + ux[1] * p[1] + ux[2]
    y = uy[0] * p[0] + uy[1] * p[1] + uy[2]
    return [min(max(x, 0), 561), min(max(y, 0), 377)]


def placed(cli, photo, view, cache):
    key = os.path.join(cache, os.path.basename(photo) + "." + view + ".json")
    if not os.path.exists(key):
        code, out, err = run(cli, "place", photo, "--view", view)
        with open(key, "w") as f:
            f.write(out if code == 0 else "")
    with open(key) as f:
        text = f.read()
    return json.loads(text) if text else None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--cli", default=os.path.join(ROOT, "build/src/cli/kalvora-cli"))
    parser.add_argument("--profiles", default=os.path.join(ROOT, "../shared/profiles-other-hand"))
    parser.add_argument("--only", default="")
    parser.add_argument("--cache", default=os.path.join(tempfile.gettempdir(), "kalvora-replay"))
    parser.add_argument("--verbose", action="store_true")
    options = parser.parse_args()
    os.makedirs(options.cache, exist_ok=True)
    fronts = []
    for name, photo in (("grace_hopper", "grace_hopper.jpg"), ("astronaut", "astronaut.png")):
        with open(os.path.join(ROOT, "tests/vision/fixtures", name + ".json")) as f:
            truth = json.load(f)["points"]
        fronts.append((name, os.path.join(ROOT, "data/testdata", photo), truth))
    with open(os.path.join(options.profiles, "truth.json")) as f:
        cases = json.load(f)["cases"]
    profiles = [(n, os.path.join(options.profiles, c["file"]), c["points"])
                for n, c in sorted(cases.items()) if n.startswith(options.only)]

    def one(front, profile):
        fname, fphoto, ftruth = front
        pname, pphoto, ptruth = profile
        f = placed(options.cli, fphoto, "front", options.cache)
        s = placed(options.cli, pphoto, "side", options.cache)
        if not f or not s:
            return None
        work = {k: v for k, v in f.items() if k.startswith("front")}
        work.update({k: v for k, v in s.items() if k.startswith("side")})
        fm = affine(f["front_pixels"], f["front"])
        sm = affine(s["side_pixels"], s["side"])
        ref = {"front": [to_units(fm, p) for p in ftruth],
               "side": [to_units(sm, ptruth["S%d" % (i + 1)]) if ptruth.get("S%d" % (i + 1))
                        else None for i in range(17)]}
        # The reference result: the true points, the unknown ones as placement put them.
        full = {"front": ref["front"],
                "side": [p if p else s["side"][i] for i, p in enumerate(ref["side"])]}
        with tempfile.TemporaryDirectory() as tmp:
            wf, rf, ff = (os.path.join(tmp, n) for n in ("work.json", "ref.json", "full.json"))
            for path, doc in ((wf, work), (rf, ref), (ff, full)):
                with open(path, "w") as out:
                    json.dump(doc, out)
            _, measured, _ = run(options.cli, "measure", ff)
            ranking = json.loads(measured).get("ranking") or []
            truth = ranking[0]["id"] if ranking else None
            ends = {}
            for mode in ("careful", "hurried"):
                args = ["check", wf, "--answers", rf] + (["--hurried"] if mode == "hurried" else [])
                code, out, err = run(options.cli, *args)
                lines = [json.loads(l) for l in out.splitlines() if l.strip()]
                ends[mode] = lines[-1] if lines else {"ended": "failed", "error": err}
        return fname, pname, truth, ends

    results = []
    with ThreadPoolExecutor(max_workers=os.cpu_count() or 2) as pool:
        for r in pool.map(lambda pair: one(*pair), [(f, p) for f in fronts for p in profiles]):
            if r:
                results.append(r)
    if not results:
        print("no pair could be placed")
        return 1

    def true_verdict(end, truth):
        if end["ended"] == "sure":
            return end["winner"] == truth
        return truth in [a["id"] for a in end.get("alternatives", [])]

    for mode in ("careful", "hurried"):
        ends = [(r[2], r[3][mode], r) for r in results]
        sure = [e for t, e, _ in ends if e["ended"] == "sure"]
        true = sum(true_verdict(e, t) for t, e, _ in ends)
        wrong_sure = sum(e["ended"] == "sure" and e["winner"] != t for t, e, _ in ends)
        actions = [e.get("actions", 0) for _, e, _ in ends]
        print(f"{mode}: {len(ends)} pairs, verdict true {true}, sure {len(sure)}, "
              f"sure and wrong {wrong_sure}, unsure {len(ends) - len(sure)}, actions median "
              f"{statistics.median(actions)}, worst {max(actions)}")
        if options.verbose:
            for t, e, r in ends:
                mark = "ok " if true_verdict(e, t) else "BAD"
                print(f"  {mark} {r[0]:>12} {r[1]} truth {t}: {e['ended']} {e.get('winner')} "
                      f"{e.get('winner_certainty')} alt {[a['id'] for a in e.get('alternatives', [])]} "
                      f"actions {e.get('actions')} disputed {e.get('disputed')}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
