#!/usr/bin/env python3
"""Runs CTest on the test folder of the harness's faulty test programs and
checks every test it holds: each fault failed its test, for its own reason,
and the sound case passed; and the label "threads" is given to the cases
that say "Thread" in their names, and to no other.

    check_harness.py CTEST FOLDER
"""
import json
import os
import subprocess
import sys
import xml.etree.ElementTree as ElementTree

# Each test of the folder: whether it passes, and texts its output holds.
EXPECTED = {
    "StaleListing.RunsAsListed": (True, ["[  PASSED  ] 1 test."]),
    "StaleListing.RenamedSinceListed": (
        False, ['no test case ran: the filter "StaleListing.RenamedSinceListed" matches none of its cases']),
    "harness_unlistable.CasesNotRun": (
        False, ["None of the cases of harness_unlistable ran: ", " could not list its cases (3):\n",
                "unlistable_test: cannot start"]),
    "harness_caseless.CasesNotRun": (False, ["None of the cases of harness_caseless ran: ", " listed no case:"]),
    "harness_hung_listing.CasesNotRun": (
        False, ["None of the cases of harness_hung_listing ran: ", " did not list its cases within 3 seconds"]),
    "Workers.StartedOnAnotherThread": (True, ["[  PASSED  ] 1 test."]),
    "Workers.StartedUnnamed": (
        False, ['Workers.StartedUnnamed starts 1 thread(s): its name must say "Thread"']),
    "Workers.NoneStarted": (True, ["[  PASSED  ] 1 test."]),
    "Undeclared.StartsAThread": (
        False, ["Undeclared.StartsAThread starts 1 thread(s): its program must be declared THREADS"]),
}
# The tests of the label "threads".
THREADS = ["Undeclared.StartsAThread", "Workers.StartedOnAnotherThread"]


def main(ctest, folder):
    results = os.path.join(os.path.abspath(folder), "results.xml")
    if os.path.exists(results):
        os.remove(results)
    run = subprocess.run([ctest, "--test-dir", folder, "--output-junit", results],
                         stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if not os.path.exists(results):
        print(f"CTest gave no results:\n{run.stdout}")
        return 1
    outcomes = {}
    for case in ElementTree.parse(results).getroot().iter("testcase"):
        output = case.findtext("system-out") or ""
        outcomes[case.get("name")] = (case.get("status") == "run" and case.find("failure") is None, output)
    faults = []
    for name in sorted(set(EXPECTED) | set(outcomes)):
        if name not in outcomes:
            faults.append(f"{name}: not registered")
            continue
        if name not in EXPECTED:
            faults.append(f"{name}: not expected")
            continue
        passed, output = outcomes[name]
        should_pass, texts = EXPECTED[name]
        if passed != should_pass:
            faults.append(f"{name}: {'passed' if passed else 'failed'}, where it should have "
                          f"{'passed' if should_pass else 'failed'}; its output:\n{output}")
        for text in texts:
            if text not in output:
                faults.append(f"{name}: its output lacks {text!r}; its output:\n{output}")
    shown = subprocess.run([ctest, "--test-dir", folder, "-L", "threads", "--show-only=json-v1"],
                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    labelled = sorted(test["name"] for test in json.loads(shown.stdout or "{}").get("tests", []))
    if labelled != THREADS:
        faults.append(f"the label threads is given to {labelled}, where it should be given to {THREADS}")
    for fault in faults:
        print(fault)
    if faults:
        print(f"CTest's own words:\n{run.stdout}")
        return 1
    print(f"{len(EXPECTED)} tests, each as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
