#!/usr/bin/env python3
"""What the build's own means save, step by step, on a configured build folder:

  python3 bench/build_steps.py link <build-dir> <program> [rounds=2]
      relinks <program> (to a scratch file) with the default linker, mold and lld,
      interleaved, and prints the wall time of each link;
  python3 bench/build_steps.py start <build-dir> <program> [runs=4]
      relinks test <program> without "-no-pie" (to a scratch file) and starts it and the
      built one alternately with no test to run, and prints the wall time of each start;
  python3 bench/build_steps.py compile <build-dir> <regex> [sources=6]
      compiles every twelfth source whose path matches <regex> (up to [sources]) as the
      build does, without and with a precompiled header of the headers
      cmake/BuildSpeed.cmake lists (for test sources, its test headers too), interleaved,
      and prints the processor time of each;
  python3 bench/build_steps.py compilers <build-dir> <regex> [sources=6]
      compiles the same sources as the build does (without a precompiled header) with
      GCC and with Clang, interleaved, and prints the processor time of each and the
      size of the object's data.

Prints the machine's load too. Builds nothing else and leaves the build folder as it is."""
import json, os, re, resource, shlex, shutil, statistics, subprocess, sys, tempfile, time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def cpu():
    r = resource.getrusage(resource.RUSAGE_CHILDREN)
    return r.ru_utime + r.ru_stime


def timed(args, cwd=None):
    c, w = cpu(), time.perf_counter()
    subprocess.run(args, cwd=cwd, check=True, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    return time.perf_counter() - w, cpu() - c


def link_args(build, program):
    out = subprocess.run(["ninja", "-C", build, "-t", "commands", program], check=True, capture_output=True, text=True)
    cmd = out.stdout.strip().splitlines()[-1]
    cmd = re.sub(r"^: && ", "", cmd).split(" && ")[0]
    return shlex.split(cmd)


def start(build, program, runs):
    args = [a for a in link_args(build, program) if a != "-no-pie"]
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    with tempfile.TemporaryDirectory() as scratch:
        pie = os.path.join(scratch, program + "_pie")
        args[args.index("-o") + 1] = pie
        subprocess.run(args, cwd=build, check=True, stdout=subprocess.DEVNULL)
        times = {"fixed": [], "pie": []}
        for i in range(runs):
            for name in (["fixed", "pie"] if i % 2 == 0 else ["pie", "fixed"]):
                exe = os.path.join(build, program) if name == "fixed" else pie
                w = time.perf_counter()
                subprocess.run([exe, "--gtest_filter=NONE"], check=True, env=env,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                times[name].append(time.perf_counter() - w)
    print(f"starting {program}, {runs} runs each, load {os.getloadavg()[0]:.1f}: " +
          ", ".join(f"{k} {' / '.join(f'{t:.2f}' for t in v)} s" for k, v in times.items()))


def link(build, program, rounds):
    args = [a for a in link_args(build, program) if not a.startswith("-fuse-ld=")]
    with tempfile.TemporaryDirectory() as scratch:
        args[args.index("-o") + 1] = os.path.join(scratch, program)
        times = {"default": [], "mold": [], "lld": []}
        for i in range(rounds):
            for name in (list(times) if i % 2 == 0 else list(times)[::-1]):
                extra = [] if name == "default" else [f"-fuse-ld={name}"]
                times[name].append(timed(args + extra, cwd=build)[0])
    print(f"linking {program}, {rounds} rounds, load {os.getloadavg()[0]:.1f}: " +
          ", ".join(f"{k} {' / '.join(f'{t:.1f}' for t in v)} s" for k, v in times.items()))


def sample_of(build, pattern, count):
    cc = json.load(open(os.path.join(build, "compile_commands.json")))
    sample = [e for e in cc if re.search(pattern, e["file"]) and "autogen" not in e["file"]][::12][:count]
    if not sample:
        sys.exit(f"no source matches {pattern}")
    return sample


def strip(e):
    args = shlex.split(e["command"])
    i = args.index("-o"); del args[i:i + 2]
    i = args.index("-c"); src = args[i + 1]; del args[i:i + 2]
    # the build's own precompiled header, if it has one, stays out of the comparison
    # (GCC's as "-include <header>", Clang's as "-Xclang <option>" pairs)
    for flag in ("-include", "-Xclang"):
        while flag in args:
            i = args.index(flag); del args[i:i + 2]
    return [a for a in args if a != "-Winvalid-pch"], src


def compile_(build, pattern, count):
    text = open(os.path.join(ROOT, "cmake", "BuildSpeed.cmake")).read()
    lists = ["_rwa_pch_qt"] + (["_rwa_pch_tests"] if "tests/" in pattern else [])
    headers = [h for name in lists
               for h in re.findall(r"<[^>]+>", re.search(r"set\(" + name + r"(.*?)\)\n", text, re.S).group(1))]
    sample = sample_of(build, pattern, count)

    with tempfile.TemporaryDirectory() as scratch:
        header = os.path.join(scratch, "pch.hxx")
        open(header, "w").write("".join(f"#include {h}\n" for h in headers))
        base, _ = strip(sample[0])
        # GCC finds a header's precompiled form beside it as .gch, Clang as .pch
        suffix = ".pch" if "clang" in os.path.basename(base[0]) else ".gch"
        made = timed(base + ["-x", "c++-header", header, "-o", header + suffix], cwd=sample[0]["directory"])[1]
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


def data_size(obj):
    out = subprocess.run(["size", obj], check=True, capture_output=True, text=True).stdout.splitlines()[-1]
    return int(out.split()[1])


def compilers(build, pattern, count):
    sample = sample_of(build, pattern, count)
    times = {"gcc": [], "clang": []}
    data = {"gcc": 0, "clang": 0}
    with tempfile.TemporaryDirectory() as scratch:
        obj = os.path.join(scratch, "x.o")
        for n, e in enumerate(sample):
            args, src = strip(e)
            names = ["gcc", "clang"] if n % 2 == 0 else ["clang", "gcc"]
            for name in names:
                a = [shutil.which("g++" if name == "gcc" else "clang++")] + args[1:]
                times[name].append(timed(a + ["-c", src, "-o", obj], cwd=e["directory"])[1])
                data[name] += data_size(obj)
    print(f"compiling {len(sample)} sources matching {pattern}, load {os.getloadavg()[0]:.1f}: per source "
          f"(processor time) median GCC {statistics.median(times['gcc']):.2f} s, Clang "
          f"{statistics.median(times['clang']):.2f} s; in all {sum(times['gcc']):.1f} s against "
          f"{sum(times['clang']):.1f} s; objects' data {data['gcc'] / 1e6:.1f} MB against {data['clang'] / 1e6:.1f} MB")


if __name__ == "__main__":
    if len(sys.argv) < 4 or sys.argv[1] not in ("link", "start", "compile", "compilers"):
        sys.exit(__doc__)
    n = int(sys.argv[4]) if len(sys.argv) > 4 else None
    if sys.argv[1] == "link":
        link(sys.argv[2], sys.argv[3], n or 2)
    elif sys.argv[1] == "start":
        start(sys.argv[2], sys.argv[3], n or 4)
    elif sys.argv[1] == "compile":
        compile_(sys.argv[2], sys.argv[3], n or 6)
    else:
        compilers(sys.argv[2], sys.argv[3], n or 6)
