#!/usr/bin/env python3
"""Prints the end of each failed test's output from CTest's log of the last run.

Usage: failed-output.py <build>/Testing/Temporary [lines per test]
"""
import os
import sys


def main():
    folder = sys.argv[1]
    keep = int(sys.argv[2]) if len(sys.argv) > 2 else 60
    try:
        with open(os.path.join(folder, "LastTestsFailed.log"), encoding="utf-8", errors="replace") as f:
            failed = [line.split(":", 1)[1].strip() for line in f if ":" in line]
        with open(os.path.join(folder, "LastTest.log"), encoding="utf-8", errors="replace") as f:
            log = f.read().splitlines()
    except OSError as error:
        print(f"no test log to show: {error}")
        return
    print(f"\n===== {len(failed)} failed test(s); the end of each one's output =====")
    for name in failed:
        start = next((i for i, line in enumerate(log) if line.endswith(f"Testing: {name}")), None)
        if start is None:
            print(f"--- {name}: not in the log")
            continue
        end = next((i for i in range(start, len(log)) if log[i].startswith("<end of output>")), len(log))
        body = [line for line in log[start:end] if not line.startswith("QStandardPaths:")]
        print(f"--- {name} (last {min(keep, len(body))} of {len(body)} lines)")
        print("\n".join(body[-keep:]))
    print("===== end of the failed tests' output =====")


if __name__ == "__main__":
    main()
