#!/usr/bin/env python3
"""Writes broken copies of the shipped content, one folder a case, for the broken-content test.

    tools/make_broken_content.py CONTENT_DIR OUT_DIR

Each case is a copy of CONTENT_DIR with one file damaged: wrong types, missing required
fields, dangling references, cycles, empty lists, huge and non-finite numbers,
truncated, empty and binary files, deep nesting. OUT_DIR/<case>/ holds the copy and
OUT_DIR/cases.tsv lists, a line a case, "<case>\t<file>\t<field>": the damaged file
(relative to the content folder) and the field a refusal should name ("" when the
whole file is damaged). The game must either refuse the folder with --check-content
naming that file (and field), or play it; never crash or hang.
"""
import json
import os
import shutil
import sys


def at(doc, path):
    """The value at `path` (a list of keys and indices) in `doc`."""
    for key in path:
        doc = doc[key]
    return doc


def set_at(value):
    def mutate(doc, path):
        at(doc, path[:-1])[path[-1]] = value
    return mutate


def delete_at(doc, path):
    del at(doc, path[:-1])[path[-1]]


# Raw placeholders for values JSON cannot spell: replaced in the written text.
RAW = {
    "__INF__": "1e999",
    "__NEG_INF__": "-1e999",
    "__NAN__": "NaN",
    "__DEEP__": "[" * 5000 + "1" + "]" * 5000,
    "__DEEP_CHILDREN__": "[" + '{"name":"n","children":[' * 3000 + '{"name":"leaf"}' + "]}" * 3000 + "]",
}


def json_case(name, file, path, mutate, field=None):
    return {"name": name, "file": file, "path": path, "mutate": mutate,
            "field": field if field is not None else str(path[-1])}


def raw_case(name, file, damage):
    return {"name": name, "file": file, "raw": damage, "field": ""}


def truncated(data):
    return data[: len(data) // 2]


def binary(data):
    # Fixed bytes, not random: the folders are the same from one run to the next.
    return bytes((i * 151 + 7) % 256 for i in range(max(64, len(data) // 4)))


def empty(_data):
    return b""


def deep_text(_data):
    return b"[" * 100000 + b"]" * 100000


CORE = "defs/Core.json"
SCENE = "scenes/Main.json"
PLAYER = "templates/characters/Player.json"
GRUNT = "templates/characters/Grunt.json"
RUBBLE = "templates/buildings/Rubble.json"
WINZONE = "templates/WinZone.json"
ALLEY = "templates/sections/Alley.json"
AMBIANCES = "defs/Ambiances.json"
LOCALES = "locales/Locales.json"
GROUND_MAT = "materials/Ground.json"
RATING = "defs/Rating.json"

CASES = [
    # Wrong types.
    json_case("core-speed-string", CORE, ["player", "maxMoveSpeed"], set_at("fast")),
    json_case("core-speed-object", CORE, ["player", "maxMoveSpeed"], set_at({"a": 1})),
    json_case("core-health-array", CORE, ["player", "healthDef"], set_at([1, 2])),
    json_case("core-template-number", CORE, ["player", "template"], set_at(42)),
    json_case("core-flag-string", CORE, ["player", "specialThrowFront"], set_at("yes")),
    json_case("core-maxhooked-fraction", CORE, ["player", "maxHookedAi"], set_at(2.5)),
    json_case("scene-objects-object", SCENE, ["objects"], set_at({"x": 1})),
    json_case("scene-datapath-number", SCENE, ["objects", 0, "children", 1, "components", 0, "dataPath"], set_at(5)),
    json_case("template-children-string", RUBBLE, ["root", "children"], set_at("none")),
    json_case("template-position-short", RUBBLE, ["root", "children", 0, "position"], set_at([0, 1])),
    json_case("template-position-strings", RUBBLE, ["root", "children", 0, "position"], set_at(["a", "b", "c"])),
    json_case("material-color-string", GROUND_MAT, ["colors", "_Color"], set_at("green")),
    json_case("rating-list-object", RATING, ["platformsConf"], set_at({"platform": "Android"})),
    json_case("locales-list-number", LOCALES, ["locales"], set_at(7)),
    # Missing required fields and unknown types.
    json_case("core-no-player", CORE, ["player"], delete_at),
    json_case("core-no-type", CORE, ["$type"], delete_at),
    json_case("core-unknown-type", CORE, ["$type"], set_at("NoSuchDef")),
    json_case("template-no-root", RUBBLE, ["root"], delete_at),
    json_case("scene-unknown-component", SCENE, ["objects", 0, "children", 1, "components", 0, "$type"],
              set_at("NoSuchComponent")),
    json_case("material-no-shader", GROUND_MAT, ["shader"], delete_at),
    # Dangling references.
    json_case("core-template-missing", CORE, ["player", "template"], set_at("templates/characters/Nobody.json")),
    json_case("core-template-outside", CORE, ["player", "template"], set_at("../../../etc/passwd")),
    json_case("scene-local-id-missing", SCENE, ["objects", 0, "children", 0, "components", 0, "poolsContainer"],
              set_at("#nowhere")),
    json_case("ambiance-missing", AMBIANCES, ["ambiances", 0], set_at("defs/ambiances/Nowhere.json"), "ambiances"),
    json_case("locale-missing", LOCALES, ["locales", 1], set_at("locales/xx.json"), "locales"),
    json_case("material-ref-missing", RUBBLE, ["root", "components", 2, "transparentMatBase"],
              set_at("materials/Nothing.json")),
    json_case("template-as-material", RUBBLE, ["root", "components", 2, "transparentMatBase"],
              set_at("templates/WinZone.json")),
    # Cycles: a template that makes itself, two templates that make each other.
    json_case("template-self-cycle", WINZONE, ["root", "children", 0, "components", 0, "destroyedObject"],
              set_at(WINZONE)),
    json_case("core-player-is-winzone", CORE, ["player", "template"], set_at(WINZONE)),
    # Empty lists.
    json_case("ambiances-empty", AMBIANCES, ["ambiances"], set_at([])),
    json_case("locales-empty", LOCALES, ["locales"], set_at([])),
    json_case("scene-no-objects", SCENE, ["objects"], set_at([])),
    json_case("rating-empty", RATING, ["platformsConf"], set_at([])),
    json_case("section-no-components", ALLEY, ["root", "components"], set_at([])),
    # Huge and non-finite numbers.
    json_case("core-speed-huge", CORE, ["player", "maxMoveSpeed"], set_at(1e300)),
    json_case("core-speed-negative-huge", CORE, ["player", "maxMoveSpeed"], set_at(-1e300)),
    json_case("core-speed-inf", CORE, ["player", "maxMoveSpeed"], set_at("__INF__")),
    json_case("core-speed-nan", CORE, ["player", "maxMoveSpeed"], set_at("__NAN__")),
    json_case("core-maxhooked-huge", CORE, ["player", "maxHookedAi"], set_at(10 ** 12)),
    json_case("core-maxhooked-negative", CORE, ["player", "maxHookedAi"], set_at(-5)),
    json_case("core-maxhp-zero", CORE, ["player", "healthDef", "maxHP"], set_at(0)),
    json_case("core-maxhp-neg-inf", CORE, ["player", "healthDef", "maxHP"], set_at("__NEG_INF__")),
    json_case("template-position-inf", RUBBLE, ["root", "children", 0, "position"], set_at(["__INF__", 0, 0])),
    json_case("collider-size-huge", RUBBLE, ["root", "components", 1, "size"], set_at([1e30, 1e30, 1e30])),
    json_case("section-difficulty-huge", ALLEY, ["root", "components", 0, "difficulty"], set_at(10 ** 15)),
    json_case("material-color-huge", GROUND_MAT, ["colors", "_Color"], set_at([1e300, -1e300, 0, 1])),
    # Deep nesting.
    json_case("core-health-deep", CORE, ["player", "healthDef"], set_at("__DEEP__")),
    json_case("template-children-deep", RUBBLE, ["root", "children"], set_at("__DEEP_CHILDREN__"), ""),
    raw_case("core-deep-text", CORE, deep_text),
    # Truncated, empty and binary files.
    raw_case("core-truncated", CORE, truncated),
    raw_case("core-empty", CORE, empty),
    raw_case("core-binary", CORE, binary),
    raw_case("scene-truncated", SCENE, truncated),
    raw_case("scene-binary", SCENE, binary),
    raw_case("player-truncated", PLAYER, truncated),
    raw_case("grunt-empty", GRUNT, empty),
    raw_case("section-truncated", ALLEY, truncated),
    raw_case("material-binary", GROUND_MAT, binary),
    raw_case("locale-fr-truncated", "locales/fr.json", truncated),
    raw_case("ambiances-binary", AMBIANCES, binary),
    raw_case("texture-truncated", "textures/coin.png", truncated),
    raw_case("texture-binary", "textures/disc.png", binary),
    raw_case("font-truncated", "fonts/DejaVuSans.ttf", truncated),
    raw_case("sound-truncated", "audio/pop.wav", truncated),
    raw_case("music-binary", "audio/music.ogg", binary),
]


def write_case(content, out, case):
    folder = os.path.join(out, case["name"])
    shutil.copytree(content, folder)
    target = os.path.join(folder, case["file"])
    if "raw" in case:
        with open(target, "rb") as f:
            data = f.read()
        with open(target, "wb") as f:
            f.write(case["raw"](data))
        return
    with open(target, encoding="utf-8") as f:
        doc = json.load(f)
    case["mutate"](doc, case["path"])
    text = json.dumps(doc, indent=1)
    for placeholder, raw in RAW.items():
        text = text.replace('"' + placeholder + '"', raw)
    with open(target, "w", encoding="utf-8") as f:
        f.write(text)


def main(argv):
    if len(argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    content, out = argv[1], argv[2]
    os.makedirs(out, exist_ok=True)
    names = set()
    with open(os.path.join(out, "cases.tsv"), "w", encoding="utf-8") as tsv:
        for case in CASES:
            assert case["name"] not in names, case["name"]
            names.add(case["name"])
            write_case(content, out, case)
            tsv.write("%s\t%s\t%s\n" % (case["name"], case["file"], case["field"]))
    print("%d broken content folders in %s" % (len(CASES), out))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
