#!/usr/bin/python3
"""Writes and reads ID3v2 lyrics frames with mutagen, an independent tagger, for the tag tests.

  mutagen_tool.py write FILE VERSION JSON   JSON: {"sylt": [...], "uslt": [...]} as in dump
  mutagen_tool.py dump FILE                 prints the lyrics frames as JSON
  mutagen_tool.py check FILE                exit 0 when mutagen parses the whole tag
"""
import json
import sys

from mutagen.id3 import ID3, SYLT, USLT, Encoding, ID3NoHeaderError


def write(path, version, spec):
    try:
        tag = ID3(path)
    except ID3NoHeaderError:
        tag = ID3()
    for s in spec.get("sylt", []):
        tag.add(SYLT(encoding=Encoding(s["encoding"]), lang=s["lang"], format=2, type=s.get("type", 1),
                     desc=s.get("desc", ""), text=[(t, ms) for t, ms in s["text"]]))
    for u in spec.get("uslt", []):
        tag.add(USLT(encoding=Encoding(u["encoding"]), lang=u["lang"], desc=u.get("desc", ""), text=u["text"]))
    tag.save(path, v2_version=int(version))


def dump(path):
    tag = ID3(path)
    out = {"version": list(tag.version), "sylt": [], "uslt": []}
    for f in tag.getall("SYLT"):
        out["sylt"].append({"encoding": int(f.encoding), "lang": f.lang, "type": f.type, "desc": f.desc,
                            "text": [[t, ms] for t, ms in f.text]})
    for f in tag.getall("USLT"):
        out["uslt"].append({"encoding": int(f.encoding), "lang": f.lang, "desc": f.desc, "text": f.text})
    out["frames"] = sorted(k.split(":")[0] for k in tag.keys())
    print(json.dumps(out, ensure_ascii=False, sort_keys=True))


if __name__ == "__main__":
    if sys.argv[1] == "write":
        write(sys.argv[2], sys.argv[3], json.loads(sys.argv[4]))
    elif sys.argv[1] == "dump":
        dump(sys.argv[2])
    elif sys.argv[1] == "check":
        ID3(sys.argv[2])
