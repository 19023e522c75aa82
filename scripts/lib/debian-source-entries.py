#!/usr/bin/env python3
"""Prints deb-src entries (deb822 format) for the Debian archives that the
system's apt sources name: every enabled "deb" entry whose address is a
Debian archive (its path ends in /debian or /debian-security), turned into a
"deb-src" entry with the same address, suites, components and signing key.
Entries for any other archive are left out.

    debian-source-entries.py /etc/apt/sources.list /etc/apt/sources.list.d
"""
import pathlib
import re
import sys


def is_debian(uri):
    return re.search(r"/debian(-security)?/?$", uri) is not None


def deb822_entries(text):
    for stanza in re.split(r"\n\s*\n", text):
        fields = {}
        name = None
        for line in stanza.splitlines():
            if line.startswith("#") or not line.strip():
                continue
            if line[0] in " \t" and name:
                fields[name] += "\n" + line
                continue
            name, _, value = line.partition(":")
            name = name.strip()
            fields[name] = value.strip()
        if "deb" not in fields.get("Types", "").split():
            continue
        if fields.get("Enabled", "yes").lower() == "no":
            continue
        uris = [u for u in fields.get("URIs", "").split() if is_debian(u)]
        if uris:
            yield uris, fields.get("Suites", "").split(), fields.get("Components", "").split(), fields.get("Signed-By")


def one_line_entries(text):
    for line in text.splitlines():
        line = line.split("#", 1)[0].strip()
        match = re.match(r"deb\s+(\[[^\]]*\]\s+)?(\S+)\s+(\S+)\s*(.*)$", line)
        if not match or not is_debian(match.group(2)):
            continue
        signed = re.search(r"signed-by=(\S+?)[\s\]]", match.group(1) or "")
        yield [match.group(2)], [match.group(3)], match.group(4).split(), signed.group(1) if signed else None


def main(paths):
    seen = set()
    for path in paths:
        path = pathlib.Path(path)
        files = sorted(path.iterdir()) if path.is_dir() else [path]
        for file in files:
            if not file.is_file():
                continue
            text = file.read_text(errors="replace")
            if file.suffix == ".sources":
                entries = deb822_entries(text)
            elif file.suffix == ".list":
                entries = one_line_entries(text)
            else:
                continue
            for uris, suites, components, signed_by in entries:
                key = (tuple(uris), tuple(suites), tuple(components))
                if key in seen:
                    continue
                seen.add(key)
                print("Types: deb-src")
                print("URIs: " + " ".join(uris))
                print("Suites: " + " ".join(suites))
                print("Components: " + " ".join(components))
                if signed_by and "\n" not in signed_by:
                    print("Signed-By: " + signed_by)
                print()


if __name__ == "__main__":
    main(sys.argv[1:])
