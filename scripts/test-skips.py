#!/usr/bin/env python3
"""Counts the skipped test cases of one CTest run from its JUnit file, and
repeats the failed cases of the failed tests at the end, where a truncated
log still shows them.

    test-skips.py <junit.xml> [--fail-unlisted] [--allowed "TESTS|REASON"]...

A skip is a Qt Test line "SKIP   : Class::case(tag) reason" in a test's
output, or a test that CTest itself did not run (status "notrun": its skip
exit code, a missing executable) without such a line. Prints the number of
skips and one line per reason with its count and the tests it came from.
An --allowed entry names the CTest tests (a shell pattern such as
"*_nodisplay") and the exact reason text of their skip. With --fail-unlisted,
a skip that no entry allows is printed as "UNLISTED SKIP" and the status is 1. No JUnit file (CTest did
not get as far as running tests) prints that and ends with 0: CTest's own
status tells that failure.
"""

import argparse
import fnmatch
import html
import re
import sys

# One test case of CTest's JUnit file: its attributes and its body.
TESTCASE = re.compile(r'<testcase\s+name="([^"]*)"[^>]*\sstatus="([^"]*)"[^>]*>(.*?)</testcase>', re.S)
SYSTEM_OUT = re.compile(r"<system-out>(.*?)</system-out>", re.S)
# Qt Test's plain-text line of a skipped case.
QT_SKIP = re.compile(r"^SKIP\s+:\s+(\S+?\(.*?\))\s(.*)$")
# Qt Test's line of a failed case, and the location line that follows it.
QT_FAIL = re.compile(r"^(FAIL!|XPASS)\s+:\s+")
QT_LOC = re.compile(r"^\s+Loc:\s+")


def failures_of(junit_text):
    """(ctest test, [the failed cases' lines]) for every failed test."""
    found = []
    for name, status, body in TESTCASE.findall(junit_text):
        if status != "fail":
            continue
        out_match = SYSTEM_OUT.search(body)
        lines = html.unescape(out_match.group(1)).splitlines() if out_match else []
        picked = []
        for i, line in enumerate(lines):
            if QT_FAIL.match(line):
                picked.append(line.rstrip())
                if i + 1 < len(lines) and QT_LOC.match(lines[i + 1]):
                    picked.append(lines[i + 1].rstrip())
        if not picked:
            last = [line.rstrip() for line in lines if line.strip()][-3:]
            picked = ["(no failed case reported; the output ends:)"] + last
        found.append((html.unescape(name), picked))
    return found


def skips_of(junit_text):
    """(ctest test, case, reason) for every skip in the file."""
    found = []
    for name, status, body in TESTCASE.findall(junit_text):
        name = html.unescape(name)
        out_match = SYSTEM_OUT.search(body)
        output = html.unescape(out_match.group(1)) if out_match else ""
        lines = output.splitlines()
        own = []
        for line in lines:
            m = QT_SKIP.match(line.rstrip())
            if m:
                own.append((name, m.group(1), m.group(2).strip()))
        found.extend(own)
        if status == "notrun" and not own:
            skipped = re.search(r'<skipped\s+message="([^"]*)"', body)
            why = html.unescape(skipped.group(1)) if skipped else "not run"
            last = next((line.strip() for line in reversed(lines) if line.strip()), "")
            found.append((name, "(whole test)", f"{why}: {last}" if last else why))
    return found


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("junit")
    parser.add_argument("--fail-unlisted", action="store_true")
    parser.add_argument("--allowed", action="append", default=[])
    args = parser.parse_args()
    try:
        with open(args.junit, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        print(f"Skipped test cases: unknown (no CTest JUnit file {args.junit})")
        return 0

    allowed = []
    for entry in args.allowed:
        tests, sep, reason = entry.partition("|")
        if not sep:
            print(f"test-skips: an allowed skip needs the form TESTS|REASON: {entry}", file=sys.stderr)
            return 2
        allowed.append((tests, reason))

    def is_allowed(test, reason):
        return any(reason == r and fnmatch.fnmatchcase(test, t) for t, r in allowed)

    skips = skips_of(text)
    by_reason = {}
    for test, case, reason in skips:
        by_reason.setdefault(reason, []).append((test, case))
    unlisted = [s for s in skips if not is_allowed(s[0], s[2])]

    failures = failures_of(text)
    if failures:
        print()
        print(f"Failed tests: {len(failures)}")
        for test, lines in failures:
            print(f"  {test}")
            for line in lines[:20]:
                print(f"    {line}")

    print()
    print(f"Skipped test cases: {len(skips)}")
    for reason in sorted(by_reason, key=lambda r: (-len(by_reason[r]), r)):
        where = sorted(set(test for test, _ in by_reason[reason]))
        listed = all(is_allowed(test, reason) for test, _ in by_reason[reason])
        mark = "" if listed else "  [not on the list of expected skips]"
        print(f"  {len(by_reason[reason]):3d}  {reason}{mark}")
        print(f"       in {', '.join(where)}")
    if args.fail_unlisted and unlisted:
        print()
        for test, case, reason in unlisted:
            print(f"UNLISTED SKIP: {test} {case}: {reason}")
        print(f"{len(unlisted)} skipped test cases have a reason that is not on the list of expected skips "
              "(ALLOWED_SKIPS in scripts/test.sh): in CI that fails the run.")
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
