"""Makes a session file from a landmark document, as a test fixture."""
import json
import sys

face = json.load(open(sys.argv[1]))


def view(points, letter):
    return {"photo": None, "angle": 0,
            "landmarks": [{"id": f"{letter}{i + 1}", "x": x, "y": y, "px": None, "py": None,
                           "state": "sample"} for i, (x, y) in enumerate(points)]}


session = {"format": "kalvora-session", "version": 1,
           "subject": {"id": "A-17", "name": "Анна Петрова", "notes": ""},
           "front": view(face["front"], "P"), "side": view(face["side"], "S")}
session["side"]["mirrored"] = False
with open(sys.argv[2], "w", encoding="utf-8") as out:
    json.dump(session, out, ensure_ascii=False)
