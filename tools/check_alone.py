#!/usr/bin/env python3
"""check_alone.py BUILD_DIR — every file compiles alone, with the flags of the batch it is built in.

The build compiles a folder's files in batches (cmake/unity_sources.cmake), so a file that uses a
name without including its header still compiles while an earlier file of its batch includes it:
the day a new file moves the batches, another file breaks. This checks each file of a batch
alone, syntax only (no code is generated), with its batch's command from BUILD_DIR's
compile_commands.json, the precompiled header included (it holds the third-party headers every
file of the target may use). The build must have made the precompiled headers.
  CORVANE_JOBS: the files checked at once (default: every core).
Prints each file that does not compile alone with the compiler's first errors; fails on any.
"""
import json
import os
import re
import shlex
import subprocess
import sys
import time
from concurrent.futures import ThreadPoolExecutor

INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.M)


def alone_commands(build):
    with open(os.path.join(build, "compile_commands.json")) as f:
        entries = json.load(f)
    with open(os.path.join(build, "CMakeCache.txt"), encoding="utf-8", errors="replace") as f:
        root = re.search(r"^CMAKE_HOME_DIRECTORY:INTERNAL=(.*)$", f.read(), re.M).group(1)
    jobs = []
    for entry in entries:
        batch = os.path.join(entry["directory"], entry["file"])
        if not re.search(r"_unity/[^/]+\.cpp$", batch):
            continue  # compiled alone by the build itself
        args = shlex.split(entry["command"]) if "command" in entry else list(entry["arguments"])
        out = args.index("-o")
        del args[out:out + 2]
        src = args.index("-c")
        del args[src:src + 2]
        args = ["-fdiagnostics-color=never" if a == "-fdiagnostics-color=always" else a for a in args]
        with open(batch) as f:
            for rel in INCLUDE.findall(f.read()):
                jobs.append((rel, entry["directory"], args + ["-fsyntax-only", os.path.join(root, rel)]))
    return jobs


def main():
    build = os.path.realpath(sys.argv[1] if len(sys.argv) > 1 else "build-test")
    jobs = alone_commands(build)
    if not jobs:
        print("check_alone: no batch in %s/compile_commands.json" % build)
        return 2
    workers = int(os.environ.get("CORVANE_JOBS") or os.cpu_count() or 1)
    began = time.time()

    def check(job):
        rel, cwd, args = job
        run = subprocess.run(args, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        return rel, run.returncode, run.stdout

    failed = []
    with ThreadPoolExecutor(max_workers=workers) as pool:
        for rel, code, output in pool.map(check, jobs):
            if code != 0 or "warning:" in output:
                failed.append(rel)
                errors = [l for l in output.splitlines() if "error:" in l or "warning:" in l]
                print("== %s does not compile alone:" % rel)
                for line in (errors or output.splitlines())[:8]:
                    print("   " + line)
    print("compile alone: %d files, %d failed (%ds, %d at once)" % (len(jobs), len(failed), time.time() - began, workers))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
