#!/usr/bin/env python3
"""Asks CTest for the tests of each folder given (ctest --show-only=json-v1)
and fails on any test that has no time limit of its own: a TIMEOUT property
of some seconds. Each folder must hold tests, and this check must be among
those of the first.

    check_time_limits.py CTEST FOLDER...
"""
import json
import subprocess
import sys

CHECK = "Harness.EveryTestHasATimeLimit"


def main(ctest, *folders):
    faults = []
    for index, folder in enumerate(folders):
        shown = subprocess.run([ctest, "--test-dir", folder, "--show-only=json-v1"],
                               stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        if shown.returncode != 0:
            faults.append(f"{folder}: CTest could not list the tests ({shown.returncode}):\n{shown.stderr}")
            continue
        tests = json.loads(shown.stdout).get("tests", [])
        names = [test["name"] for test in tests]
        if not tests:
            faults.append(f"{folder}: no tests")
        if index == 0 and CHECK not in names:
            faults.append(f"{folder}: {CHECK} is not among its tests")
        for test in tests:
            limits = [p["value"] for p in test.get("properties", []) if p["name"] == "TIMEOUT"]
            if not limits:
                faults.append(f"{test['name']} has no TIMEOUT")
            elif not limits[0] > 0:
                faults.append(f"{test['name']} has TIMEOUT {limits[0]}: no limit")
        print(f"{folder}: {len(tests)} tests")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
