#!/usr/bin/env python3
"""Sets the access code of the testers' debug panel.

    tools/make_access_code.py CODE [--file PATH]   writes the code's salted digest
    tools/make_access_code.py --clear [--file PATH] removes the code (the panel stays locked)

The build keeps the code as "sha256:<salt hex>:<digest hex>" in the `password` field
of content/defs/Debug.json (a DebugAccessConf), never the code itself: the digest is
SHA-256 of a fresh random 16-byte salt followed by the code's UTF-8 bytes. The panel
accepts exactly this code, letter case included. Standard library only.
"""
import argparse
import hashlib
import json
import os
import secrets
import sys

DEFAULT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "defs", "Debug.json")


def digest(code, salt):
    return "sha256:%s:%s" % (salt.hex(), hashlib.sha256(salt + code.encode("utf-8")).hexdigest())


def main(argv):
    p = argparse.ArgumentParser(description="Write the debug panel's access code digest.")
    p.add_argument("code", nargs="?", help="the access code (case-sensitive)")
    p.add_argument("--clear", action="store_true", help="configure no code")
    p.add_argument("--file", default=DEFAULT, help="the DebugAccessConf file (default: content/defs/Debug.json)")
    args = p.parse_args(argv)
    if args.clear == (args.code is not None):
        p.error("give either CODE or --clear")
    if args.code is not None and args.code == "":
        p.error("the code may not be empty")
    value = "" if args.clear else digest(args.code, secrets.token_bytes(16))
    record = {"$type": "DebugAccessConf", "password": value}
    with open(args.file, "w", encoding="utf-8") as f:
        f.write(json.dumps(record, indent=2) + "\n")
    print("%s: %s" % (args.file, "no access code" if args.clear else "access code set"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
