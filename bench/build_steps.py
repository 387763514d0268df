#!/usr/bin/env python3
"""What the build's own means save, step by step, on a configured build folder:

  python3 bench/build_steps.py link <build-dir> <program> [rounds=2]
      relinks <program> (to a scratch file) with the default linker, mold and lld,
      interleaved, and prints the wall time of each link;
  python3 bench/build_steps.py compile <build-dir> <regex> [sources=6]
      compiles every twelfth source whose path matches <regex> (up to [sources]) as the
      build does, without and with a precompiled header of the Qt headers
      cmake/BuildSpeed.cmake lists, interleaved, and prints the processor time of each.

Prints the machine's load too. Builds nothing else and leaves the build folder as it is."""
import json, os, re, resource, shlex, statistics, subprocess, sys, tempfile, time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed(args, cwd=None):
    c, w = cpu(), time.perf_counter()
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return time.perf_counter() - w, cpu() - c


def link(build, program, rounds):
    out = subprocess.run(["ninja", "-C", build, "-t", "commands", program], check=True, capture_output=True, text=True)
    cmd = out.stdout.strip().splitlines()[-1]
    cmd = re.sub(r"^: && ", "", cmd).split(" && ")[0]
    args = [a for a in shlex.split(cmd) if not a.startswith("-fuse-ld=")]
    with tempfile.TemporaryDirectory() as scratch:
        args[args.index("-o") + 1] = os.path.join(scratch, program)
        times = {"default": [], "mold": [], "lld": []}
        for i in range(rounds):
            for name in (list(times) if i % 2 == 0 else list(times)[::-1]):
                extra = [] if name == "default" else [f"-fuse-ld={name}"]
                times[name].append(timed(args + extra, cwd=build)[0])
    print(f"linking {program}, {rounds} rounds, load {os.getloadavg()[0]:.1f}: " +
          ", ".join(f"{k} {' / '.join(f'{t:.1f}' for t in v)} s" for k, v in times.items()))


def compile_(build, pattern, count):
    cc = json.load(open(os.path.join(build, "compile_commands.json")))
    text = open(os.path.join(ROOT, "cmake", "BuildSpeed.cmake")).read()
    headers = re.findall(r"<[^>]+>", re.search(r"set\(_rwa_pch_qt(.*?)\)\n", text, re.S).group(1))
    sample = [e for e in cc if re.search(pattern, e["file"]) and "autogen" not in e["file"]][::12][:count]
    if not sample:
        sys.exit(f"no source matches {pattern}")

    def strip(e):
        args = shlex.split(e["command"])
        i = args.index("-o"); del args[i:i + 2]
        i = args.index("-c"); src = args[i + 1]; del args[i:i + 2]
        # the build's own precompiled header, if it has one, stays out of the comparison
        while "-include" in args:
            i = args.index("-include"); del args[i:i + 2]
        return [a for a in args if a != "-Winvalid-pch" and not a.startswith("-Xclang")], src

    with tempfile.TemporaryDirectory() as scratch:
        header = os.path.join(scratch, "pch.hxx")
        open(header, "w").write("".join(f"#include {h}\n" for h in headers))
        base, _ = strip(sample[0])
        made = timed(base + ["-x", "c++-header", header, "-o", header + ".gch"], cwd=sample[0]["directory"])[1]
        plain, pch = [], []
        for n, e in enumerate(sample):
            args, src = strip(e)
            obj = os.path.join(scratch, "x.o")
            runs = [("plain", args), ("pch", args + ["-Winvalid-pch", "-include", header])]
            for name, a in (runs if n % 2 == 0 else runs[::-1]):
                (plain if name == "plain" else pch).append(timed(a + ["-c", src, "-o", obj], cwd=e["directory"])[1])
    print(f"compiling {len(sample)} sources matching {pattern}, load {os.getloadavg()[0]:.1f}: header made in "
          f"{made:.1f} s; per source (processor time) median {statistics.median(plain):.2f} s without, "
          f"{statistics.median(pch):.2f} s with it; in all {sum(plain):.1f} s against {sum(pch):.1f} s")


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in ("link", "compile"):
        sys.exit(__doc__)
    if sys.argv[1] == "link":
        link(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 2)
    else:
        compile_(sys.argv[2], sys.argv[3], int(sys.argv[4]) if len(sys.argv) > 4 else 6)
